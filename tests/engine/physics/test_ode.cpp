// The ODE physics plug-in, loaded by name and reached through the physics
// registry as a program does: scenes of actors, shapes, joints and
// materials, the fixed-step clock, collision and post-step reports, and the
// lifetime of what a world owns.
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/physics/OdeWorldTest.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using ruzo::SharedPtr;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using namespace ruzo::physics;

float length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The plug-in is loaded once for every test, by name, as the programs do.
class PhysicsTest : public ruzo::test::OdeWorldTest {
protected:

    IActor* box(ActorType type, const Vector3& at, const Vector3& dimensions, const std::string& material = "") {
        IActor* actor = mWorld->createActor(type);
        EXPECT_NE(
            actor->createShape(IShape::BoxDesc(dimensions, material, Vector3::kZero, Quaternion::kIdentity), 0, false),
            nullptr);
        actor->setPosition(at);
        return actor;
    }

    IActor* sphere(const Vector3& at, float radius, float mass, const std::string& material = "") {
        IActor* actor = mWorld->createActor(AT_DYNAMIC);
        EXPECT_NE(
            actor->createShape(IShape::SphereDesc(radius, material, Vector3::kZero, Quaternion::kIdentity), 0, false),
            nullptr);
        actor->getBody()->setMass(mass);
        actor->setPosition(at);
        return actor;
    }

    void run(float seconds, float frame = 1.0f / 60) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i) {
            mWorld->step(frame);
        }
    }

};

// Every collision report an actor receives.
struct CollisionLog {
    explicit CollisionLog(IActor* actor) {
        actor->subscribeToCollision([this](ActorCollisionInfo info) { infos.push_back(info); });
    }
    std::vector<ActorCollisionInfo> infos;
};

