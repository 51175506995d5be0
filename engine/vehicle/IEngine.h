// An engine of a vehicle: a wheel drive or a thruster, set by its throttle.
#pragma once

#include "engine/vehicle/Export.h"

#include <string>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API IEngine {
public:
    virtual ~IEngine();

    virtual std::string getName() const = 0;
    /// The share of the engine's power, 0 (idle) to 1 (full); values
    /// outside are clamped to that range, and a value that is not a number
    /// counts as 0. Acts from the vehicle's next update.
    virtual void setThrottle(float throttle) = 0;
    virtual float getThrottle() const = 0;
};

} // namespace vehicle
} // namespace ruzo
