// Loading this library registers the creator "plugin" in the registry of
// ITestSystem, through its own copy of the registry header code.
#include "registrylib/TestSystem.h"

#include <memory>

namespace {

class PluginSystem : public ruzo_test::ITestSystem {
public:
    std::string getName() const override { return "plugin"; }
};

class PluginCreator : public ruzo_test::ITestSystem::ICreator {
public:
    ruzo::SharedPtr<ruzo_test::ITestSystem> create() override { return std::make_shared<PluginSystem>(); }
};

ruzo::templates::CreatorRegistration<ruzo_test::ITestSystem> gRegistration("plugin", std::make_shared<PluginCreator>());

} // namespace

/// The registry this library's header code sees.
extern "C" __attribute__((visibility("default"))) void* ruzo_test_plugin_registry() {
    return &ruzo_test::ITestSystem::getRegistry();
}