TEST_F(PhysicsTest, PluginLoadsUnderBothNamesAsOneLibrary) {
    ruzo::base::Library upper("physicsODE");
    EXPECT_EQ(IPhysicsSystem::getRegistry().getIdentifiers(), std::vector<std::string>{"ode"});
    void* byOde = dlopen(RUZO_TEST_LIB_DIR "/libphysicsOde.so", RTLD_NOW | RTLD_NOLOAD);
    void* byODE = dlopen(RUZO_TEST_LIB_DIR "/libphysicsODE.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(byOde, nullptr);
    EXPECT_EQ(byOde, byODE);
    dlclose(byOde);
    dlclose(byODE);
    EXPECT_TRUE(ruzo::templates::create<IPhysicsSystem>());
}

TEST_F(PhysicsTest, SphereDroppedOnStaticBoxComesToRestOnIt) {
    mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
    // Full edge lengths: a box 2 high centred at y = -1 has its top at 0.
    box(AT_STATIC, Vector3(0, -1, 0), Vector3(4, 2, 4));
    IActor* ball = sphere(Vector3(0.3f, 3, -0.2f), 0.5f, 1);
    run(4);
    const Vector3 at = ball->getPosition();
    EXPECT_NEAR(at.y, 0.5f, 0.02f);
    EXPECT_NEAR(at.x, 0.3f, 1e-3f);
    EXPECT_NEAR(at.z, -0.2f, 1e-3f);
    EXPECT_LT(length(ball->getBody()->getLinearVelocity()), 0.05f);
}

// Free fall against the closed form of the semi-implicit Euler steps ODE
// takes: after n sub-steps of h, y = y0 - g h^2 n (n + 1) / 2, whatever
// frame times make up the second.
TEST_F(PhysicsTest, FreeFallTakesWholeSubStepsWhateverTheFrames) {
    const double h = 0.01, g = 9.81;
    const int n = 100;
    const double expected = 50.0 - g * h * h * n * (n + 1) / 2;
    for (const float frame : {1.0f / 60, 1.0f / 30, 0.1f, 0.25f, 0.01f, 0.005f, 0.125f}) {
        SCOPED_TRACE(frame);
        SharedPtr<IWorld> world = mSystem->createWorld();
        world->setGlobalGravity(Vector3(0, -9.81f, 0));
        IActor* ball = world->createActor(AT_DYNAMIC);
        ball->createShape(IShape::SphereDesc(1), 0, false);
        ball->setPosition(Vector3(0, 50, 0));
        for (int i = 0, frames = static_cast<int>(std::lround(1.0f / frame)); i < frames; ++i) {
            world->step(frame);
        }
        EXPECT_NEAR(world->getElapsedTime(), 1.0, 1e-9);
        EXPECT_NEAR(ball->getPosition().y, expected, 1e-4);
        EXPECT_NEAR(ball->getBody()->getLinearVelocity().y, -g * h * n, 1e-4);
    }
}

struct SliderCase {
    const char* name;
    Vector3 axis;         // the slider axis (not normalised)
    Vector3 force;        // pushed on the moving actor every frame
    bool staticFirst;     // actor1 is a static actor, the box is actor2
    bool staticSecond;    // actor2 is a static actor rather than null
    bool limitsInDesc;    // limits from the description, not setLimits
    float expectedTravel; // the box's final travel along the axis
};

const SliderCase kSliders[] = {
    {"pushed to the high limit", Vector3(0, 0, 1), Vector3(0, 0, 300), false, false, false, 2.0f},
    {"pushed to the low limit", Vector3(0, 0, 1), Vector3(0, 0, -300), false, false, false, -1.0f},
    {"diagonal axis, force across it", Vector3(1, 1, 0), Vector3(300, 0, 50), false, false, false, 2.0f},
    {"against a static actor", Vector3(1, 0, 0), Vector3(-300, 0, 0), false, true, false, -1.0f},
    {"limits from the description", Vector3(0, 0, 1), Vector3(0, 0, 300), false, false, true, 2.0f},
    // The box is actor2: actor1's travel relative to it stays in [-1, 2],
    // so the box itself travels in [-2, 1].
    {"static first actor", Vector3(0, 0, 1), Vector3(0, 0, 300), true, false, false, 1.0f},
};

TEST_F(PhysicsTest, SliderKeepsItsBoxOnTheAxisWithinItsLimits) {
    const float low = -1, high = 2, tolerance = 0.01f;
    for (const SliderCase& c : kSliders) {
        SCOPED_TRACE(c.name);
        mWorld = mSystem->createWorld();
        mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
        const Vector3 start(2, 1, -1);
        IActor* paddle = box(AT_DYNAMIC, start, Vector3(1.5f, 2, 4), "wall_material");
        paddle->getBody()->setMass(20);
        IActor* anchor =
            (c.staticFirst || c.staticSecond) ? box(AT_STATIC, Vector3(9, 9, 9), Vector3(1, 1, 1)) : nullptr;
        IJoint::DescSlider desc(c.staticFirst ? anchor : paddle, c.staticFirst ? paddle : anchor, c.axis);
        if (c.limitsInDesc) {
            desc.limits.push_back(IJoint::Limits{low, high});
        }
        IJoint* joint = mWorld->createJoint(desc);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->getNumAxis(), 1);
        EXPECT_EQ(joint->getNumAnchors(), 0);
        if (!c.limitsInDesc) {
            joint->setLimits(0, low, high);
        }
        const Vector3 axis = c.axis / length(c.axis);
        float travel = 0, worstOffAxis = 0, lowest = 0, highest = 0;
        for (int frame = 0; frame < 180; ++frame) {
            paddle->getBody()->addForce(c.force);
            mWorld->step(1.0f / 60);
            const Vector3 moved = paddle->getPosition() - start;
            travel = dot(moved, axis);
            worstOffAxis = std::max(worstOffAxis, length(moved - axis * travel));
            lowest = std::min(lowest, travel);
            highest = std::max(highest, travel);
        }
        EXPECT_LT(worstOffAxis, 1e-3f);
        const float reach = c.staticFirst ? -low : high, floorTravel = c.staticFirst ? -high : low;
        EXPECT_LE(highest, reach + tolerance);
        EXPECT_GE(lowest, floorTravel - tolerance);
        EXPECT_NEAR(travel, c.expectedTravel, tolerance);
        const Quaternion q = paddle->getOrientation();
        EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, SliderLimitsCanBeMovedPastTheOldOnes) {
    IActor* paddle = box(AT_DYNAMIC, Vector3::kZero, Vector3(1, 1, 1));
    IJoint* joint = mWorld->createJoint(IJoint::DescSlider(paddle, nullptr, Vector3(0, 0, 1)));
    joint->setLimits(0, -1, 1);
    joint->setLimits(0, 3, 4);  // entirely above the old high limit
    joint->setLimits(0, 5, 4);  // low above high: ignored
    joint->setLimits(1, -9, 9); // a slider has one axis: ignored
    paddle->getBody()->setLinearVelocity(Vector3(0, 0, -1));
    float lowest = 100, highest = -100;
    for (int frame = 0; frame < 120; ++frame) {
        mWorld->step(1.0f / 60);
        if (frame >= 60) { // pushed inside the new limits by then
            lowest = std::min(lowest, paddle->getPosition().z);
            highest = std::max(highest, paddle->getPosition().z);
        }
    }
    EXPECT_GE(lowest, 3.0f - 0.02f);
    EXPECT_LE(highest, 4.0f + 0.02f);
}

TEST_F(PhysicsTest, ThrownSphereReportsTheBoxOncePerTouch) {
    IMaterial* bouncy = mWorld->createMaterial(IMaterial::Desc(0.2f, 1.0f, 0.8f, 0.2f, 0.2f), "bouncy");
    ASSERT_NE(bouncy, nullptr);
    EXPECT_EQ(bouncy->getName(), "bouncy");
    IActor* wall = box(AT_STATIC, Vector3::kZero, Vector3(1, 4, 4), "bouncy");
    IActor* ball = sphere(Vector3(-3, 0, 0), 0.5f, 1, "bouncy");
    CollisionLog ballLog(ball), wallLog(wall);
    for (int touch = 1; touch <= 3; ++touch) {
        SCOPED_TRACE(touch);
        ball->setPosition(Vector3(-3, 0, 0));
        ball->getBody()->setLinearVelocity(Vector3(10, 0, 0));
        run(1);
        ASSERT_EQ(ballLog.infos.size(), size_t(touch));
        ASSERT_EQ(wallLog.infos.size(), size_t(touch));
        const ActorCollisionInfo& info = ballLog.infos.back();
        EXPECT_EQ(info.pActor, ball);
        EXPECT_EQ(info.pOtherActor, wall);
        EXPECT_NEAR(info.normal.x, -1.0f, 1e-3f); // from the wall towards the ball
        EXPECT_NEAR(info.position.x, -0.5f, 0.2f);
        EXPECT_EQ(wallLog.infos.back().pActor, wall);
        EXPECT_EQ(wallLog.infos.back().pOtherActor, ball);
        EXPECT_NEAR(wallLog.infos.back().normal.x, 1.0f, 1e-3f);
        EXPECT_LT(ball->getBody()->getLinearVelocity().x, -9.0f); // bounced back, hardly slowed
    }
}

TEST_F(PhysicsTest, TraceHasALinePerTouch) {
    const char* path = std::getenv("RUZO_TRACE");
    if (!path) {
        GTEST_SKIP() << "run through ctest, which sets RUZO_TRACE";
    }
    std::ofstream(path, std::ios::trunc).close(); // the module appends
    box(AT_STATIC, Vector3::kZero, Vector3(1, 4, 4));
    IActor* ball = sphere(Vector3(-3, 0, 0), 0.5f, 1);
    ball->getBody()->setLinearVelocity(Vector3(10, 0, 0));
    run(1);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("physics touch 1 2 at -0.5", 0), 0u) << lines[0];
}

