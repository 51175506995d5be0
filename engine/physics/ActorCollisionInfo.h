// What an actor's collision subscribers learn when it starts touching
// another actor.
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Fwd.h"

namespace ruzo {
namespace physics {

struct ActorCollisionInfo {
    /// The subscribed actor.
    IActor* pActor = nullptr;
    /// The actor it touched.
    IActor* pOtherActor = nullptr;
    /// A point of the contact, in world coordinates.
    math::Vector3 position;
    /// Unit normal of the contact, pointing from the other actor towards
    /// the subscribed one.
    math::Vector3 normal;
    /// How deep the two overlapped there, in world units.
    float depth = 0.0f;
};

} // namespace physics
} // namespace ruzo
