// A joint of an ODE world: a slider or a fixed joint between two actors, or
// between an actor and the static world, or a wheel (ODE's hinge-2) between
// a chassis and its wheel.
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
    /// `stepSize`: the world's sub-step, in seconds, from which a wheel's
    /// spring becomes ODE's error reduction and constraint force mixing.
    static std::unique_ptr<OdeJoint> create(dWorldID world, const IJoint::DescBase& desc, OdeActor* actor1,
                                            OdeActor* actor2, double stepSize);
    ~OdeJoint() override;

    JointType getType() const override { return mType; }
    int getNumAxis() const override { return mType == JT_SLIDER ? 1 : mType == JT_WHEEL ? 2 : 0; }
    int getNumAnchors() const override { return mType == JT_WHEEL ? 1 : 0; }
    void setLimits(int axis, float low, float high) override;
    float getAxisPosition(int axis) const override;
    float getAxisRate(int axis) const override;
    void setMotor(int axis, float velocity, float maxForce) override;
    void setSuspension(float stiffness, float damping) override;
    float getSuspensionTravel() const override;

    /// The world's sub-step changed: a wheel's spring is set anew for it.
    void setStepSize(double seconds);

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
    void setParam(int parameter, dReal value);
    bool attached() const { return mActor1 || mActor2; }
    void applySuspension();

    JointType mType;
    OdeActor* mActor1;
    OdeActor* mActor2;
    bool mCollideConnected;
    bool mLimited = false;
    bool mSpeculating = false;
    float mLow = 0.0f;
    float mHigh = 0.0f;
    float mStiffness = 0.0f;
    float mDamping = 0.0f;
    double mStepSize = 0.01;
    /// A hinge-2's own suspension values when made, for a rigid wheel.
    dReal mRigidErp = 0;
    dReal mRigidCfm = 0;
    JointHandle mJoint;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