TEST_F(PhysicsTest, LongTouchIsReportedOnce) {
    mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
    IActor* floor = box(AT_STATIC, Vector3(0, -1, 0), Vector3(10, 2, 10));
    IActor* ball = sphere(Vector3(-2, 0.5f, 0), 0.5f, 1);
    IActor* crate = box(AT_DYNAMIC, Vector3(2, 0.5f, 3), Vector3(1, 1, 1)); // four corners touch
    ball->getBody()->setLinearVelocity(Vector3(1, 0, 0));                   // rolls along the floor
    CollisionLog floorLog(floor);
    run(6);
    ASSERT_EQ(floorLog.infos.size(), 2u);
    EXPECT_EQ(floorLog.infos[0].pOtherActor, ball); // made before the crate
    EXPECT_EQ(floorLog.infos[1].pOtherActor, crate);
}

TEST_F(PhysicsTest, GameMaterialsBounceTheBallOffWalls) {
    // The game's ball against a wall of its wall material (the same five
    // values): the ball comes back at the speed it came with. Against a wall
    // of the default material the bounce is the mean of 1 and 0.
    struct Case {
        const char* name;
        const char* wallMaterial;
        float lowRatio, highRatio; // speed back over speed in
    };
    const Case cases[] = {{"wall material", "wall_material", 0.95f, 1.05f}, {"default material", "", 0.4f, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld = mSystem->createWorld();
        mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
        ASSERT_NE(mWorld->createMaterial(IMaterial::Desc(0.2f, 1.0f, 0.8f, 0.2f, 0.2f), "ball_material"), nullptr);
        ASSERT_NE(mWorld->createMaterial(IMaterial::Desc(0.2f, 1.0f, 0.8f, 0.2f, 0.2f), "wall_material"), nullptr);
        box(AT_STATIC, Vector3(0, -1, 0), Vector3(20, 2, 12));
        box(AT_STATIC, Vector3(0, 1, 6), Vector3(20, 1, 0.5f), c.wallMaterial);
        IActor* ball = sphere(Vector3(0, 1, 0), 1, 1, "ball_material");
        ball->getBody()->setLinearVelocity(Vector3(0, 0, 15));
        // Speed in: the last one before the ball turns; speed back: the
        // first one after.
        float in = 0, back = 0;
        for (int frame = 0; frame < 60 && back == 0; ++frame) {
            const float before = ball->getBody()->getLinearVelocity().z;
            mWorld->step(1.0f / 60);
            const float after = ball->getBody()->getLinearVelocity().z;
            if (before > 0 && after < 0) {
                in = before;
                back = -after;
            }
        }
        ASSERT_GT(in, 10.0f);
        EXPECT_GT(back / in, c.lowRatio);
        EXPECT_LT(back / in, c.highRatio);
    }
}

TEST_F(PhysicsTest, PostStepReportsTheRunningSimulatedTime) {
    std::vector<float> times;
    mWorld->subscribeToPostStep([&times](float elapsed) { times.push_back(elapsed); });
    struct Step {
        float seconds;
        std::vector<float> expected; // post-step times reported by this step
    };
    const Step steps[] = {
        {0.05f, {0.05f}},   {0.025f, {0.07f}},
        {0.005f, {0.08f}},  {0.004f, {}},
        {0.016f, {0.10f}},  {0.0f, {}},
        {-1.0f, {}},        {std::nanf(""), {}},
        {0.01f, {0.11f}},   {std::numeric_limits<float>::infinity(), {}},
        {0.0101f, {0.12f}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.seconds);
        times.clear();
        mWorld->step(s.seconds);
        ASSERT_EQ(times.size(), s.expected.size());
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_NEAR(times[i], s.expected[i], 1e-6f);
        }
    }
    // A larger step size: 0.05 s is two sub-steps of 0.02 s, with 0.01 s
    // (plus the 0.0001 s carried) left over.
    mWorld->setProperty("stepsize", std::any(0.02f));
    times.clear();
    mWorld->step(0.05f);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_NEAR(times[0], 0.16f, 1e-6f);
    mWorld->setProperty("stepsize", std::any(0.01));
    mWorld->step(0.0009f); // with the 0.0101 s carried: one sub-step of 0.01
    EXPECT_NEAR(mWorld->getElapsedTime(), 0.17, 1e-6);
}

