// An actor of an ODE world: its shapes, its body (dynamic and kinematic
// actors), its collision subscribers and the joints that hold it.
#pragma once

#include "engine/physics/IActor.h"
#include "engine/physics/ode/OdeBody.h"
#include "engine/physics/ode/OdeConvert.h"
#include "engine/physics/ode/OdeShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ruzo {
namespace physics {
namespace ode {

class OdeJoint;
class OdeWorld;

class OdeActor : public IActor {
public:
    /// serial orders actors by creation, so that collisions are reported in
    /// the same order on every run.
    OdeActor(OdeWorld& world, ActorType type, std::uint64_t serial);
    ~OdeActor() override;

    void setPosition(const math::Vector3& position) override;
    void setOrientation(const math::Quaternion& orientation) override;
    math::Vector3 getPosition() override;
    math::Quaternion getOrientation() override;
    /// Actors have no parents: their global pose is their pose.
    math::Vector3 getGlobalPosition() override { return getPosition(); }
    math::Quaternion getGlobalOrientation() override { return getOrientation(); }

    ActorType getType() const override { return mType; }
    IShape* createShape(const IShape::Desc& desc, float density, bool trigger) override;
    const Shapes& getShapes() const override { return mShapes; }
    IBody* getBody() override { return mBody.get(); }
    boost::signals2::connection subscribeToCollision(const CollisionSignal::slot_type& slot) override;

    std::uint64_t serial() const { return mSerial; }
    /// True when contacts move the actor (dynamic actors).
    bool isDynamic() const { return mType == AT_DYNAMIC; }
    dBodyID bodyId() const { return mBody ? mBody->id() : nullptr; }
    const std::vector<std::unique_ptr<OdeShape>>& ownedShapes() const { return mOwnedShapes; }
    const std::vector<OdeJoint*>& joints() const { return mJoints; }
    void addJoint(OdeJoint* joint);
    void removeJoint(OdeJoint* joint);
    void fireCollision(const ActorCollisionInfo& info) { mCollision(info); }

    /// Set while the world frees the actor during collision reports.
    bool isDying() const { return mDying; }
    void setDying() { mDying = true; }

private:
    void placeStaticShapes();

    OdeWorld& mWorld;
    ActorType mType;
    std::uint64_t mSerial;
    /// The pose of a static actor (a body keeps its own).
    Pose mPose;
    std::unique_ptr<OdeBody> mBody;
    // Declared after the body: shapes leave it before it goes.
    std::vector<std::unique_ptr<OdeShape>> mOwnedShapes;
    Shapes mShapes;
    CollisionSignal mCollision;
    std::vector<OdeJoint*> mJoints;
    bool mDying = false;
};

} // namespace ode
} // namespace physics
} // namespace ruzo
