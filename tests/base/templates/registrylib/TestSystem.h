// A system interface for the registry tests, shaped like the engine's: its
// registry lives in the source of the shared library ruzo_test_registry, and
// the plug-in ruzo_test_registry_plugin registers a creator when loaded.
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"

#include <string>

#define RUZO_TEST_REGISTRY_API __attribute__((visibility("default")))

namespace ruzo_test {

class RUZO_TEST_REGISTRY_API ITestSystem {
public:
    class ICreator {
    public:
        virtual ~ICreator();
        virtual ruzo::SharedPtr<ITestSystem> create() = 0;
    };
    struct RegistryConfig {
        typedef std::string Id;
        typedef ITestSystem::ICreator ICreator;
    };
    typedef ruzo::templates::Registry<RegistryConfig> RegistryType;

    virtual ~ITestSystem();
    /// The id of the creator that made this system.
    virtual std::string getName() const = 0;

    /// The one registry of this interface in the process.
    static RegistryType& getRegistry();
};

} // namespace ruzo_test
