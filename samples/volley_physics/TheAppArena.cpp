// The arena: physics system and world, the game objects with their scene
// nodes and actors, camera, lights, the animated decoration and the shadow
// technique. The physics side is made by the functions of Arena.h.
#include "Arena.h"
#include "TheApp.h"

#include "base/SmartAssert.h"
#include "base/math/Matrix3.h"
#include "base/math/Quaternion.h"
#include "base/templates/Registry.h"
#include "samples/common/ShadowTechnique.h"

#include <cstdlib>
#include <ctime>
#include <iostream>

using ruzo::math::Color;
using ruzo::math::Vector3;
using namespace ruzo::physics;

// Builds the arena's physics and graphics and ties them together in SimpleObject records that hold
// a scene node, an entity and an actor. setupPhysics() must run before any actor is made, since
// the actors live in mPWorld1, and initConstants() must fill the records before the create
// functions read positions and sizes from them. createLights() hangs a light on the first paddle's
// node, so it follows createPaddle1(), and selectShadowTechnique() dereferences both lights, so it
// follows createLights().
void TheApp::setupPhysics() {
    ruzo::SharedPtr<ruzo::base::Library> pLib = loadLib("physicsOde");
    RUZO_ASSERT(pLib).debug("Cannot load physics plugin 1.");
    mPhysics1 = ruzo::templates::create<IPhysicsSystem>("ode");
    RUZO_ASSERT(mPhysics1).debug("Cannot create physics system 1.");
    mPWorld1 = mPhysics1->createWorld();
    RUZO_ASSERT(mPWorld1).debug("Cannot create world 1.");
    mPWorld1->setGlobalGravity(Vector3(0, -9.81f, 0));
    const volley::Materials materials = volley::createMaterials(*mPWorld1);
    mBallMaterial = materials.ball;
    mWallMaterial = materials.wall;
}

void TheApp::initConstants() {
    mPi = 3.1415927f;
    mBallSpeed = 15;
    mPaddleForce = 300;
    // Four distinct codes for the serve's directions. serve() and launchBall() hand the same set
    // to the rules, so a drawn code is read back with the meaning it was drawn with.
    mDirRight = 1;
    mDirLeft = 0;
    mDirUp = 3;
    mDirDown = 2;
    mScore1 = 0;
    mScore2 = 0;
    // Seeded from the clock in whole seconds: two starts within one second get the same rand()
    // sequence.
    std::srand(static_cast<unsigned int>(std::time(nullptr)));

    auto place = [](SimpleObject& o, const volley::Int3& p) { o.position = {p.x, p.y, p.z}; };
    place(mPaddle1, volley::kPaddle1Position);
    mPaddle1.size = volley::kPaddleSize;
    place(mPaddle2, volley::kPaddle2Position);
    mPaddle2.size = volley::kPaddleSize;
    place(mDecoration, volley::Int3{0, 0, 0});
    mDecoration.size = Vector3(0.03f, 0.03f, 0.03f);
    // The angle is written in degrees and turned into radians: 180 gives mPi, half a turn about
    // the y axis.
    mDecoration.rotation = Vector3(0, mPi / 180 * 180, 0);
    place(mBall, volley::kBallPosition);
    // A ball needs one number, so the radius sits in x, where createBall() reads it, and y and z
    // stay 0.
    mBall.size = Vector3(volley::kBallRadius, 0, 0);
    mBall.mass = volley::kBallMass;
    place(mFloor, volley::kFloorPosition);
    mFloor.size = volley::kFloorSize;
}

namespace {
// Gives the placement from initConstants(), not where the node is now: the record's position stays
// the starting point while the body moves.
Vector3 positionOf(const SimpleObject& o) {
    return volley::toVector3(volley::Int3{o.position.x, o.position.y, o.position.z});
}
} // namespace

int TheApp::createCameraViewportPair(float left, float top, float width, float height, int zOrder) {
    ruzo::graphics::ICamera* pC = mGWorld->createCamera();
    RUZO_ASSERT(pC);
    pC->setNearClipDistance(1);
    pC->setFarClipDistance(100000);
    mVPs.push_back(std::make_pair(mGWorld->createViewport(pC), pC));
    const int idx = static_cast<int>(mVPs.size()) - 1;
    RUZO_ASSERT(mVPs[idx].first);
    mVPs[idx].first->setDimensions(left, top, width, height);
    mVPs[idx].first->setZOrder(zOrder);
    return idx;
}

