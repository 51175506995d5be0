// Test plug-in "physicsODE": a physics system that makes no worlds.
#include "TestPlugin.h"
#include "engine/physics/IPhysicsSystem.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public NotedSystem<physics::IPhysicsSystem> {
public:
    using NotedSystem::NotedSystem;
    SharedPtr<physics::IWorld> createWorld() override { return SharedPtr<physics::IWorld>(); }
};

LoadNote gLoaded("physics");
templates::CreatorRegistration<physics::IPhysicsSystem> gRegistration(
    "test", std::make_shared<NotedCreator<physics::IPhysicsSystem, System>>("physics"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
