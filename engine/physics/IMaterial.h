// Surface materials: how two shapes behave where they touch. A world makes a
// material under a name (IWorld::createMaterial); shapes name it in their
// descriptions. Where two shapes touch, each of the five values is the mean
// of the two shapes' values; a shape without a material name uses the
// world's default material (the one named "", which createMaterial may
// redefine): friction 1, no bounce, error reduction 0.2, no slip.
#pragma once

#include "engine/physics/Export.h"

#include <string>

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IMaterial {
public:
    /// The five values, in the order of the constructor's arguments. In ODE
    /// terms they are the contact surface's parameters:
    ///   friction        mu: Coulomb friction coefficient (0 frictionless;
    ///                   values of 1 and more hold most things in place)
    ///   bounce          restitution, 0 (no bounce) to 1 (fully elastic)
    ///   bounceVelocity  bounce_vel: the smallest approach speed, in units
    ///                   per second, that bounces; slower contacts come to
    ///                   rest (keeps resting objects from jittering)
    ///   softErp         soft_erp: the share, 0 to 1, of a contact's
    ///                   penetration that is corrected in one step
    ///   slip            force-dependent slip along both friction directions,
    ///                   in (units per second) per unit of force; 0 none
    struct Desc {
        Desc(float descFriction, float descBounce, float descBounceVelocity, float descSoftErp, float descSlip)
            : friction(descFriction), bounce(descBounce), bounceVelocity(descBounceVelocity), softErp(descSoftErp),
              slip(descSlip) {}
        virtual ~Desc() {}

        float friction;
        float bounce;
        float bounceVelocity;
        float softErp;
        float slip;
    };

    virtual ~IMaterial();

    virtual std::string getName() const = 0;
    virtual Desc getDesc() const = 0;
};

} // namespace physics
} // namespace ruzo
