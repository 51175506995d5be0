// The rigid body of a dynamic or kinematic ODE actor.
#pragma once

#include "engine/physics/IBody.h"
#include "engine/physics/ode/OdeHandle.h"

#include <vector>

namespace ruzo {
namespace physics {
namespace ode {

class OdeActor;
class OdeWorld;

class OdeBody : public IBody {
public:
    OdeBody(OdeActor& actor, OdeWorld& world, bool kinematic);
    ~OdeBody() override;

    void setMass(float mass) override;
    float getMass() const override;
    void setLinearVelocity(const math::Vector3& velocity) override;
    math::Vector3 getLinearVelocity() const override;
    void setAngularVelocity(const math::Vector3& velocity) override;
    math::Vector3 getAngularVelocity() const override;
    void addForce(const math::Vector3& force) override;
    void addForceAtPoint(const math::Vector3& force, const math::Vector3& point, Frame forceFrame,
                         Frame pointFrame) override;
    void addTorque(const math::Vector3& torque, Frame frame) override;
    math::Vector3 getPointVelocity(const math::Vector3& point, Frame pointFrame) const override;
    void setAngularDamping(float share) override;
    float getAngularDamping() const override;
    void setLinearDamping(float share) override;
    float getLinearDamping() const override;

    dBodyID id() const { return mBody.get(); }
    /// Applies the force gathered since the last step; called before each
    /// sub-step of a step, so that a force acts for the whole frame.
    void applyForce();
    void clearForce() {
        mForce[0] = mForce[1] = mForce[2] = 0;
        mPushes.clear();
        mForceNoted = false;
    }
    /// Spreads the body's mass over the actor's shapes again.
    void updateMass();

private:
    /// A force at a point or a torque, kept in the frames it was given in so
    /// that ODE places it anew from the body's pose in every sub-step.
    struct Push {
        dVector3 force;
        dVector3 point;
        Frame forceFrame;
        Frame pointFrame;
        bool torque;
    };
    void notePush();

    OdeActor& mActor;
    OdeWorld& mWorld;
    BodyHandle mBody;
    dVector3 mForce = {0, 0, 0, 0};
    std::vector<Push> mPushes;
    bool mForceNoted = false;
    /// The total set by setMass; 0 until then (the sum of the shapes' weights).
    float mTotalMass = 0.0f;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
