// A joint of an ODE world: a slider or a fixed joint between two actors, or
// between an actor and the static world.
#pragma once

#include "engine/physics/IJoint.h"
#include "engine/physics/ode/OdeHandle.h"

#include <memory>

namespace ruzo {
namespace physics {
namespace ode {

class OdeActor;

class OdeJoint : public IJoint {
public:
    /// Null when the description cannot be made (see IWorld::createJoint);
    /// the actors are the description's, already checked to be the world's.
    static std::unique_ptr<OdeJoint> create(dWorldID world, const IJoint::DescBase& desc, OdeActor* actor1,
                                            OdeActor* actor2);
    ~OdeJoint() override;

    JointType getType() const override { return mType; }
    int getNumAxis() const override { return mType == JT_SLIDER ? 1 : 0; }
    int getNumAnchors() const override { return 0; }
    void setLimits(int axis, float low, float high) override;

    /// True when the joint keeps a and b from colliding with each other.
    bool separates(const OdeActor* a, const OdeActor* b) const {
        return !mCollideConnected && ((a == mActor1 && b == mActor2) || (a == mActor2 && b == mActor1));
    }
    /// Lets go of both actors (one of them is being freed); the joint stays
    /// as a joint to nothing.
    void detach();

    /// ODE stops a slider only once it has passed a limit. Before a sub-step
    /// of `seconds`, a slider that would pass one gets its stop where it is,
    /// so it halts short of the limit instead of beyond it; after the
    /// sub-step the limit is put back.
    void beforeSubStep(double seconds);
    void afterSubStep();

private:
    OdeJoint(JointType type, OdeActor* actor1, OdeActor* actor2, bool collideConnected)
        : mType(type), mActor1(actor1), mActor2(actor2), mCollideConnected(collideConnected) {}
    void setStops(dReal low, dReal high);

    JointType mType;
    OdeActor* mActor1;
    OdeActor* mActor2;
    bool mCollideConnected;
    bool mLimited = false;
    bool mSpeculating = false;
    float mLow = 0.0f;
    float mHigh = 0.0f;
    JointHandle mJoint;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
