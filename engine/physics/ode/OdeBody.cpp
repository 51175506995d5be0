/*
 * Runs an actor's ODE body: its mass, velocities, damping and forces. Forces do not reach ODE when
 * they are given; the add methods gather them and enter the body with the world through notePush,
 * and applyForce hands them over before each sub-step until clearForce empties the store. Mass
 * comes from the actor's shapes, rescaled to the total from setMass if one was given.
 */
#include "engine/physics/ode/OdeBody.h"

#include "engine/physics/ode/OdeActor.h"
#include "engine/physics/ode/OdeConvert.h"
#include "engine/physics/ode/OdeWorld.h"

#include <cmath>

namespace ruzo {
namespace physics {
namespace ode {

OdeBody::OdeBody(OdeActor& actor, OdeWorld& world, bool kinematic)
    : mActor(actor), mWorld(world), mBody(dBodyCreate(world.worldId())) {
    dBodySetData(mBody.get(), &actor);
    if (kinematic) {
        dBodySetKinematic(mBody.get());
    }
}

// The world may still hold this body from noteForce, and that pointer would dangle.
OdeBody::~OdeBody() { mWorld.forgetForce(this); }

// The total is kept, so shapes added later share it instead of adding to it. Zero, negative or
// non-finite masses change nothing.
void OdeBody::setMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        return;
    }
    mTotalMass = mass;
    updateMass();
}

float OdeBody::getMass() const {
    dMass mass;
    dBodyGetMass(mBody.get(), &mass);
    return static_cast<float>(mass.mass);
}

void OdeBody::updateMass() {
    // ODE knows a kinematic body by its zero inverse mass, so dBodySetMass would make it dynamic
    // again.
    if (dBodyIsKinematic(mBody.get())) {
        return;
    }
    dMass mass;
    dMassSetZero(&mass);
    for (const auto& shape : mActor.ownedShapes()) {
        shape->addMass(mass);
    }
    if (mass.mass <= 0) {
        // No solid shape yet: a unit sphere's distribution.
        dMassSetSphereTotal(&mass, mTotalMass > 0.0f ? mTotalMass : 1.0f, 1.0);
    } else if (mTotalMass > 0.0f) {
        // Scales mass and inertia together: shapes weighing 2 and 6 with a set total of 4 count as
        // 1 and 3.
        dMassAdjust(&mass, mTotalMass);
    }
    // ODE wants the centre of mass at the body's origin.
    dMassTranslate(&mass, -mass.c[0], -mass.c[1], -mass.c[2]);
    dBodySetMass(mBody.get(), &mass);
}

void OdeBody::setLinearVelocity(const math::Vector3& velocity) {
    dBodySetLinearVel(mBody.get(), velocity.x, velocity.y, velocity.z);
}

math::Vector3 OdeBody::getLinearVelocity() const { return toVector3(dBodyGetLinearVel(mBody.get())); }

void OdeBody::setAngularVelocity(const math::Vector3& velocity) {
    dBodySetAngularVel(mBody.get(), velocity.x, velocity.y, velocity.z);
}

math::Vector3 OdeBody::getAngularVelocity() const { return toVector3(dBodyGetAngularVel(mBody.get())); }

void OdeBody::notePush() {
    if (!mForceNoted) {
        mWorld.noteForce(this);
        mForceNoted = true;
    }
}

void OdeBody::addForce(const math::Vector3& force) {
    notePush();
    mForce[0] += force.x;
    mForce[1] += force.y;
    mForce[2] += force.z;
}

void OdeBody::addForceAtPoint(const math::Vector3& force, const math::Vector3& point, Frame forceFrame,
                              Frame pointFrame) {
    notePush();
    mPushes.push_back(Push{{force.x, force.y, force.z, 0}, {point.x, point.y, point.z, 0}, forceFrame, pointFrame,
                           false});
}

void OdeBody::addTorque(const math::Vector3& torque, Frame frame) {
    notePush();
    mPushes.push_back(Push{{torque.x, torque.y, torque.z, 0}, {0, 0, 0, 0}, frame, frame, true});
}

// ODE zeroes its force accumulators after each step, so the store is applied again each time and
// not cleared here. A force of 10 over three sub-steps of 0.01 s gives an impulse of 0.3.
void OdeBody::applyForce() {
    dBodyID body = mBody.get();
    dBodyAddForce(body, mForce[0], mForce[1], mForce[2]);
    for (const Push& p : mPushes) {
        const dReal* f = p.force;
        const dReal* at = p.point;
        if (p.torque) {
            (p.forceFrame == F_BODY ? dBodyAddRelTorque : dBodyAddTorque)(body, f[0], f[1], f[2]);
        } else if (p.forceFrame == F_BODY) {
            (p.pointFrame == F_BODY ? dBodyAddRelForceAtRelPos : dBodyAddRelForceAtPos)(body, f[0], f[1], f[2],
                                                                                        at[0], at[1], at[2]);
        } else {
            (p.pointFrame == F_BODY ? dBodyAddForceAtRelPos : dBodyAddForceAtPos)(body, f[0], f[1], f[2], at[0],
                                                                                  at[1], at[2]);
        }
    }
}

// The spin counts too: at 2 radians per second about z, a point 3 units from the centre along x
// gains 6 along y. The result is in world axes for either frame.
math::Vector3 OdeBody::getPointVelocity(const math::Vector3& point, Frame pointFrame) const {
    dVector3 velocity;
    (pointFrame == F_BODY ? dBodyGetRelPointVel : dBodyGetPointVel)(mBody.get(), point.x, point.y, point.z, velocity);
    return toVector3(velocity);
}

namespace {
bool isShare(float share) { return std::isfinite(share) && share >= 0.0f && share <= 1.0f; }
} // namespace

// ODE takes this share off the spin in each sub-step: 0.1 leaves about 35 % after ten.
void OdeBody::setAngularDamping(float share) {
    if (isShare(share)) {
        // Damping every spin, however slow (ODE skips those under a threshold).
        dBodySetAngularDampingThreshold(mBody.get(), 0);
        dBodySetAngularDamping(mBody.get(), share);
    }
}

float OdeBody::getAngularDamping() const { return static_cast<float>(dBodyGetAngularDamping(mBody.get())); }

void OdeBody::setLinearDamping(float share) {
    if (isShare(share)) {
        dBodySetLinearDampingThreshold(mBody.get(), 0);
        dBodySetLinearDamping(mBody.get(), share);
    }
}

float OdeBody::getLinearDamping() const { return static_cast<float>(dBodyGetLinearDamping(mBody.get())); }

} // namespace ode
} // namespace physics
} // namespace ruzo
