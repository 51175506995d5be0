// A collision shape of an ODE actor: one geom in the world's space, placed
// on the actor's body (dynamic and kinematic actors) or at the actor's pose
// (static actors).
#pragma once

#include "engine/physics/IShape.h"
#include "engine/physics/ode/OdeConvert.h"
#include "engine/physics/ode/OdeHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ruzo {
namespace physics {
namespace ode {

class OdeActor;
class OdeMaterial;

class OdeShape : public IShape {
public:
    /// Null when the description cannot be made (see IActor::createShape).
    static std::unique_ptr<OdeShape> create(OdeActor& actor, dSpaceID space, const IShape::Desc& desc,
                                            OdeMaterial& material, float density, bool trigger);
    ~OdeShape() override;

    ShapeType getType() const override { return mType; }
    std::string getMaterialName() const override { return mMaterialName; }
    IActor* getActor() const override;

    OdeActor& actor() const { return mActor; }
    const OdeMaterial& material() const { return *mMaterial; }
    bool isTrigger() const { return mTrigger; }
    // Copies of the actor's facts that the collision filter reads.
    std::uint64_t actorSerial() const { return mActorSerial; }
    bool actorIsDynamic() const { return mActorDynamic; }
    bool actorHasJoints() const { return mActorHasJoints; }
    void setActorHasJoints(bool hasJoints) { mActorHasJoints = hasJoints; }
    dGeomID geom() const { return mGeom.get(); }

    /// Attaches the geom to the body at the shape's offset.
    void attach(dBodyID body);
    /// Places the geom of a static actor at the actor's pose.
    void place(const Pose& actorPose);
    /// Adds the shape's mass (density times volume, at its offset) to mass.
    void addMass(dMass& mass) const;

private:
    OdeShape(OdeActor& actor, ShapeType type, const IShape::Desc& desc, OdeMaterial& material, float density,
             bool trigger);

    OdeActor& mActor;
    ShapeType mType;
    std::string mMaterialName;
    OdeMaterial* mMaterial;
    float mDensity;
    bool mTrigger;
    std::uint64_t mActorSerial;
    bool mActorDynamic;
    bool mActorHasJoints = false;
    /// The shape's pose relative to its actor.
    Pose mOffset;
    /// The plane in the shape's frame (planes only).
    dVector3 mPlaneNormal = {0, 1, 0, 0};
    dReal mPlaneDistance = 0;
    GeomHandle mGeom;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
