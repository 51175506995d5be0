// A named place on a vehicle's chassis (where a thruster pushes, where a
// program shows an effect). As a Movable its position and orientation are
// relative to the chassis, fixed by the template (setting them moves the
// place on the chassis); its global pose is where it is in the world.
#pragma once

#include "base/Movable.h"
#include "engine/vehicle/Export.h"

#include <string>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API IMountPoint : public ruzo::Movable {
public:
    ~IMountPoint() override;

    virtual std::string getName() const = 0;
};

} // namespace vehicle
} // namespace ruzo
