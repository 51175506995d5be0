// Surface materials: how two shapes behave where they touch. A world makes a
// material under a name (IWorld::createMaterial); shapes name it in their
// descriptions. Where two shapes touch, their frictions multiply and each of
// the other four values is the mean of the two shapes' values. A shape
// without a material name uses the world's default material (the one named
// "", which createMaterial may redefine): friction 1, no bounce, error
// reduction 0.2, no slip; with friction 1 the default leaves the other
// shape's friction as it is.
//
// Why friction multiplies: a sphere set sliding loses speed to friction
// until it rolls, at 5/7 of its starting speed. With the mean, no surface
// could bring a ball of friction 0.2 below 0.1, and a ball served at 15
// units per second kept less than 80 % of its speed after 2 s. With the
// product a smooth floor lets it glide: the paddle-ball game redefines its
// world's default material with friction 0.25, so its ball (0.2) meets the
// floor with 0.05 and keeps about 87 % to 94 % of its speed after 2 s,
// whatever the serve's angle.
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
