// Test plug-in "physicsOde" for the raf module: creator "ode", worlds that
// note "physics world", each "physics step" and their release.
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "samples/common/plugins/TestPlugin.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

// Supplies a physics system that simulates nothing and journals the life and steps of its worlds.
// The registration offers a NotedCreator for System, and System makes a new World for each
// createWorld call. Actors, joints and materials come back as null, so a test may not use them.
class World : public physics::IWorld {
public:
    World() { note("physics world"); }
    ~World() override { note("release physics world"); }
    physics::IJoint* createJoint(const physics::IJoint::DescBase&) override { return nullptr; }
    physics::IMaterial* createMaterial(const physics::IMaterial::Desc&, const std::string&) override {
        return nullptr;
    }
    void destroyActor(physics::IActor*) override {}
    void destroyJoint(physics::IJoint*) override {}
    void setProperty(const std::string&, const std::any&) override {}
    void setGlobalGravity(const math::Vector3&) override {}
    math::Vector3 getGlobalGravity() const override { return math::Vector3::kZero; }
    // Zero counts as forwards; only a negative time gives the line that tests looking for "physics
    // step" will not match.
    void step(float seconds) override { note(seconds >= 0 ? "physics step" : "physics step backwards"); }
    double getElapsedTime() const override { return 0; }
    boost::signals2::connection subscribeToPostStep(const PostStepSignal::slot_type& slot) override {
        // Subscribers get a real connection, but step does not fire the signal, so their slots are
        // not called from there.
        return mPostStep.connect(slot);
    }

protected:
    physics::IActor* createActorImpl(physics::ActorType) override { return nullptr; }

private:
    PostStepSignal mPostStep;
};

class System : public NotedSystem<physics::IPhysicsSystem> {
public:
    using NotedSystem::NotedSystem;
    SharedPtr<physics::IWorld> createWorld() override { return std::make_shared<World>(); }
};

LoadNote gLoaded("physics");
// The id "ode" is what getPhysicsSystems must answer to reach this creator.
templates::CreatorRegistration<physics::IPhysicsSystem> gRegistration(
    "ode", std::make_shared<NotedCreator<physics::IPhysicsSystem, System>>("physics"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
