// The vehicle the generic vehicle system makes from a template: a chassis
// actor with the template's shapes, a wheel actor per wheel on a wheel joint
// (ODE's hinge-2 in the physics module), engines that drive wheel motors or
// push at mount points, and steering groups.
#pragma once

#include "engine/physics/IActor.h"
#include "engine/physics/IJoint.h"
#include "engine/physics/IWorld.h"
#include "engine/vehicle/IEngine.h"
#include "engine/vehicle/IMountPoint.h"
#include "engine/vehicle/IVehicle.h"
#include "engine/vehicle/IWheel.h"
#include "engine/vehicle/VehicleTemplate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ruzo {
namespace vehicle {

class GenericVehicle : public IVehicle {
public:
    /// The template must have passed VehicleTemplate::check. The world must
    /// outlive the vehicle.
    GenericVehicle(const VehicleTemplate& desc, physics::IWorld& world, const math::Vector3& position);
    ~GenericVehicle() override;
    GenericVehicle(const GenericVehicle&) = delete;
    GenericVehicle& operator=(const GenericVehicle&) = delete;

    std::string getName() const override { return mDesc.name; }
    void update(float seconds) override;
    IMountPoint* getMountPoint(const std::string& name) override;
    IEngine* getEngine(const std::string& name) override;
    IWheel* getWheel(const std::string& name) override;
    std::deque<IEngine*> getEngines() override;
    std::deque<IWheel*> getWheels() override;
    void setSteering(int group, float value) override;
    float getSteering(int group) const override;
    math::Vector3 getChassisPosition() override { return mChassis->getPosition(); }
    math::Quaternion getChassisOrientation() override { return mChassis->getOrientation(); }
    ruzo::Movable* getChassisMovable() override { return mChassis; }
    physics::IActor* getChassisActor() override { return mChassis; }
    void setPosition(const math::Vector3& position) override;
    float getForwardSpeed() override;

private:
    class Wheel;
    class Engine;
    class Mount;

    /// With RUZO_TRACE, a line with the chassis' position and heading at
    /// the first update and then once per second of updates.
    void traceEverySecond(float seconds);

    VehicleTemplate mDesc;
    physics::IWorld& mWorld;
    physics::IActor* mChassis = nullptr;
    std::vector<std::unique_ptr<Wheel>> mWheels;
    std::vector<std::unique_ptr<Engine>> mEngines;
    std::vector<std::unique_ptr<Mount>> mMounts;
    /// Steering per group, -1 to 1; a group exists when a wheel or a
    /// steering torque names it.
    std::map<int, float> mSteering;
    float mSinceTrace = 0.0f;
    bool mTraced = false;
};

} // namespace vehicle
} // namespace ruzo
