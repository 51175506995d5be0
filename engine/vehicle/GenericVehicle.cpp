/*
 * Builds a drivable vehicle from a template as a chassis body with one sphere body per wheel, each
 * tied to the chassis by a wheel joint. Callers only store throttle, brake and steering values;
 * update() turns them into joint motors, thruster forces and steering torques, and measures each
 * wheel's skid. The bodies and joints are made in the physics world passed in and destroyed
 * through it, so that world must outlive the vehicle. Engines, wheels and mount points are owned
 * by the vehicle and handed out as raw pointers.
 */
#include "engine/vehicle/GenericVehicle.h"

#include "engine/common/Trace.h"
#include "engine/physics/IBody.h"
#include "engine/physics/IShape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ruzo {
namespace vehicle {

namespace {

using math::Quaternion;
using math::Vector3;

// Axes in the chassis' own frame; update() turns kUp by the chassis orientation wherever it needs
// the world direction.
const Vector3 kUp(0, 1, 0);
const Vector3 kRight(1, 0, 0);
const Vector3 kForward(0, 0, -1);

// Steering: the steering motor turns a wheel towards its target at this
// many times the angle still to go, per second, with at most this torque.
const float kSteeringGain = 12.0f;
const float kSteeringTorque = 5000.0f;
// A wheel counts as on the ground while its spring is pushed in by more
// than this share of the travel its own weight would give.
const float kLoadedShare = 0.5f;

// Limits a value to low..1. NaN is caught first and becomes 0, since the comparisons in min and
// max would otherwise yield low.
float clampUnit(float value, float low) {
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::min(1.0f, std::max(low, value));
}

} // namespace

// Holds a copy of its description and the throttle, which stays in force until it is set again.
// The engine applies nothing itself; update() reads both.
class GenericVehicle::Engine : public IEngine {
public:
    explicit Engine(const VehicleTemplate::Engine& desc) : mDesc(desc) {}

    std::string getName() const override { return mDesc.name; }
    void setThrottle(float throttle) override { mThrottle = clampUnit(throttle, 0.0f); }
    float getThrottle() const override { return mThrottle; }

    const VehicleTemplate::Engine& desc() const { return mDesc; }

private:
    VehicleTemplate::Engine mDesc;
    float mThrottle = 0.0f;
};

// Position and orientation are relative to the chassis; the global getters work them out from the
// chassis pose at each call.
class GenericVehicle::Mount : public IMountPoint {
public:
    Mount(const VehicleTemplate::MountPoint& desc, physics::IActor& chassis)
        : mName(desc.name), mPosition(desc.position), mOrientation(desc.orientation), mChassis(chassis) {}

    std::string getName() const override { return mName; }
    void setPosition(const Vector3& position) override { mPosition = position; }
    void setOrientation(const Quaternion& orientation) override { mOrientation = orientation; }
    Vector3 getPosition() override { return mPosition; }
    Quaternion getOrientation() override { return mOrientation; }
    Vector3 getGlobalPosition() override {
        // The offset is turned before it is added: with the chassis at (10, 0, 0) turned 90
        // degrees to the left, a mount at (0, 0, -1) is at (9, 0, 0).
        return mChassis.getPosition() + mChassis.getOrientation() * mPosition;
    }
    Quaternion getGlobalOrientation() override { return mChassis.getOrientation() * mOrientation; }

private:
    std::string mName;
    Vector3 mPosition;
    Quaternion mOrientation;
    physics::IActor& mChassis;
};

// The actor and joint are borrowed: the vehicle's destructor destroys them. Unlike a mount point,
// a wheel gives its world pose from the plain getters as well as the global ones.
class GenericVehicle::Wheel : public IWheel {
public:
    Wheel(const VehicleTemplate::Wheel& desc, physics::IActor* actor, physics::IJoint* joint)
        : mDesc(desc), mActor(actor), mJoint(joint) {}

    std::string getName() const override { return mDesc.name; }
    float getRadius() const override { return mDesc.radius; }
    float getSkid() const override { return mSkid; }
    void brake(float amount) override { mBrake = clampUnit(amount, 0.0f); }
    float getBrake() const override { return mBrake; }

