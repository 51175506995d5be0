// Loading libphysicsOde.so registers its creator under "ode".
#include "engine/physics/ode/OdeSystem.h"

#include <memory>

namespace {

ruzo::templates::CreatorRegistration<ruzo::physics::IPhysicsSystem>
    gRegistration("ode", std::make_shared<ruzo::physics::ode::OdeCreator>());

} // namespace
