// A wheel of a vehicle: its pose (as a Movable, in world coordinates, the
// pose of its physics actor), its size, its brake and how much it skids.
#pragma once

#include "base/Movable.h"
#include "engine/physics/Fwd.h"
#include "engine/vehicle/Export.h"

#include <string>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API IWheel : public ruzo::Movable {
public:
    ~IWheel() override;

    virtual std::string getName() const = 0;
    /// World units.
    virtual float getRadius() const = 0;
    /// How much the wheel slides over the ground, 0 (it rolls) to 1 (it
    /// slides at the template's skid speed or faster), as of the last
    /// update; 0 while the wheel carries no load (in the air).
    virtual float getSkid() const = 0;
    /// The brake, 0 (off) to 1 (full brake torque), clamped; held until set
    /// again, from the vehicle's next update. A braked wheel is not driven.
    virtual void brake(float amount) = 0;
    virtual float getBrake() const = 0;
    /// The wheel's physics actor (it belongs to the physics world).
    virtual physics::IActor* getActor() = 0;
};

} // namespace vehicle
} // namespace ruzo