    // Moves this wheel's body alone; the vehicle's own setPosition moves chassis and wheels
    // together.
    void setPosition(const Vector3& position) override { mActor->setPosition(position); }
    void setOrientation(const Quaternion& orientation) override { mActor->setOrientation(orientation); }
    Vector3 getPosition() override { return mActor->getPosition(); }
    Quaternion getOrientation() override { return mActor->getOrientation(); }
    Vector3 getGlobalPosition() override { return mActor->getPosition(); }
    Quaternion getGlobalOrientation() override { return mActor->getOrientation(); }

    physics::IActor* getActor() override { return mActor; }

    const VehicleTemplate::Wheel& desc() const { return mDesc; }
    physics::IActor* actor() const { return mActor; }
    physics::IJoint* joint() const { return mJoint; }

    /// Sets the wheel motor: the brake holds the wheel, else the drive
    /// (torque, and the spin it drives up to) turns it, else it rolls
    /// freely against its rolling resistance.
    void drive(float torque, float spin) {
        // The brake is tested first, so a braked wheel ignores the throttle. With brake 0.5,
        // brakeTorque 1000 and rollingTorque 10 the motor holds the wheel at zero spin with up to
        // 510.
        if (mBrake > 0.0f) {
            mJoint->setMotor(1, 0.0f, mBrake * mDesc.brakeTorque + mDesc.rollingTorque);
        } else if (torque > 0.0f) {
            mJoint->setMotor(1, spin, torque);
        } else {
            mJoint->setMotor(1, 0.0f, mDesc.rollingTorque);
        }
    }

    void steer(float value) {
        if (mDesc.steeringGroup < 0) {
            return;
        }
        // The joint's steering angle grows as the wheel turns to the right.
        const float target = value * mDesc.maxSteering;
        // The rate shrinks as the wheel nears its target: with a target of 0.5 and the wheel at
        // 0.25 it is 12 * 0.25 = 3, and at the target 0. It therefore has to be set anew on each
        // update.
        mJoint->setMotor(0, kSteeringGain * (target - mJoint->getAxisPosition(0)), kSteeringTorque);
    }