TEST_F(PhysicsTest, StepSizeTakesOnlyPositiveSeconds) {
    mWorld->setProperty("gravity", std::any(std::string("ignored"))); // unknown names are ignored
    for (const std::any& bad : {std::any(0.0f), std::any(-0.01), std::any(std::nan("")), std::any(1), std::any()}) {
        EXPECT_THROW(mWorld->setProperty("stepsize", bad), ruzo::Exception);
    }
    mWorld->step(0.01f);
    EXPECT_NEAR(mWorld->getElapsedTime(), 0.01, 1e-9); // the step size is still 0.01
}

TEST_F(PhysicsTest, StepWithoutTimeChangesNothing) {
    mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
    IActor* ball = sphere(Vector3(0, 0.5f, 0), 0.5f, 1);
    box(AT_STATIC, Vector3(0, -1, 0), Vector3(4, 2, 4)); // already touching the ball
    CollisionLog log(ball);
    int posts = 0;
    mWorld->subscribeToPostStep([&posts](float) { ++posts; });
    for (float dt : {0.0f, -0.0f, -1.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        mWorld->step(dt);
    }
    EXPECT_EQ(ball->getPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(ball->getBody()->getLinearVelocity(), Vector3::kZero);
    EXPECT_EQ(mWorld->getElapsedTime(), 0.0);
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(log.infos.empty());
}

// A scene with a bouncing ball, a paddle on its slider and a fixed pair.
struct Scene {
    explicit Scene(IWorld& world) {
        world.setGlobalGravity(Vector3(0, -9.81f, 0));
        world.createMaterial(IMaterial::Desc(0.2f, 1.0f, 0.8f, 0.2f, 0.2f), "ball_material");
        IActor* floor = world.createActor(AT_STATIC);
        floor->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 0), 0, false);
        ball = world.createActor(AT_DYNAMIC);
        ball->createShape(IShape::SphereDesc(1, "ball_material"), 0, false);
        ball->setPosition(Vector3(-3, 4, 0.5f));
        ball->getBody()->setLinearVelocity(Vector3(6, 0, 2));
        paddle = world.createActor(AT_DYNAMIC);
        paddle->createShape(IShape::BoxDesc(Vector3(1.5f, 2, 4)), 0, false);
        paddle->getBody()->setMass(20);
        paddle->setPosition(Vector3(3, 1, 0));
        world.createJoint(IJoint::DescSlider(paddle, nullptr, Vector3(0, 0, 1)))->setLimits(0, -3.5f, 3.5f);
        IActor* other = world.createActor(AT_DYNAMIC);
        other->createShape(IShape::BoxDesc(Vector3(1, 1, 1)), 0, false);
        other->setPosition(Vector3(0, 6, -4));
        pair = world.createActor(AT_DYNAMIC);
        pair->createShape(IShape::SphereDesc(0.5f), 0, false);
        pair->setPosition(Vector3(1, 6, -4));
        world.createJoint(IJoint::DescFixed(other, pair));
    }
    IActor* ball;
    IActor* paddle;
    IActor* pair;
};

