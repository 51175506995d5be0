// Forward declarations of the physics module, for headers that only pass
// its objects around.
#pragma once

namespace ruzo {
namespace physics {

class IPhysicsSystem;
class IWorld;
class IActor;
class IBody;
class IShape;
class IJoint;
class IMaterial;
struct ActorCollisionInfo;

} // namespace physics
} // namespace ruzo
