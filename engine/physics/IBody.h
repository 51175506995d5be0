// The rigid body of a dynamic actor: mass and motion. Velocities are in
// world units per second (angular: radians per second about each world
// axis), forces in mass units times units per second squared, torques in
// force times units.
//
// Body coordinates are the actor's own frame: its origin at the actor's
// position, its axes turned with the actor's orientation.
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Export.h"

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IBody {
public:
    /// The frame a vector or point is given in.
    enum Frame { F_WORLD = 0, F_BODY = 1 };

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

    /// Pushes the body with `force` applied at `point`, which also turns it
    /// by the torque (point - centre) x force. Each is in its own frame; a
    /// body-frame force or point turns with the body through the step, a
    /// world-frame one stays put. Held for the whole next step, as addForce.
    virtual void addForceAtPoint(const math::Vector3& force, const math::Vector3& point, Frame forceFrame = F_WORLD,
                                 Frame pointFrame = F_WORLD) = 0;
    /// Turns the body about its centre through the whole next step.
    virtual void addTorque(const math::Vector3& torque, Frame frame = F_WORLD) = 0;

    /// The velocity of the body's point `point` (world units per second, in
    /// world coordinates): the centre's plus the spin's share.
    virtual math::Vector3 getPointVelocity(const math::Vector3& point, Frame pointFrame = F_WORLD) const = 0;

    /// Damping: the share (0 to 1) of the body's angular (linear) velocity
    /// taken away in every sub-step of the world's step size; 0, the
    /// default, none. Values outside [0, 1] or not finite change nothing.
    virtual void setAngularDamping(float share) = 0;
    virtual float getAngularDamping() const = 0;
    virtual void setLinearDamping(float share) = 0;
    virtual float getLinearDamping() const = 0;
};

} // namespace physics
} // namespace ruzo
