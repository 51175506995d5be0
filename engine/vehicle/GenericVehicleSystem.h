// The vehicle module's vehicle system: templates from template files,
// vehicles of the generic kind (GenericVehicle) made from them.
#pragma once

#include "engine/vehicle/IVehicleSystem.h"
#include "engine/vehicle/VehicleTemplate.h"

#include <map>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API GenericVehicleSystem : public IVehicleSystem {
public:
    GenericVehicleSystem();
    ~GenericVehicleSystem() override;

    bool loadTemplates(const std::string& path) override;
    bool hasTemplate(const std::string& name) const override;
    std::vector<std::string> getTemplateNames() const override;
    std::unique_ptr<IVehicle> createVehicle(const std::string& templateName, physics::IWorld* world,
                                            const math::Vector3& position = math::Vector3::kZero) override;

    /// Adds (or replaces) a template built in code; false, with a log line,
    /// when it fails VehicleTemplate::check.
    bool addTemplate(const VehicleTemplate& desc);
    /// Null for a name the system does not hold.
    const VehicleTemplate* getTemplate(const std::string& name) const;

private:
    std::map<std::string, VehicleTemplate> mTemplates;
};

} // namespace vehicle
} // namespace ruzo