TEST_F(PhysicsTest, LongStepSimulatesAQuarterSecondAtMost) {
    // A stalled frame hands step a long time: the world advances a quarter
    // of a second, drops the rest, and goes on as before.
    for (const float stall : {10.0f, 3600.0f, std::numeric_limits<float>::max()}) {
        SCOPED_TRACE(stall);
        SharedPtr<IWorld> world = mSystem->createWorld();
        Scene scene(*world);
        std::vector<float> times;
        world->subscribeToPostStep([&times](float t) { times.push_back(t); });
        world->step(1.0f / 60); // one sub-step, 0.0067 s carried
        world->step(stall);     // 25 sub-steps, the carried time among them
        EXPECT_NEAR(world->getElapsedTime(), 0.26, 1e-9);
        ASSERT_EQ(times.size(), 2u);
        EXPECT_NEAR(times[1], 0.26f, 1e-6f);
        world->step(0.005f); // nothing was carried past the bound
        EXPECT_NEAR(world->getElapsedTime(), 0.26, 1e-9);
        for (int i = 0; i < 180; ++i) {
            world->step(1.0f / 60);
        }
        EXPECT_NEAR(world->getElapsedTime(), 3.26, 1e-6);
        for (IActor* actor : {scene.ball, scene.paddle, scene.pair}) {
            const Vector3 p = actor->getPosition();
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
        EXPECT_GT(scene.ball->getPosition().y, 0.9f);  // radius 1, on the floor
        EXPECT_GT(scene.pair->getPosition().y, 0.4f);  // radius 0.5
        EXPECT_LT(std::fabs(scene.paddle->getPosition().z), 3.6f); // within its limits
    }
    // A sub-step longer than the bound is still taken, once.
    mWorld->setProperty("stepsize", std::any(0.5));
    mWorld->step(10.0f);
    EXPECT_NEAR(mWorld->getElapsedTime(), 0.5, 1e-9);
}

TEST_F(PhysicsTest, OneStepOfAThirtiethEqualsTwoOfASixtieth) {
    SharedPtr<IWorld> coarse = mSystem->createWorld(), fine = mSystem->createWorld();
    Scene a(*coarse), b(*fine);
    for (int frame = 0; frame < 90; ++frame) {
        a.paddle->getBody()->addForce(Vector3(0, 0, 300));
        coarse->step(1.0f / 30);
        // A force lasts for the next step only, so the 60 Hz side pushes
        // in both of its frames.
        b.paddle->getBody()->addForce(Vector3(0, 0, 300));
        fine->step(1.0f / 60);
        b.paddle->getBody()->addForce(Vector3(0, 0, 300));
        fine->step(1.0f / 60);
    }
    EXPECT_NEAR(coarse->getElapsedTime(), fine->getElapsedTime(), 1e-9);
    for (auto actors :
         {std::make_pair(a.ball, b.ball), std::make_pair(a.paddle, b.paddle), std::make_pair(a.pair, b.pair)}) {
        const Vector3 p = actors.first->getPosition(), q = actors.second->getPosition();
        EXPECT_NEAR(p.x, q.x, 1e-4f);
        EXPECT_NEAR(p.y, q.y, 1e-4f);
        EXPECT_NEAR(p.z, q.z, 1e-4f);
    }
}

TEST_F(PhysicsTest, FixedJointKeepsItsPairTogether) {
    mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
    mWorld->createActor(AT_STATIC)->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 0), 0, false);
    IActor* first = box(AT_DYNAMIC, Vector3(-5, 10, 0), Vector3(3, 1, 2));
    first->getBody()->setMass(2);
    IActor* second = sphere(Vector3(-10, 10, 0), 1, 2);
    IJoint* joint = mWorld->createJoint(IJoint::DescFixed(first, second));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->getNumAxis(), 0);
    EXPECT_EQ(joint->getNumAnchors(), 0);
    float worst = 0;
    for (int frame = 0; frame < 240; ++frame) {
        mWorld->step(1.0f / 60);
        worst = std::max(worst, std::fabs(length(first->getPosition() - second->getPosition()) - 5.0f));
    }
    EXPECT_LT(worst, 0.01f);
    EXPECT_LT(first->getPosition().y, 1.5f); // landed on the plane
    EXPECT_GT(first->getPosition().y, 0.4f);
}

