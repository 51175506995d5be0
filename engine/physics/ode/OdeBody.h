// The rigid body of a dynamic or kinematic ODE actor.
#pragma once

#include "engine/physics/IBody.h"
#include "engine/physics/ode/OdeHandle.h"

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

    dBodyID id() const { return mBody.get(); }
    /// Applies the force gathered since the last step; called before each
    /// sub-step of a step, so that a force acts for the whole frame.
    void applyForce() { dBodyAddForce(mBody.get(), mForce[0], mForce[1], mForce[2]); }
    void clearForce() {
        mForce[0] = mForce[1] = mForce[2] = 0;
        mForceNoted = false;
    }
    /// Spreads the body's mass over the actor's shapes again.
    void updateMass();

private:
    OdeActor& mActor;
    OdeWorld& mWorld;
    BodyHandle mBody;
    dVector3 mForce = {0, 0, 0, 0};
    bool mForceNoted = false;
    /// The total set by setMass; 0 until then (the sum of the shapes' weights).
    float mTotalMass = 0.0f;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
