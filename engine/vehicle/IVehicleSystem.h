// The vehicle module: a vehicle system holds vehicle templates, read from
// template files (engine/vehicle/FORMAT.md), and makes vehicles from them
// in a physics world. GenericVehicleSystem is the module's system.
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/Fwd.h"
#include "engine/vehicle/Export.h"
#include "engine/vehicle/Fwd.h"

#include <memory>
#include <string>
#include <vector>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API IVehicleSystem {
public:
    virtual ~IVehicleSystem();

    /// Reads every vehicle template of the file; true when the file was
    /// read and each of its templates was sound. A file that cannot be read
    /// or parsed, or a template with a fault, is reported in one log line
    /// ("vehicle: <file>: <what>") and adds nothing: a file's templates are
    /// taken all or none. A template of a name held already replaces it.
    virtual bool loadTemplates(const std::string& path) = 0;
    virtual bool hasTemplate(const std::string& name) const = 0;
    virtual std::vector<std::string> getTemplateNames() const = 0;
    /// A new vehicle of the template in the world, its chassis at
    /// `position`; the caller owns it. Null (and a log line) for a template
    /// the system does not hold or a null world.
    virtual std::unique_ptr<IVehicle> createVehicle(const std::string& templateName, physics::IWorld* world,
                                                    const math::Vector3& position = math::Vector3::kZero) = 0;
};

} // namespace vehicle
} // namespace ruzo
