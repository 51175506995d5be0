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

OdeBody::~OdeBody() { mWorld.forgetForce(this); }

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

void OdeBody::addForce(const math::Vector3& force) {
    if (!mForceNoted) {
        mWorld.noteForce(this);
        mForceNoted = true;
    }
    mForce[0] += force.x;
    mForce[1] += force.y;
    mForce[2] += force.z;
}

} // namespace ode
} // namespace physics
} // namespace ruzo
