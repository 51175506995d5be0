/*
 * Builds the physics side of the arena in a world the caller supplies: materials, actors, paddle
 * sliders, and the positions and sizes of the walls. createMaterials goes first, since shapes
 * refer to their material by name. A paddle then takes its actor from createActor and its travel
 * from paddleLimits, and createPaddleSlider joins the two. Nothing is stored here between calls.
 */
#include "Arena.h"

#include "base/SmartAssert.h"

namespace volley {

using ruzo::math::Vector3;
using namespace ruzo::physics;

Materials createMaterials(IWorld& world) {
    Materials m;
    IMaterial* mBallMaterial = world.createMaterial(gameMaterialDesc(), kBallMaterial);
    RUZO_ASSERT(mBallMaterial).debug("Cannot create ball material.");
    IMaterial* mWallMaterial = world.createMaterial(gameMaterialDesc(), kWallMaterial);
    RUZO_ASSERT(mWallMaterial).debug("Cannot create wall material.");
    world.createMaterial(floorMaterialDesc(), std::string());
    m.ball = mBallMaterial;
    m.wall = mWallMaterial;
    return m;
}

IActor* createActor(IWorld& world, ActorType type, const IShape::Desc& shape, const Vector3& position, float mass) {
    IActor* actor = world.createActor(type);
    RUZO_ASSERT(actor);
    // Kept besides the assertion, so that a run that continues past it gets a null actor to test
    // instead of a crash below.
    if (!actor) {
        return nullptr;
    }
    actor->createShape(shape, 0, false);
    RUZO_ASSERT(actor->getShapes().size() == 1);
    if (type != AT_STATIC && actor->getBody()) {
        actor->getBody()->setMass(mass);
    }
    actor->setPosition(position);
    return actor;
}

IJoint::Limits paddleLimits(float floorZ, float floorDepth, float paddleDepth) {
    IJoint::Limits limits;
    // Half the paddle's depth comes off because the limit applies to its centre. With floorZ 0,
    // floor depth 12 and paddle depth 4, high is 5.5 - 2 = 3.5 and low is -3.5.
    limits.high = floorZ + (floorDepth / 2 - 0.5f) - paddleDepth / 2;
    limits.low = floorZ - (floorDepth / 2 - 0.5f) + paddleDepth / 2;
    return limits;
}

IJoint* createPaddleSlider(IWorld& world, IActor* paddle, const IJoint::Limits& limits) {
    IJoint* joint = world.createJoint(IJoint::DescSlider(paddle, nullptr, Vector3(0, 0, 1)));
    RUZO_ASSERT(joint).error("Cannot create the paddle's slider joint.");
    if (joint) {
        joint->setLimits(0, limits.low, limits.high);
    }
    return joint;
}

IActor* createFloorActor(IWorld& world, const Vector3& floorPosition, const Vector3& floorSize) {
    IActor* pStaticWorldActor1 = world.createActor(AT_STATIC);
    RUZO_ASSERT(pStaticWorldActor1);
    if (!pStaticWorldActor1) {
        return nullptr;
    }
    pStaticWorldActor1->createShape(IShape::BoxDesc(Vector3(floorSize.x, 2, floorSize.z), std::string()), 0, false);
    // The box is 2 high around its centre, so lowering it by 1 puts its top at floorPosition.y.
    // The height in floorSize.y is not used.
    pStaticWorldActor1->setPosition(floorPosition - Vector3(0, 1, 0));
    RUZO_ASSERT(pStaticWorldActor1->getShapes().size() == 1)
        .captureValue(static_cast<unsigned int>(pStaticWorldActor1->getShapes().size()),
                      "pStaticWorldActor1->getShapes().size()")
        .warning("no world shape!");
    return pStaticWorldActor1;
}

Vector3 wallPosition(const Vector3& floorPosition, const Vector3& floorSize, int side) {
    return floorPosition + Vector3(0, 1, static_cast<float>(side) * floorSize.z / 2);
}

Vector3 wallSize(const Vector3& floorSize) { return Vector3(floorSize.x, kWallHeight, kWallThickness); }

} // namespace volley
