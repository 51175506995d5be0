// Test plug-in "scriptingLua" for the raf module: creator "lua", machines
// that note each "execute <text>" and "release machine"; emptySystems()
// holding "vm", or RAF_TEST_NO_VM set (for a program), makes createVM
// yield null.
#include "engine/scripting/IScriptingSystem.h"
#include "samples/common/plugins/TestPlugin.h"

#include <cstdlib>

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class Machine : public scripting::IVM {
public:
    ~Machine() override { note("release machine"); }
    bool execute(const std::string& text) override {
        note("execute " + text);
        return true;
    }
    bool execute(scripting::IScript&) override { return false; }
};

class System : public NotedSystem<scripting::IScriptingSystem> {
public:
    using NotedSystem::NotedSystem;
    scripting::IVM* createVM() override {
        if (emptySystems().count("vm") != 0 || std::getenv("RAF_TEST_NO_VM")) {
            note("machine: none");
            return nullptr;
        }
        note("machine");
        return new Machine;
    }
    scripting::IScript* createScriptFromFile(const std::string&) override { return nullptr; }
};

LoadNote gLoaded("scripting");
templates::CreatorRegistration<scripting::IScriptingSystem> gRegistration(
    "lua", std::make_shared<NotedCreator<scripting::IScriptingSystem, System>>("scripting"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
