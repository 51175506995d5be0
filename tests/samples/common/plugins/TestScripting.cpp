// Test plug-in "scriptingLua": a scripting system that makes nothing.
#include "TestPlugin.h"
#include "engine/scripting/IScriptingSystem.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public NotedSystem<scripting::IScriptingSystem> {
public:
    using NotedSystem::NotedSystem;
    scripting::IVM* createVM() override { return nullptr; }
    scripting::IScript* createScriptFromFile(const std::string&) override { return nullptr; }
};

LoadNote gLoaded("scripting");
templates::CreatorRegistration<scripting::IScriptingSystem> gRegistration(
    "test", std::make_shared<NotedCreator<scripting::IScriptingSystem, System>>("scripting"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