    /// The slip of the wheel's lowest point over the ground, across the
    /// chassis' up axis, as a share of the skid speed.
    void measureSkid(const Vector3& up, float restLoad) {
        // A wheel in the air has no skid, however fast it spins. With a restLoad of 0.02 the
        // spring must be pushed in by more than 0.01 to count.
        if (mJoint->getSuspensionTravel() <= restLoad * kLoadedShare) {
            mSkid = 0.0f;
            return;
        }
        const Vector3 ground = mActor->getPosition() - up * mDesc.radius;
        Vector3 slip = mActor->getBody()->getPointVelocity(ground);
        // Takes out the part along the up axis, so that suspension movement does not count as
        // skidding. A wheel rolling cleanly has almost no velocity left at this point; a locked or
        // spinning one does.
        slip = slip - up * slip.dotProduct(up);
        mSkid = clampUnit(slip.length() / mDesc.skidSpeed, 0.0f);
    }

private:
    VehicleTemplate::Wheel mDesc;
    physics::IActor* mActor;
    physics::IJoint* mJoint;
    float mBrake = 0.0f;
    float mSkid = 0.0f;
};

// The chassis is made and placed first because each wheel joint needs it. The template is copied,
// since update() goes on reading its steering torques.
GenericVehicle::GenericVehicle(const VehicleTemplate& desc, physics::IWorld& world, const Vector3& position)
    : mDesc(desc), mWorld(world) {
    using namespace physics;
    mChassis = world.createActor(AT_DYNAMIC);
    for (const VehicleTemplate::Shape& shape : desc.shapes) {
        if (shape.type == VehicleTemplate::Shape::BOX) {
            mChassis->createShape(IShape::BoxDesc(shape.size, shape.material, shape.position), 0, false);
        } else {
            mChassis->createShape(IShape::SphereDesc(shape.radius, shape.material, shape.position), 0, false);
        }
    }
    IBody* body = mChassis->getBody();
    body->setMass(desc.mass);
    body->setAngularDamping(desc.angularDamping);
    body->setLinearDamping(desc.linearDamping);
    mChassis->setPosition(position);

    for (const VehicleTemplate::Wheel& w : desc.wheels) {
        IActor* actor = world.createActor(AT_DYNAMIC);
        actor->createShape(IShape::SphereDesc(w.radius, w.material), 0, false);
        actor->getBody()->setMass(w.mass);
        // The wheel's offset is added without rotation, which fits a chassis that has been given a
        // position but no orientation.
        const Vector3 at = position + w.position;
        actor->setPosition(at);
        IJoint::DescWheel joint(mChassis, actor, at, kUp, kRight);
        joint.suspensionStiffness = w.suspensionStiffness;
        joint.suspensionDamping = w.suspensionDamping;
        // fabs keeps the lower limit below the upper one when maxSteering is negative, which makes
        // a wheel steer the opposite way. An unsteered wheel gets the limits 0 and 0, which hold
        // it straight.
        const float steer = w.steeringGroup >= 0 ? std::fabs(w.maxSteering) : 0.0f;
        joint.limits.push_back(IJoint::Limits{-steer, steer});
        mWheels.emplace_back(new Wheel(w, actor, world.createJoint(joint)));
        if (w.steeringGroup >= 0) {
            // Enters the group so that setSteering accepts it. Wheels and steering torques with
            // the same group number share one value.
            mSteering[w.steeringGroup] = 0.0f;
        }
    }
    for (const VehicleTemplate::SteeringTorque& s : desc.steeringTorques) {
        mSteering[s.group] = 0.0f;
    }
    for (const VehicleTemplate::MountPoint& m : desc.mountPoints) {
        mMounts.emplace_back(new Mount(m, *mChassis));
    }
    for (const VehicleTemplate::Engine& e : desc.engines) {
        mEngines.emplace_back(new Engine(e));
    }
}

// Joints go before the actors they connect, and the chassis last because every wheel joint refers
// to it.
GenericVehicle::~GenericVehicle() {
    for (const auto& wheel : mWheels) {
        mWorld.destroyJoint(wheel->joint());
        mWorld.destroyActor(wheel->actor());
    }
    mWorld.destroyActor(mChassis);
}

// The length of the frame only feeds the trace. Motors, forces and torques follow from the current
// controls and pose, so they are set again at each call.
void GenericVehicle::update(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) {
        traceEverySecond(seconds);
    }
    physics::IBody* body = mChassis->getBody();
    const Quaternion pose = mChassis->getOrientation();
    const Vector3 up = pose * kUp;
    const float gravity = mWorld.getGlobalGravity().length();
    for (const auto& wheel : mWheels) {
        const VehicleTemplate::Wheel& w = wheel->desc();
        // The drive of every wheel engine that names this wheel; the
        // fastest one sets the spin. Forward is a positive rate of the
        // joint's wheel axis (x), which rolls the wheel along -z.
        float torque = 0.0f, speed = 0.0f;
        for (const auto& engine : mEngines) {
            const VehicleTemplate::Engine& e = engine->desc();
            if (e.type == VehicleTemplate::Engine::WHEELS &&
                std::find(e.wheels.begin(), e.wheels.end(), w.name) != e.wheels.end() && engine->getThrottle() > 0) {
                // Torques add up while the highest maxSpeed wins: throttle 0.5 of 100 and throttle
                // 1 of 200 give 250, and speeds of 20 and 30 give 30. The throttle scales the
                // torque, not the speed.
                torque += engine->getThrottle() * e.torque;
                speed = std::max(speed, e.maxSpeed);
            }
        }
        // Converts road speed to spin: 20 at a radius of 0.5 is 40 radians per second.
        wheel->drive(torque, speed / w.radius);
        if (w.steeringGroup >= 0) {
            wheel->steer(mSteering[w.steeringGroup]);
        }
        // The spring travel under the wheel's own weight: mass 20, gravity 10 and stiffness 20000
        // give 0.01. Without stiffness it is 0, which avoids the division.
        const float restLoad = w.suspensionStiffness > 0 ? w.mass * gravity / w.suspensionStiffness : 0.0f;
        wheel->measureSkid(up, restLoad);
    }
    for (const auto& engine : mEngines) {
        const VehicleTemplate::Engine& e = engine->desc();
        if (e.type != VehicleTemplate::Engine::THRUSTER || engine->getThrottle() <= 0) {
            continue;
        }
        IMountPoint* mount = getMountPoint(e.mountPoint);
        if (mount) {
            // Direction and mount position are both in the chassis frame, hence F_BODY twice. The
            // mount's orientation has no effect on the thrust. A thruster whose mount point is not
            // found is skipped.
            body->addForceAtPoint(e.direction * (engine->getThrottle() * e.force), mount->getPosition(),
                                  physics::IBody::F_BODY, physics::IBody::F_BODY);
        }
    }
    for (const VehicleTemplate::SteeringTorque& s : mDesc.steeringTorques) {
        const float value = mSteering[s.group];
        if (value != 0.0f) {
            // A positive turn about the up axis goes left while positive steering means right,
            // hence the minus: value 0.5 with torque 200 gives -100.
            body->addTorque(kUp * (-value * s.torque), physics::IBody::F_BODY);
        }
    }
}

