// Test plug-in "scriptingBindingsLua": a binder that binds nothing.
#include "TestPlugin.h"
#include "engine/scripting/IBinder.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class Binder : public NotedSystem<scripting::IBinder> {
public:
    using NotedSystem::NotedSystem;
    bool bind(scripting::IVM*) override { return false; }
};

LoadNote gLoaded("bindings");
templates::CreatorRegistration<scripting::IBinder> gRegistration(
    "test", std::make_shared<NotedCreator<scripting::IBinder, Binder>>("bindings"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
