// The physics module: a program loads a physics plug-in by name (the ODE
// plug-in is "physicsOde", also reachable as "physicsODE"), which registers
// its creator in IPhysicsSystem::getRegistry() under "ode", then calls
//   auto physics = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
//   auto world = physics->createWorld();
// and fills the world with actors (IActor), their shapes (IShape), joints
// (IJoint) and materials (IMaterial), made from the description records in
// IShape.h, IJoint.h and IMaterial.h. world->step(seconds) advances it.
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/physics/Export.h"
#include "engine/physics/Fwd.h"

#include <string>

namespace ruzo {
namespace physics {

class RUZO_PHYSICS_API IPhysicsSystem {
public:
    /// Registered by a physics plug-in; owned by the plug-in's registration.
    class RUZO_PHYSICS_API ICreator {
    public:
        virtual ~ICreator();
        /// A new physics system, owned by the caller; empty when the system
        /// cannot be made.
        virtual SharedPtr<IPhysicsSystem> create() = 0;
    };
    struct RegistryConfig {
        typedef std::string Id;
        typedef IPhysicsSystem::ICreator ICreator;
    };
    typedef templates::Registry<RegistryConfig> RegistryType;

    virtual ~IPhysicsSystem();

    /// A new, empty world (no gravity, step size 0.01 s). Worlds may outlive
    /// the system that made them.
    virtual SharedPtr<IWorld> createWorld() = 0;

    /// The process's one registry of physics creators.
    static RegistryType& getRegistry();
};

} // namespace physics
} // namespace ruzo
