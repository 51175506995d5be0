// Forward declarations of the vehicle module.
#pragma once

namespace ruzo {
namespace vehicle {

class IVehicleSystem;
class IVehicle;
class IEngine;
class IWheel;
class IMountPoint;
class GenericVehicleSystem;
class VehicleModelComponent;
struct VehicleTemplate;

} // namespace vehicle
} // namespace ruzo
