#include "engine/physics/ode/OdeSystem.h"

#include "engine/physics/ode/OdeWorld.h"

#include <memory>

namespace ruzo {
namespace physics {
namespace ode {

OdeSystem::OdeSystem() {
    // ODE's global data lives for the rest of the process: worlds may
    // outlive every system, and the plug-in is never unloaded.
    static const bool initialised = [] {
        dInitODE2(0);
        dAllocateODEDataForThread(dAllocateMaskAll);
        return true;
    }();
    (void)initialised;
}

OdeSystem::~OdeSystem() {}

SharedPtr<IWorld> OdeSystem::createWorld() { return std::make_shared<OdeWorld>(); }

SharedPtr<IPhysicsSystem> OdeCreator::create() { return std::make_shared<OdeSystem>(); }

} // namespace ode
} // namespace physics
} // namespace ruzo