// The record's smart pointers own the node and the entity, while the node is handed a plain
// pointer to the entity, so the entity must stay alive as long as it is attached.
void TheApp::createGraphicsObject(SimpleObject& record, const std::string& mesh, const Vector3& position,
                                  const Vector3& scale) {
    record.pNode.reset(mGWorld->createSceneNode(std::string()));
    record.pEntity.reset(mGWorld->createEntity(mesh));
    record.pEntity->setMaterial("Examples/BumpyMetal");
    record.pNode->attachEntity(record.pEntity.get());
    record.pNode->setPosition(position);
    record.pNode->setScale(scale);
}

void TheApp::createDynamicActor(ruzo::SharedPtr<IWorld> world, SimpleObject& record, const IShape::Desc& shapeDesc,
                                const Vector3& position, float mass) {
    record.pActor = volley::createActor(*world, AT_DYNAMIC, shapeDesc, position, mass);
}

void TheApp::createStaticActor(ruzo::SharedPtr<IWorld> world, SimpleObject& record, const IShape::Desc& shapeDesc,
                               const Vector3& position) {
    record.pActor = volley::createActor(*world, AT_STATIC, shapeDesc, position, 0);
}

void TheApp::createBoxObject(ruzo::SharedPtr<IWorld> world, SimpleObject& record, const Vector3& position,
                             const Vector3& size, float mass) {
    // The scale is a hundredth of the size, which fits a mesh 100 units across: a side of 50 gives
    // a scale of 0.5, while the physics box takes the full 50.
    createGraphicsObject(record, "cube.mesh", position, size / 100);
    createDynamicActor(world, record, IShape::BoxDesc(size, volley::kWallMaterial), position, mass);
}

void TheApp::createSphereObject(ruzo::SharedPtr<IWorld> world, SimpleObject& record, const Vector3& position,
                                float radius, float mass) {
    // "sphere_d1.mesh" is one unit across: scaled by the diameter, the ball
    // looks as large as the body that bounces.
    createGraphicsObject(record, "sphere_d1.mesh", position, 2 * radius * Vector3(1, 1, 1));
    createDynamicActor(world, record, IShape::SphereDesc(radius, volley::kBallMaterial), position, mass);
}

void TheApp::createStaticBoxObject(ruzo::SharedPtr<IWorld> world, SimpleObject& record, const Vector3& position,
                                   const Vector3& size) {
    // Here the size is the scale itself, so the mesh has to measure one unit for the picture to
    // match the physics box.
    createGraphicsObject(record, "box_1x1x1.mesh", position, size);
    createStaticActor(world, record, IShape::BoxDesc(size, volley::kWallMaterial), position);
}

// The actor has to exist before the slider is attached to it. The slider's limits come from the
// floor's position and length along z and the paddle's own length, so changing any of these moves
// the limits too.
void TheApp::createPaddle1() {
    createBoxObject(mPWorld1, mPaddle1, positionOf(mPaddle1), mPaddle1.size, volley::kPaddleMass);
    IJoint* joint = volley::createPaddleSlider(
        *mPWorld1, mPaddle1.pActor, volley::paddleLimits(positionOf(mFloor).z, mFloor.size.z, mPaddle1.size.z));
    if (joint) {
        std::cout << "Slider Joint NumAxis: " << joint->getNumAxis() << std::endl;
        std::cout << "Slider Joint NumAnchors: " << joint->getNumAnchors() << std::endl;
    }
}

void TheApp::createPaddle2() {
    createBoxObject(mPWorld1, mPaddle2, positionOf(mPaddle2), mPaddle2.size, volley::kPaddleMass);
    volley::createPaddleSlider(*mPWorld1, mPaddle2.pActor,
                               volley::paddleLimits(positionOf(mFloor).z, mFloor.size.z, mPaddle2.size.z));
}

