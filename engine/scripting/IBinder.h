// Script bindings: a binder makes the engine's own classes and functions
// reachable from scripts running in a virtual machine.
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/scripting/Export.h"

#include <string>

namespace ruzo {
namespace scripting {

class IVM;

class RUZO_SCRIPTING_API IBinder {
public:
    virtual ~IBinder();
    /// Binds into the machine; false when the machine is of a kind this
    /// binder cannot serve (null included). Binding a machine that is bound
    /// already does nothing and returns true.
    virtual bool bind(IVM* vm) = 0;

    struct RegistryConfig {
        typedef std::string Id;
        class RUZO_SCRIPTING_API ICreator {
        public:
            virtual ~ICreator();
            virtual ruzo::SharedPtr<IBinder> create() = 0;
        };
    };
    /// The one registry of binder creators in the process.
    static ruzo::templates::Registry<RegistryConfig>& getRegistry();
};

} // namespace scripting
} // namespace ruzo
