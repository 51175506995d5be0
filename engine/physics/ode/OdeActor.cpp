/*
 * Keeps an actor's pose, shapes and joints in step with one another. A moving actor leaves its
 * pose to its ODE body, which carries the attached shapes along. A static actor has no body (mBody
 * is null), so its pose lives in mPose and each change must be passed on to the shapes by hand. A
 * new shape also alters the mass, which the body then works out again.
 */
#include "engine/physics/ode/OdeActor.h"

#include "engine/physics/ode/OdeWorld.h"

#include <algorithm>

namespace ruzo {
namespace physics {
namespace ode {

OdeActor::OdeActor(OdeWorld& world, ActorType type, std::uint64_t serial)
    : mWorld(world), mType(type), mSerial(serial) {
    if (type != AT_STATIC) {
        mBody.reset(new OdeBody(*this, world, type == AT_KINEMATIC));
        // With no shapes yet, a dynamic body starts with the fallback mass of 1.
        mBody->updateMass();
    }
}

OdeActor::~OdeActor() {}

void OdeActor::setPosition(const math::Vector3& position) {
    if (mBody) {
        dBodySetPosition(mBody->id(), position.x, position.y, position.z);
        return;
    }
    // The orientation is read back from the old mPose, so only the position changes.
    mPose = Pose(position, getOrientation());
    placeStaticShapes();
}

void OdeActor::setOrientation(const math::Quaternion& orientation) {
    const Pose pose(getPosition(), orientation);
    if (mBody) {
        dBodySetQuaternion(mBody->id(), pose.orientation);
        return;
    }
    mPose = pose;
    placeStaticShapes();
}

math::Vector3 OdeActor::getPosition() { return toVector3(mBody ? dBodyGetPosition(mBody->id()) : mPose.position); }

math::Quaternion OdeActor::getOrientation() {
    return toQuaternion(mBody ? dBodyGetQuaternion(mBody->id()) : mPose.orientation);
}

IShape* OdeActor::createShape(const IShape::Desc& desc, float density, bool trigger) {
    std::unique_ptr<OdeShape> shape =
        OdeShape::create(*this, mWorld.spaceId(), desc, mWorld.materialFor(desc.materialName), density, trigger);
    if (!shape) {
        return nullptr;
    }
    if (mBody) {
        shape->attach(mBody->id());
    } else {
        shape->place(mPose);
    }
    OdeShape* made = shape.get();
    // A shape made after addJoint missed the flag set there, so it gets it here.
    made->setActorHasJoints(!mJoints.empty());
    mOwnedShapes.push_back(std::move(shape));
    mShapes.push_back(made);
    if (mBody) {
        mBody->updateMass();
    }
    return made;
}

void OdeActor::addJoint(OdeJoint* joint) {
    mJoints.push_back(joint);
    for (const auto& shape : mOwnedShapes) {
        shape->setActorHasJoints(true);
    }
}

void OdeActor::removeJoint(OdeJoint* joint) {
    mJoints.erase(std::remove(mJoints.begin(), mJoints.end(), joint), mJoints.end());
    for (const auto& shape : mOwnedShapes) {
        // The flag stays set while another joint still holds the actor.
        shape->setActorHasJoints(!mJoints.empty());
    }
}

boost::signals2::connection OdeActor::subscribeToCollision(const CollisionSignal::slot_type& slot) {
    return mCollision.connect(slot);
}

void OdeActor::placeStaticShapes() {
    for (const auto& shape : mOwnedShapes) {
        shape->place(mPose);
    }
}

} // namespace ode
} // namespace physics
} // namespace ruzo
