/*
 * Turns a shape description into one ODE geom and positions it for its actor. Creation validates
 * the description, makes the geom in the world's space and stores the shape's address in it, which
 * is how the world's collision callback gets from a geom back to its shape. A geom then either
 * follows a body through attach or is set at a fixed pose through place; both apply the shape's
 * own offset. Boxes and spheres can also contribute mass.
 */
#include "engine/physics/ode/OdeShape.h"

#include "engine/physics/ode/OdeActor.h"
#include "engine/physics/ode/OdeMaterial.h"

#include <cmath>

namespace ruzo {
namespace physics {
namespace ode {

namespace {

bool isPositive(float value) { return std::isfinite(value) && value > 0.0f; }

} // namespace

std::unique_ptr<OdeShape> OdeShape::create(OdeActor& actor, dSpaceID space, const IShape::Desc& desc,
                                           OdeMaterial& material, float density, bool trigger) {
    // Zero density is accepted here; the constructor replaces it with 1.
    if (!std::isfinite(density) || density < 0.0f) {
        return nullptr;
    }
    // Made before the geom because the geom will point to it. A rejection below simply destroys it
    // with an empty handle.
    std::unique_ptr<OdeShape> shape(new OdeShape(actor, desc.type, desc, material, density, trigger));
    dGeomID geom = nullptr;
    if (const auto* box = dynamic_cast<const IShape::BoxDesc*>(&desc)) {
        const math::Vector3& d = box->dimensions;
        if (desc.type != ST_BOX || !isPositive(d.x) || !isPositive(d.y) || !isPositive(d.z)) {
            return nullptr;
        }
        geom = dCreateBox(space, d.x, d.y, d.z);
    } else if (const auto* sphere = dynamic_cast<const IShape::SphereDesc*>(&desc)) {
        if (desc.type != ST_SPHERE || !isPositive(sphere->radius)) {
            return nullptr;
        }
        geom = dCreateSphere(space, sphere->radius);
    } else if (const auto* plane = dynamic_cast<const IShape::PlaneDesc*>(&desc)) {
        const math::Vector3& n = plane->normal;
        // The length is zero, NaN or infinite for an unusable normal, and the isPositive check
        // refuses each of these.
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (desc.type != ST_PLANE || actor.getType() != AT_STATIC || !isPositive(length) ||
            !std::isfinite(plane->distance)) {
            return nullptr;
        }
        // The distance is divided by the same length, so the plane stays where it was: normal (0,
        // 2, 0) with distance 4 becomes (0, 1, 0) with distance 2.
        shape->mPlaneNormal[0] = n.x / length;
        shape->mPlaneNormal[1] = n.y / length;
        shape->mPlaneNormal[2] = n.z / length;
        shape->mPlaneDistance = plane->distance / length;
        geom = dCreatePlane(space, shape->mPlaneNormal[0], shape->mPlaneNormal[1], shape->mPlaneNormal[2],
                            shape->mPlaneDistance);
    } else {
        return nullptr;
    }
    shape->mGeom = GeomHandle(geom);
    // The address stays valid when the unique_ptr is moved, since the shape itself does not move.
    dGeomSetData(geom, shape.get());
    return shape;
}

// The material is kept by pointer, so a later change to its values shows in the next contacts.
OdeShape::OdeShape(OdeActor& actor, ShapeType type, const IShape::Desc& desc, OdeMaterial& material, float density,
                   bool trigger)
    : mActor(actor), mType(type), mMaterialName(desc.materialName), mMaterial(&material),
      mDensity(density > 0.0f ? density : 1.0f), mTrigger(trigger), mActorSerial(actor.serial()),
      mActorDynamic(actor.isDynamic()), mOffset(desc.position, desc.orientation) {}

// The geom handle destroys the geom, which also takes it out of the space.
OdeShape::~OdeShape() {}

IActor* OdeShape::getActor() const { return &mActor; }

// The body must be set first, because ODE accepts an offset only for a geom that has a body.
void OdeShape::attach(dBodyID body) {
    dGeomSetBody(mGeom.get(), body);
    if (!mOffset.isIdentity()) {
        dGeomSetOffsetPosition(mGeom.get(), mOffset.position[0], mOffset.position[1], mOffset.position[2]);
        dGeomSetOffsetQuaternion(mGeom.get(), mOffset.orientation);
    }
}

void OdeShape::place(const Pose& actorPose) {
    const Pose pose = actorPose.compose(mOffset);
    if (mType == ST_PLANE) {
        // Planes are not placeable in ODE: move the plane's equation instead.
        dVector3 normal, point;
        // The point of the plane nearest the shape's origin. Moving it by the full pose while only
        // rotating the normal gives the new distance as their dot product: normal (0, 1, 0) and
        // distance 2 on an unrotated actor at height 3 give 5.
        const dVector3 local = {mPlaneNormal[0] * mPlaneDistance, mPlaneNormal[1] * mPlaneDistance,
                                mPlaneNormal[2] * mPlaneDistance, 0};
        pose.rotate(mPlaneNormal, normal);
        pose.apply(local, point);
        dGeomPlaneSetParams(mGeom.get(), normal[0], normal[1], normal[2],
                            normal[0] * point[0] + normal[1] * point[1] + normal[2] * point[2]);
        return;
    }
    dGeomSetPosition(mGeom.get(), pose.position[0], pose.position[1], pose.position[2]);
    dGeomSetQuaternion(mGeom.get(), pose.orientation);
}

// Accumulates into mass, so the caller must have initialised it. A plane has no volume and adds
// nothing.
void OdeShape::addMass(dMass& mass) const {
    dMass own;
    if (mType == ST_BOX) {
        dVector3 lengths;
        dGeomBoxGetLengths(mGeom.get(), lengths);
        dMassSetBox(&own, mDensity, lengths[0], lengths[1], lengths[2]);
    } else if (mType == ST_SPHERE) {
        dMassSetSphere(&own, mDensity, dGeomSphereGetRadius(mGeom.get()));
    } else {
        return;
    }
    if (!mOffset.isIdentity()) {
        dMatrix3 r;
        dRfromQ(r, mOffset.orientation);
        // Rotation comes before translation, as ODE turns the mass about the origin; the other
        // order would swing the offset position round as well.
        dMassRotate(&own, r);
        dMassTranslate(&own, mOffset.position[0], mOffset.position[1], mOffset.position[2]);
    }
    dMassAdd(&mass, &own);
}

} // namespace ode
} // namespace physics
} // namespace ruzo
