// The physics interface library: the registry of physics creators, the
// interfaces' destructors and IWorld's plain members.
#include "engine/physics/IBody.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"

namespace ruzo {
namespace physics {

IPhysicsSystem::ICreator::~ICreator() {}
IPhysicsSystem::~IPhysicsSystem() {}

IPhysicsSystem::RegistryType& IPhysicsSystem::getRegistry() {
    static RegistryType registry;
    return registry;
}

IWorld::~IWorld() {}
IActor::~IActor() {}
IBody::~IBody() {}
IShape::~IShape() {}
IJoint::~IJoint() {}
IMaterial::~IMaterial() {}

IActor* IWorld::createActor(ActorType type) {
    switch (type) {
    case AT_STATIC:
    case AT_KINEMATIC:
    case AT_DYNAMIC:
        return createActorImpl(type);
    }
    return nullptr;
}

} // namespace physics
} // namespace ruzo
