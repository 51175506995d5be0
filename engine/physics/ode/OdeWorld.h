// A physics world on ODE: one ODE world with one collision space, the
// actors, joints and materials made in it, and the fixed-step clock.
//
// Each sub-step finds the contacts of the space, turns them into contact
// joints with the surface of the two shapes' materials, steps the ODE world
// and then reports the pairs of actors that started touching in it.
#pragma once

#include "engine/physics/IWorld.h"
#include "engine/physics/ode/OdeHandle.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ruzo {
namespace physics {
namespace ode {

class OdeActor;
class OdeBody;
class OdeJoint;
class OdeMaterial;

class OdeWorld : public IWorld {
public:
    OdeWorld();
    ~OdeWorld() override;

    IJoint* createJoint(const IJoint::DescBase& desc) override;
    IMaterial* createMaterial(const IMaterial::Desc& desc, const std::string& name) override;
    void destroyActor(IActor* actor) override;
    void destroyJoint(IJoint* joint) override;
    void setProperty(const std::string& name, const std::any& value) override;
    void setGlobalGravity(const math::Vector3& gravity) override;
    math::Vector3 getGlobalGravity() const override;
    void step(float seconds) override;
    double getElapsedTime() const override { return mElapsed; }
    boost::signals2::connection subscribeToPostStep(const PostStepSignal::slot_type& slot) override;

    dWorldID worldId() const { return mWorld.get(); }
    dSpaceID spaceId() const { return mSpace.get(); }
    /// The material of that name; a name not made yet gets one with the
    /// default values, which a later createMaterial sets.
    OdeMaterial& materialFor(const std::string& name);
    /// A body with a force for the next step, or one that goes.
    void noteForce(OdeBody* body) { mForced.push_back(body); }
    void forgetForce(OdeBody* body);

private:
    /// Two actors touching in a sub-step, the one made first as a, with the
    /// first contact point found between them (normal towards a).
    struct Touch {
        std::uint64_t serialA;
        std::uint64_t serialB;
        OdeActor* a;
        OdeActor* b;
        dContactGeom contact;
        /// The last sub-step in which the two touched.
        std::uint64_t lastSeen;
    };

    IActor* createActorImpl(ActorType type) override;
    OdeActor* findActor(IActor* actor) const;
    void subStep();
    static void nearCallback(void* data, dGeomID geom1, dGeomID geom2);
    void collide(dGeomID geom1, dGeomID geom2);
    void reportNewTouches();
    void forgetTouches(const OdeActor* actor);

    WorldHandle mWorld;
    SpaceHandle mSpace;
    JointGroupHandle mContacts;
    /// Bodies with a force for the next step (they leave it when freed).
    std::vector<OdeBody*> mForced;
    // Declared in the order they may be freed in reverse: joints let go of
    // their actors, actors free their shapes and bodies, then the materials
    // the shapes named.
    std::map<std::string, std::unique_ptr<OdeMaterial>> mMaterials;
    std::unordered_map<const IActor*, std::unique_ptr<OdeActor>> mActors;
    std::unordered_map<const IJoint*, std::unique_ptr<OdeJoint>> mJoints;
    /// The sliders, whose limits need a look before each sub-step.
    std::vector<OdeJoint*> mLimitedSliders;
    /// Actors freed while collisions were being reported, deleted after.
    std::vector<std::unique_ptr<OdeActor>> mDying;

    std::uint64_t mNextSerial = 1;
    std::uint64_t mSubSteps = 0;
    double mStepSize = 0.01;
    double mCarry = 0.0;
    double mElapsed = 0.0;
    bool mStepping = false;
    bool mReporting = false;
    std::vector<Touch> mTouches;
    /// Pairs that touched lately, sorted by pair.
    std::vector<Touch> mRecentTouches;
    std::vector<Touch> mMergedTouches;
    std::vector<Touch> mNewTouches;
    PostStepSignal mPostStep;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