TEST_F(PhysicsTest, ShapesTheActorsTake) {
    struct Case {
        const char* name;
        ActorType type;
        std::shared_ptr<IShape::Desc> desc;
        bool made;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"box on a dynamic actor", AT_DYNAMIC, std::make_shared<IShape::BoxDesc>(Vector3(1, 2, 3)), true},
        {"sphere on a static actor", AT_STATIC, std::make_shared<IShape::SphereDesc>(2.0f), true},
        {"plane on a static actor", AT_STATIC, std::make_shared<IShape::PlaneDesc>(Vector3(0, 2, 0), 1.0f), true},
        {"box on a kinematic actor", AT_KINEMATIC, std::make_shared<IShape::BoxDesc>(Vector3(1, 1, 1)), true},
        {"plane on a dynamic actor", AT_DYNAMIC, std::make_shared<IShape::PlaneDesc>(Vector3(0, 1, 0), 0.0f), false},
        {"plane without a normal", AT_STATIC, std::make_shared<IShape::PlaneDesc>(Vector3::kZero, 0.0f), false},
        {"flat box", AT_DYNAMIC, std::make_shared<IShape::BoxDesc>(Vector3(1, 0, 1)), false},
        {"box of NaN", AT_STATIC, std::make_shared<IShape::BoxDesc>(Vector3(1, nan, 1)), false},
        {"negative sphere", AT_DYNAMIC, std::make_shared<IShape::SphereDesc>(-1.0f), false},
        {"bare description", AT_DYNAMIC,
         std::make_shared<IShape::Desc>(IShape::ST_BOX, Vector3::kZero, Quaternion::kIdentity, ""), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IActor* actor = mWorld->createActor(c.type);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getType(), c.type);
        EXPECT_EQ(actor->getBody() != nullptr, c.type != AT_STATIC);
        IShape* shape = actor->createShape(*c.desc, 0, false);
        EXPECT_EQ(shape != nullptr, c.made);
        EXPECT_EQ(actor->getShapes().size(), c.made ? 1u : 0u);
        if (shape) {
            EXPECT_EQ(shape->getType(), c.desc->type);
            EXPECT_EQ(shape->getActor(), actor);
        }
    }
    EXPECT_EQ(mWorld->createActor(static_cast<ActorType>(5)), nullptr);
}

