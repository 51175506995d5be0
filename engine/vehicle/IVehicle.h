// A vehicle made from a template in a physics world: a chassis actor,
// wheels held to it by wheel joints, engines (wheel drives and thrusters),
// steering groups and mount points. update turns the throttles, steering
// and brakes into motors and forces for the world's next step; the program
// steps the world itself.
//
// The vehicle's actors and joints belong to the physics world; the vehicle
// destroys them when it goes (if the world is still there). Pointers to its
// engines, wheels and mount points are valid for the vehicle's life.
#pragma once

#include "base/Movable.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/physics/Fwd.h"
#include "engine/vehicle/Export.h"
#include "engine/vehicle/Fwd.h"

#include <deque>
#include <string>

namespace ruzo {
namespace vehicle {

class RUZO_VEHICLE_API IVehicle {
public:
    virtual ~IVehicle();

    /// The template's name.
    virtual std::string getName() const = 0;
    /// Sets the engines' wheel motors and thrusts, the steering motors, the
    /// brakes, and measures the wheels' skid, for a frame of `seconds`.
    virtual void update(float seconds) = 0;

    /// Null when the vehicle has no part of that name.
    virtual IMountPoint* getMountPoint(const std::string& name) = 0;
    virtual IEngine* getEngine(const std::string& name) = 0;
    virtual IWheel* getWheel(const std::string& name) = 0;
    /// Every engine, in template order.
    virtual std::deque<IEngine*> getEngines() = 0;
    virtual std::deque<IWheel*> getWheels() = 0;

    /// Steers the group's wheels (and its steering thrust): -1 full left to
    /// 1 full right, clamped; a group the vehicle does not have is ignored.
    virtual void setSteering(int group, float value) = 0;
    virtual float getSteering(int group) const = 0;

    virtual math::Vector3 getChassisPosition() = 0;
    virtual math::Quaternion getChassisOrientation() = 0;
    /// The chassis actor as a Movable (world pose).
    virtual ruzo::Movable* getChassisMovable() = 0;
    virtual physics::IActor* getChassisActor() = 0;
    /// Moves the whole vehicle, wheels with it, so that the chassis is at
    /// `position`; keeps its orientation and velocities.
    virtual void setPosition(const math::Vector3& position) = 0;
    /// The chassis' speed along its forward direction (world units per
    /// second; negative when reversing).
    virtual float getForwardSpeed() = 0;
};

} // namespace vehicle
} // namespace ruzo
