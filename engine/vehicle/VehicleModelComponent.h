// The vehicle as a part of a model: the model manager makes it from the
// description kind "ruzo/dotVehicle", whose settings are
//   template=<name>   the vehicle template (required), from the system of
//                     the manager's named parameter "vehicleSystem" (an
//                     ruzo::vehicle::IVehicleSystem*)
//   physical=<tag>    a Physical component of the same model, made before
//                     it, that gets the vehicle's actors under the names
//                     "chassis" and the wheels' names (optional)
// in the manager's physics world, e.g.
//   physics/empty:name=p|ruzo/dotVehicle:name=veh;template=carvix;physical=p
// Loading libruzo_vehicle.so registers the kind with the model module.
//
// The component owns its vehicle; the physics world must outlive the model.
#pragma once

#include "engine/model/ModelComponent.h"
#include "engine/vehicle/Export.h"
#include "engine/vehicle/Fwd.h"

#include <memory>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API VehicleModelComponent : public model::ModelComponent {
public:
    VehicleModelComponent();
    ~VehicleModelComponent() override;

    /// Null until initialise has made it.
    IVehicle* getVehicle() const { return mVehicle.get(); }
    /// Makes the vehicle; throws ruzo::Exception naming the model and what
    /// is missing (the vehicle system, the template, the physics world, the
    /// Physical component).
    void initialise(const model::ComponentCreationContext& context) override;

private:
    std::unique_ptr<IVehicle> mVehicle;
};

} // namespace vehicle
} // namespace ruzo