TEST_F(PhysicsTest, MassIsSpreadOverTheShapesAndKeptAsSet) {
    IActor* actor = box(AT_DYNAMIC, Vector3::kZero, Vector3(1, 1, 1));
    EXPECT_NEAR(actor->getBody()->getMass(), 1.0f, 1e-6f); // unit density times unit volume
    actor->getBody()->setMass(20);
    EXPECT_NEAR(actor->getBody()->getMass(), 20.0f, 1e-5f);
    actor->createShape(IShape::SphereDesc(1, "", Vector3(0, 2, 0)), 3, false);
    EXPECT_NEAR(actor->getBody()->getMass(), 20.0f, 1e-5f);
    actor->getBody()->setMass(0);
    actor->getBody()->setMass(std::nanf(""));
    EXPECT_NEAR(actor->getBody()->getMass(), 20.0f, 1e-5f);
}

TEST_F(PhysicsTest, StaticActorsMoveTheirShapes) {
    // A plane actor moved up by 2 and a box actor moved aside: a ball
    // dropped above each comes to rest where they now are.
    mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
    IActor* ground = mWorld->createActor(AT_STATIC);
    ground->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 1), 0, false);
    ground->setPosition(Vector3(0, 2, 0));
    IActor* ledge = box(AT_STATIC, Vector3::kZero, Vector3(2, 2, 2));
    ledge->setPosition(Vector3(10, 5, 0));
    IActor* onGround = sphere(Vector3(0, 6, 0), 0.5f, 1);
    IActor* onLedge = sphere(Vector3(10, 9, 0), 0.5f, 1);
    run(3);
    EXPECT_NEAR(onGround->getPosition().y, 3.5f, 0.02f);
    EXPECT_NEAR(onLedge->getPosition().y, 6.5f, 0.02f);
}

TEST_F(PhysicsTest, TriggerShapesReportWithoutBlocking) {
    IActor* gate = mWorld->createActor(AT_STATIC);
    ASSERT_NE(gate->createShape(IShape::BoxDesc(Vector3(1, 4, 4)), 0, true), nullptr);
    IActor* ball = sphere(Vector3(-3, 0, 0), 0.5f, 1);
    ball->getBody()->setLinearVelocity(Vector3(10, 0, 0));
    CollisionLog log(ball);
    run(1);
    ASSERT_EQ(log.infos.size(), 1u);
    EXPECT_EQ(log.infos[0].pOtherActor, gate);
    EXPECT_NEAR(ball->getPosition().x, 7.0f, 0.05f);
}

TEST_F(PhysicsTest, FreeingActorsLeavesJointsToNothing) {
    IActor* paddle = box(AT_DYNAMIC, Vector3::kZero, Vector3(1, 1, 1));
    IActor* partner = sphere(Vector3(3, 0, 0), 1, 1);
    IJoint* slider = mWorld->createJoint(IJoint::DescSlider(paddle, nullptr, Vector3(0, 0, 1)));
    IJoint* fixed = mWorld->createJoint(IJoint::DescFixed(paddle, partner));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(fixed, nullptr);
    mWorld->destroyActor(paddle);
    EXPECT_EQ(slider->getNumAxis(), 1);
    slider->setLimits(0, -1, 1);
    run(0.5f);
    mWorld->destroyJoint(fixed);
    mWorld->destroyActor(paddle);  // already freed: ignored
    mWorld->destroyActor(nullptr); // ignored
    // Joints need actors of this world, and one that can move.
    SharedPtr<IWorld> other = mSystem->createWorld();
    IActor* stranger = other->createActor(AT_DYNAMIC);
    EXPECT_EQ(mWorld->createJoint(IJoint::DescFixed(stranger, nullptr)), nullptr);
    EXPECT_EQ(mWorld->createJoint(IJoint::DescFixed(partner, stranger)), nullptr);
    EXPECT_EQ(mWorld->createJoint(IJoint::DescFixed(nullptr, partner)), nullptr);
    IActor* still = box(AT_STATIC, Vector3::kZero, Vector3(1, 1, 1));
    EXPECT_EQ(mWorld->createJoint(IJoint::DescFixed(still, nullptr)), nullptr);
    EXPECT_EQ(mWorld->createJoint(IJoint::DescBase(9, partner, nullptr)), nullptr);
    mWorld->destroyActor(stranger); // of another world: ignored
    EXPECT_EQ(stranger->getType(), AT_DYNAMIC);
}