void TheApp::createLights() {
    mSpotLight.reset(mGWorld->createLight());
    mSpotLightNode.reset(mGWorld->createSceneNode(std::string()));
    mSpotLightNode->attachLight(mSpotLight.get());
    mSpotLight->setType(ruzo::graphics::ILight::LT_SPOT);
    mSpotLightNode->setPosition(Vector3(1000, 1250, 500));
    mSpotLight->setSpotlightRange(30, 50, 1);
    // Negating the position aims the light at the world's origin, so the node must be placed
    // first. From (1000, 1250, 500), a length of about 1677, the direction is about (-0.60, -0.75,
    // -0.30).
    mSpotLight->setDirection((-mSpotLightNode->getPosition()).normalisedCopy());
    mSpotLight->setDiffuseColor(Color(0.35f, 0.35f, 0.38f, 1));
    mSpotLight->setSpecularColor(Color(0.9f, 0.9f, 1, 1));

    RUZO_ASSERT(0 == mLightOneNode);
    mLightOneNode = mPaddle1.pNode->createChildNode(std::string());
    RUZO_ASSERT(mLightOneNode);
    mLightOne = mGWorld->createLight();
    RUZO_ASSERT(mLightOne);
    mLightOneNode->attachLight(mLightOne);
    mLightOne->setType(ruzo::graphics::ILight::LT_POINT);
    mLightOne->setDiffuseColor(Color(0.6f, 0.7f, 0.8f, 1));
    mLightOne->setSpecularColor(Color(1, 1, 1, 1));
    mLightOne->setAttenuation(8000, 1, 0.0005f, 0);
    mLightOneNode->translate(Vector3(0, 20, 0), ruzo::graphics::ISceneNode::TS_PARENT);
}

void TheApp::createBall() {
    createSphereObject(mPWorld1, mBall, positionOf(mBall), mBall.size.x, mBall.mass);
    // The callback captures this, so the application must outlive the subscription. The actor
    // comes from the line above, and onBallCollision() tells paddles from walls by comparing
    // actors.
    mBall.pActor->subscribeToCollision([this](ActorCollisionInfo info) { onBallCollision(info); });
}

void TheApp::createStaticWorld() {
    createFloor();
    createWalls();
    createDecoration();
}

// The floor's actor is not stored in mFloor, so onBallCollision() has nothing to compare a floor
// contact with and passes over it.
void TheApp::createFloor() {
    volley::createFloorActor(*mPWorld1, positionOf(mFloor), mFloor.size);
    createGraphicsObject(mFloor, "plane_1x1.mesh", positionOf(mFloor), mFloor.size);
}

// Size and place come from mFloor's record, not from its node, so the walls do not depend on
// createFloor() having run.
void TheApp::createWalls() {
    const Vector3 size = volley::wallSize(mFloor.size);
    createStaticBoxObject(mPWorld1, mWall1, volley::wallPosition(positionOf(mFloor), mFloor.size, -1), size);
    createStaticBoxObject(mPWorld1, mWall2, volley::wallPosition(positionOf(mFloor), mFloor.size, +1), size);
}

// Made without an actor, so it takes no part in the physics and the ball passes through it.
void TheApp::createDecoration() {
    mDecoration.pNode.reset(mGWorld->createSceneNode(std::string()));
    mDecoration.pEntity.reset(mGWorld->createEntity("ninja.mesh"));
    mDecoration.pNode->attachEntity(mDecoration.pEntity.get());
    mDecoration.pEntity->setCastsShadows(true);
    mDecoration.pNode->setScale(mDecoration.size);
    mDecoration.pNode->setPosition(positionOf(mDecoration));
    ruzo::math::Matrix3 m;
    m.FromEulerAnglesXYZ(mDecoration.rotation.x, mDecoration.rotation.y, mDecoration.rotation.z);
    ruzo::math::Quaternion q(1, 0, 0, 0);
    q.FromRotationMatrix(m);
    mDecoration.pNode->setOrientation(q);
    mDecoration.pEntity->getAnimationController()->enableAnimation("HighJump", true);
}

void TheApp::updateAnimation(float dt) {
    mDecoration.pEntity->getAnimationController()->advanceAnimation("HighJump", dt);
}

void TheApp::selectShadowTechnique() {
    ruzo::exapp::selectNextShadowTechnique(*mGWorld, mShadowTechniques, mShadowTechniqueIndex, *mSpotLight, *mLightOne);
}
