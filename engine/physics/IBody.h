// The rigid body of a dynamic actor: mass and motion. Velocities are in
// world units per second (angular: radians per second about each world
// axis), forces in mass units times units per second squared.
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Export.h"

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IBody {
public:
    virtual ~IBody();

    /// The body's total mass (> 0), spread over its shapes in proportion to
    /// their weights (see IActor::createShape); shapes made later keep the
    /// total. A mass that is not positive and finite changes nothing.
    virtual void setMass(float mass) = 0;
    virtual float getMass() const = 0;
    virtual void setLinearVelocity(const math::Vector3& velocity) = 0;
    virtual math::Vector3 getLinearVelocity() const = 0;
    virtual void setAngularVelocity(const math::Vector3& velocity) = 0;
    virtual math::Vector3 getAngularVelocity() const = 0;
    /// Pushes the body's centre through the whole of the next
    /// IWorld::step, every sub-step of it; forces added before one step add
    /// up. A force held for longer is added again before every step.
    virtual void addForce(const math::Vector3& force) = 0;
};

} // namespace physics
} // namespace ruzo
