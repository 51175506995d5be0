// Joints between two actors, or between an actor and the static world, and
// the descriptions from which a world makes them (IWorld::createJoint).
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Export.h"
#include "engine/physics/Fwd.h"

#include <cstdint>
#include <deque>

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IJoint {
public:
    enum JointType : std::int32_t { JT_FIXED = 3, JT_SLIDER = 4, JT_WHEEL = 5 };

    /// Travel bounds of one axis (see setLimits).
    struct Limits {
        float low;
        float high;
    };

    struct DescBase {
        DescBase(std::int32_t jointType, IActor* first, IActor* second)
            : type(jointType), actor1(first), actor2(second), collideConnected(false), erp(0.0f), cfm(0.0f) {}
        virtual ~DescBase() {}

        std::int32_t type;
        /// The joined actors; actor2 null joins actor1 to the static world.
        IActor* actor1;
        IActor* actor2;
        /// Whether the two joined actors still collide with each other.
        bool collideConnected;
        /// Error reduction (0 to 1) and constraint force mixing of the
        /// joint (for a slider: of its limit stops); 0 keeps the world's.
        float erp;
        float cfm;
        /// Limits per axis, in axis order, set as setLimits would right
        /// after the joint is made; empty: no limits.
        std::deque<Limits> limits;
    };

    /// Lets actor1 move along one axis (world coordinates, as the actors lie
    /// when the joint is made) relative to actor2, without turning.
    struct DescSlider : DescBase {
        DescSlider(IActor* first, IActor* second, const math::Vector3& sliderAxis)
            : DescBase(JT_SLIDER, first, second), axis(sliderAxis) {}

        math::Vector3 axis;
    };

    /// Holds the two actors in the pose they have when the joint is made.
    struct DescFixed : DescBase {
        DescFixed(IActor* first, IActor* second) : DescBase(JT_FIXED, first, second) {}
    };

    /// Holds a wheel (actor2) to a chassis (actor1) as a car's wheel is
    /// held: at the anchor (a world point, usually the wheel's centre) the
    /// wheel turns freely about the wheel axis and steers about the steering
    /// axis, along which it also rides on a spring (the suspension). Axis 0
    /// is the steering axis, fixed in the chassis; axis 1 the wheel axis,
    /// fixed in the wheel. Both axes are world directions as the actors lie
    /// when the joint is made, and must not be parallel. Both actors must be
    /// dynamic. The two actors do not collide with each other unless
    /// collideConnected is set.
    struct DescWheel : DescBase {
        DescWheel(IActor* chassis, IActor* wheel, const math::Vector3& wheelAnchor,
                  const math::Vector3& steeringAxisDir, const math::Vector3& wheelAxisDir)
            : DescBase(JT_WHEEL, chassis, wheel), anchor(wheelAnchor), steeringAxis(steeringAxisDir),
              wheelAxis(wheelAxisDir), suspensionStiffness(0.0f), suspensionDamping(0.0f) {}

        math::Vector3 anchor;
        math::Vector3 steeringAxis;
        math::Vector3 wheelAxis;
        /// The suspension as a spring along the steering axis: force per
        /// unit of travel, and force per unit of speed. A stiffness of 0
        /// keeps the wheel at its anchor (no suspension).
        float suspensionStiffness;
        float suspensionDamping;
    };

    virtual ~IJoint();

    virtual JointType getType() const = 0;
    /// Axes along or about which the joint lets its actors move: 1 for a
    /// slider, 2 for a wheel, 0 for a fixed joint.
    virtual int getNumAxis() const = 0;
    /// Anchor points of the joint: 1 for a wheel, 0 for sliders and fixed
    /// joints.
    virtual int getNumAnchors() const = 0;
    /// Bounds the travel along axis `axis` (0 for a slider) to [low, high]
    /// world units, measured from where actor1 was when the joint was made.
    /// An axis the joint does not have, or low > high, changes nothing. An
    /// actor that would pass a limit within a sub-step stops short of it
    /// and reaches it in the sub-steps after, so it never passes it.
    /// For a wheel, axis 0 bounds the steering angle to [low, high] radians
    /// (a limit of [0, 0] keeps the wheel straight); its wheel axis turns
    /// without bounds, so axis 1 changes nothing.
    virtual void setLimits(int axis, float low, float high) = 0;

    /// Where the joint stands on an axis: a slider's travel in world units,
    /// a wheel's steering angle (axis 0) in radians from straight ahead.
    /// 0 for an axis the joint does not have, and for a wheel's axis 1 (it
    /// turns without bounds; see getAxisRate).
    virtual float getAxisPosition(int axis) const = 0;
    /// How fast the joint moves on an axis: units or radians per second
    /// (a wheel's axis 1: its spin about the wheel axis, positive by the
    /// right-hand rule). 0 for an axis the joint does not have.
    virtual float getAxisRate(int axis) const = 0;
    /// A motor on an axis: drives the axis's rate towards `velocity` (units
    /// or radians per second) with at most `maxForce` (a force for a
    /// slider, a torque for a wheel); a maxForce of 0 turns the motor off.
    /// A motor of velocity 0 is a brake. A fixed joint, an axis the joint
    /// does not have, a negative maxForce or values that are not finite
    /// change nothing.
    virtual void setMotor(int axis, float velocity, float maxForce) = 0;
    /// A wheel's suspension (see DescWheel); other joints ignore it, as do
    /// negative or non-finite values.
    virtual void setSuspension(float stiffness, float damping) = 0;
    /// How far a wheel has moved along its steering axis from its anchor
    /// on the chassis (world units, positive along the axis); 0 for other
    /// joints.
    virtual float getSuspensionTravel() const = 0;
};

} // namespace physics
} // namespace ruzo