TEST_F(PhysicsTest, CollisionSlotMayFreeTheActorsItIsTold) {
    // Reports go to the actor made first first: the ball's slot runs, then
    // the wall's would.
    IActor* ball = sphere(Vector3(-3, 0, 0), 0.5f, 1);
    IActor* wall = box(AT_STATIC, Vector3::kZero, Vector3(1, 4, 4));
    ball->getBody()->setLinearVelocity(Vector3(10, 0, 0));
    int reports = 0;
    IWorld* world = mWorld.get();
    ball->subscribeToCollision([&reports, world](ActorCollisionInfo info) {
        ++reports;
        world->destroyActor(info.pOtherActor);
        world->destroyActor(info.pActor);
    });
    CollisionLog wallLog(wall);
    run(1);
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(wallLog.infos.empty()); // freed before its own report
}

TEST_F(PhysicsTest, WorldFreesWhatItOwnsWhateverIsLeft) {
    // Run under the leak sanitizer: actors, shapes, joints and materials
    // go with the world, also when it goes before the system.
    SharedPtr<IWorld> world = mSystem->createWorld();
    world->createMaterial(IMaterial::Desc(1, 0, 0, 0.2f, 0), "m");
    for (int i = 0; i < 20; ++i) {
        IActor* a = world->createActor(AT_DYNAMIC);
        a->createShape(IShape::BoxDesc(Vector3(1, 1, 1), "m"), 0, false);
        a->setPosition(Vector3(float(i) * 3, 0, 0));
        IActor* b = world->createActor(AT_DYNAMIC);
        b->createShape(IShape::SphereDesc(0.5f, "not made yet"), 0, false);
        b->setPosition(Vector3(float(i) * 3, 0.5f, 0)); // touching a
        world->createJoint(IJoint::DescFixed(a, b));
        world->createJoint(IJoint::DescSlider(a, nullptr, Vector3(1, 0, 0)));
    }
    world->step(0.1f);
    mSystem.reset();
    world->step(0.1f);
    world.reset();
}

TEST_F(PhysicsTest, FrictionsOfTouchingShapesMultiply) {
    // A box pushed across a floor slows at friction x g until it stops: the
    // floor's and the box's frictions multiply (the default material has 1).
    struct Case {
        const char* name;
        float floorFriction, boxFriction; // < 0: the default material
        float friction;                   // expected for the touch
    };
    const Case cases[] = {{"both default", -1, -1, 1.0f},
                          {"named on the default", -1, 0.2f, 0.2f},
                          {"two named", 0.5f, 0.4f, 0.2f},
                          {"smooth floor", 0.25f, 0.2f, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mWorld = mSystem->createWorld();
        mWorld->setGlobalGravity(Vector3(0, -9.81f, 0));
        auto material = [this](float friction, const char* name) {
            if (friction < 0) {
                return std::string();
            }
            mWorld->createMaterial(IMaterial::Desc(friction, 0, 0, 0.2f, 0), name);
            return std::string(name);
        };
        box(AT_STATIC, Vector3(0, -1, 0), Vector3(200, 2, 20), material(c.floorFriction, "floor"));
        IActor* slider = box(AT_DYNAMIC, Vector3(0, 0.5f, 0), Vector3(1, 1, 1), material(c.boxFriction, "box"));
        run(0.2f); // settle on the floor
        slider->getBody()->setLinearVelocity(Vector3(10, 0, 0));
        run(0.2f);
        const float slowed = 10 - slider->getBody()->getLinearVelocity().x;
        EXPECT_NEAR(slowed / 0.2f, c.friction * 9.81f, 0.15f * c.friction * 9.81f + 0.05f);
    }
}

} // namespace
