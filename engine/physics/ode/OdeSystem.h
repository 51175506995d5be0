// The ODE physics system: makes ODE worlds. ODE itself is initialised once
// per process, by the first system made.
#pragma once

#include "engine/physics/IPhysicsSystem.h"

namespace ruzo {
namespace physics {
namespace ode {

class OdeSystem : public IPhysicsSystem {
public:
    OdeSystem();
    ~OdeSystem() override;

    SharedPtr<IWorld> createWorld() override;
};

class OdeCreator : public IPhysicsSystem::ICreator {
public:
    SharedPtr<IPhysicsSystem> create() override;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
