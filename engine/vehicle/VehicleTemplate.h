// A vehicle template: the parts of a vehicle and their numbers, as read
// from a template file (FORMAT.md gives the file's form and the meaning
// and default of each value). Positions and directions are in the vehicle's
// own frame: x to its right, y up, -z forward (its nose points along -z).
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/vehicle/Export.h"

#include <string>
#include <vector>

namespace ruzo {
namespace vehicle {

struct RUZO_VEHICLE_API VehicleTemplate {
    /// A collision shape of the chassis.
    struct Shape {
        enum Type { BOX, SPHERE };
        Type type = BOX;
        math::Vector3 size = math::Vector3(1, 1, 1); // a box's full edge lengths
        float radius = 0.5f;                         // a sphere's
        math::Vector3 position = math::Vector3::kZero;
        std::string material;
    };
    struct Wheel {
        std::string name;
        math::Vector3 position = math::Vector3::kZero; // its centre, at rest
        float radius = 0.4f;
        float mass = 20.0f;
        std::string material;
        /// The steering group, -1 for a wheel that does not steer, and the
        /// angle it turns at full steering, radians.
        int steeringGroup = -1;
        float maxSteering = 0.0f;
        float suspensionStiffness = 30000.0f;
        float suspensionDamping = 2000.0f;
        float brakeTorque = 1500.0f;
        /// The torque that holds a free wheel back (rolling resistance).
        float rollingTorque = 2.0f;
        /// The slip speed at the ground at which the skid reaches 1.
        float skidSpeed = 4.0f;
    };
    struct Engine {
        enum Type { WHEELS, THRUSTER };
        std::string name;
        Type type = WHEELS;
        /// WHEELS: the wheels it drives, the torque each gets at full
        /// throttle and the ground speed it drives them up to.
        std::vector<std::string> wheels;
        float torque = 300.0f;
        float maxSpeed = 30.0f;
        /// THRUSTER: where it pushes, which way (a direction of the vehicle
        /// frame) and how hard at full throttle.
        std::string mountPoint;
        math::Vector3 direction = math::Vector3(0, 0, -1);
        float force = 100.0f;
    };
    struct MountPoint {
        std::string name;
        math::Vector3 position = math::Vector3::kZero;
        math::Quaternion orientation = math::Quaternion::kIdentity;
    };
    /// A steering group's turn of the chassis itself, for vehicles that
    /// steer without wheels: the torque about the vehicle's up axis at full
    /// steering (positive steering turns right).
    struct SteeringTorque {
        int group = 0;
        float torque = 0.0f;
    };

    std::string name;
    float mass = 1000.0f;
    float angularDamping = 0.0f;
    float linearDamping = 0.0f;
    std::vector<Shape> shapes;
    std::vector<Wheel> wheels;
    std::vector<Engine> engines;
    std::vector<MountPoint> mountPoints;
    std::vector<SteeringTorque> steeringTorques;

    /// An empty text when the template can be built, else what is wrong
    /// with it, e.g. "engine \"main\" drives the unknown wheel \"x\"".
    std::string check() const;
};

} // namespace vehicle
} // namespace ruzo
