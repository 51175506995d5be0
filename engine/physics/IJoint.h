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
    enum JointType : std::int32_t { JT_FIXED = 3, JT_SLIDER = 4 };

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

    virtual ~IJoint();

    virtual JointType getType() const = 0;
    /// Axes along or about which the joint lets its actors move: 1 for a
    /// slider, 0 for a fixed joint.
    virtual int getNumAxis() const = 0;
    /// Anchor points of the joint: 0 for sliders and fixed joints.
    virtual int getNumAnchors() const = 0;
    /// Bounds the travel along axis `axis` (0 for a slider) to [low, high]
    /// world units, measured from where actor1 was when the joint was made.
    /// An axis the joint does not have, or low > high, changes nothing. An
    /// actor that would pass a limit within a sub-step stops short of it
    /// and reaches it in the sub-steps after, so it never passes it.
    virtual void setLimits(int axis, float low, float high) = 0;
};

} // namespace physics
} // namespace ruzo