void GenericVehicle::traceEverySecond(float seconds) {
    if (!engine::tracing()) {
        return;
    }
    mSinceTrace += seconds;
    // The first trace does not wait for a second to pass. The time is then reset to zero, not
    // reduced by one, so frames of 0.4 seconds give a line every 1.2 seconds.
    if (mTraced && mSinceTrace < 1.0f) {
        return;
    }
    mTraced = true;
    mSinceTrace = 0.0f;
    // The heading: degrees about the up axis from -z, positive to the left.
    const Vector3 p = mChassis->getPosition();
    const Vector3 f = mChassis->getOrientation() * kForward;
    char line[160];
    // snprintf cuts the line to fit the buffer when the name is long. A chassis facing -x has f =
    // (-1, 0, 0), which gives a heading of 90.
    std::snprintf(line, sizeof line, "vehicle %s at %.2f %.2f %.2f heading %.1f", mDesc.name.c_str(), p.x, p.y, p.z,
                  std::atan2(-f.x, -f.z) * 180.0 / M_PI);
    engine::trace(line);
}

// Among mount points with equal names the first in template order is found; null when there is
// none. The pointer is valid as long as the vehicle.
IMountPoint* GenericVehicle::getMountPoint(const std::string& name) {
    for (const auto& mount : mMounts) {
        if (mount->getName() == name) {
            return mount.get();
        }
    }
    return nullptr;
}

IEngine* GenericVehicle::getEngine(const std::string& name) {
    for (const auto& engine : mEngines) {
        if (engine->getName() == name) {
            return engine.get();
        }
    }
    return nullptr;
}

IWheel* GenericVehicle::getWheel(const std::string& name) {
    for (const auto& wheel : mWheels) {
        if (wheel->getName() == name) {
            return wheel.get();
        }
    }
    return nullptr;
}

// A new list at each call, in template order; the engines in it still belong to the vehicle.
std::deque<IEngine*> GenericVehicle::getEngines() {
    std::deque<IEngine*> engines;
    for (const auto& engine : mEngines) {
        engines.push_back(engine.get());
    }
    return engines;
}

std::deque<IWheel*> GenericVehicle::getWheels() {
    std::deque<IWheel*> wheels;
    for (const auto& wheel : mWheels) {
        wheels.push_back(wheel.get());
    }
    return wheels;
}

// Stores the value, limited to -1..1 with NaN as 0, for the next update(). A group that neither a
// wheel nor a steering torque uses is ignored, not added.
void GenericVehicle::setSteering(int group, float value) {
    auto it = mSteering.find(group);
    if (it != mSteering.end()) {
        it->second = std::isnan(value) ? 0.0f : std::min(1.0f, std::max(-1.0f, value));
    }
}

float GenericVehicle::getSteering(int group) const {
    auto it = mSteering.find(group);
    return it == mSteering.end() ? 0.0f : it->second;
}

void GenericVehicle::setPosition(const Vector3& position) {
    // Taken before the chassis moves, as it would be zero afterwards. Shifting the wheels by the
    // same amount keeps their place relative to the chassis, so the joints are not pulled apart.
    const Vector3 offset = position - mChassis->getPosition();
    mChassis->setPosition(position);
    for (const auto& wheel : mWheels) {
        wheel->actor()->setPosition(wheel->actor()->getPosition() + offset);
    }
}

// The part of the velocity along the chassis' nose: negative when reversing, and unaffected by
// sideways sliding.
float GenericVehicle::getForwardSpeed() {
    return mChassis->getBody()->getLinearVelocity().dotProduct(mChassis->getOrientation() * kForward);
}

} // namespace vehicle
} // namespace ruzo
