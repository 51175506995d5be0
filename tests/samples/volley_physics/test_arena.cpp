// The game's arena in the real physics module, without a display: the
// paddles' travel, a served ball keeping its speed, and nothing passing
// through a paddle or a wall on slow frames.
#include "samples/volley_physics/ArenaBodies.h"
#include "samples/volley_physics/Rules.h"

#include "base/math/Math.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using ruzo::math::Vector3;
using namespace volley;

const DirectionCodes kCodes{1, 0, 3, 2};

float horizontalSpeed(const Vector3& v) { return Vector3(v.x, 0, v.z).length(); }

TEST(ArenaTest, PaddleLimitsStopHalfAUnitShortOfTheWalls) {
    struct Case {
        float floorZ, depth, paddleDepth, low, high;
    };
    const Case cases[] = {{0, 12, 4, -3.5f, 3.5f}, {0, 14, 4, -4.5f, 4.5f}, {2, 12, 4, -1.5f, 5.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " at " << c.floorZ);
        const ruzo::physics::IJoint::Limits limits = paddleLimits(c.floorZ, c.depth, c.paddleDepth);
        EXPECT_FLOAT_EQ(limits.low, c.low);
        EXPECT_FLOAT_EQ(limits.high, c.high);
    }
}

TEST(ArenaTest, WallsAndFloorWhereThePlayersSeeThem) {
    EXPECT_EQ(wallPosition(toVector3(kFloorPosition), kFloorSize, -1), Vector3(0, 1, -6));
    EXPECT_EQ(wallPosition(toVector3(kFloorPosition), kFloorSize, +1), Vector3(0, 1, 6));
    EXPECT_EQ(wallSize(kFloorSize), Vector3(20, 1, 0.5f));
    // The ball rests on the floor's top face, at y = 0.
    auto system = bodies::odeSystem();
    bodies::ArenaBodies arena = bodies::buildArena(*system);
    for (int i = 0; i < 60; ++i) {
        arena.world->step(1.0f / 60);
    }
    EXPECT_NEAR(arena.ball->getPosition().y, kBallRadius, 0.05f);
    EXPECT_NEAR(arena.paddle1->getPosition().y, 1.0f, 0.05f);
}

// A serve on a floor long enough for 2 s of travel, without paddles: the
// ball glides and bounces off the walls at close to its serve speed.
TEST(ArenaTest, ServedBallKeepsItsSpeedForTwoSeconds) {
    const std::deque<int> serves[] = {{0, 32767, 0},     {0, 32767, 16384}, {32767, 32767, 32767},
                                      {32767, 0, 8192},  {0, 0, 24576}};
    for (const std::deque<int>& draws : serves) {
        std::deque<int> left = draws;
        const ServeDraw serve = drawServe(
            [&left]() {
                const int n = left.front();
                left.pop_front();
                return n;
            },
            kCodes);
        SCOPED_TRACE(testing::Message() << serve.degrees << " degrees, codes " << serve.dirV << " " << serve.dirH);
        auto system = bodies::odeSystem();
        bodies::ArenaOptions options;
        options.floorSize = Vector3(100, 1, 12);
        options.paddles = false;
        bodies::ArenaBodies arena = bodies::buildArena(*system, options);
        arena.ball->getBody()->setLinearVelocity(
            launchVelocity(serve.degrees * ruzo::math::Math::PI / 180, 15, serve.dirV, serve.dirH, kCodes));
        for (int i = 0; i < 120; ++i) {
            arena.world->step(1.0f / 60);
        }
        EXPECT_GE(horizontalSpeed(arena.ball->getBody()->getLinearVelocity()), 0.8f * 15);
        EXPECT_FALSE(outOfPlay(arena.ball->getPosition(), PlayArea{0, kBallRadius, -6.25f, 6.25f}));
    }
}

// Frames of 0.1 s: the ball at serve speed still bounces off paddles and
// walls instead of passing through them.
TEST(ArenaTest, BallBouncesOffPaddlesAndWallsOnSlowFrames) {
    struct Case {
        const char* name;
        Vector3 velocity;
    };
    const Case cases[] = {
        {"towards paddle 2", Vector3(15, 0, 0)},
        {"towards paddle 1", Vector3(-15, 0, 0)},
        {"towards the far wall", Vector3(0, 0, -15)},
        {"towards the near wall", Vector3(0, 0, 15)},
        {"twice the serve speed at paddle 2", Vector3(30, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = bodies::odeSystem();
        bodies::ArenaBodies arena = bodies::buildArena(*system);
        arena.ball->getBody()->setLinearVelocity(c.velocity);
        const Vector3 direction = c.velocity / c.velocity.length();
        bool turned = false;
        for (int i = 0; i < 20; ++i) {
            arena.world->step(0.1f);
            const Vector3 p = arena.ball->getPosition();
            ASSERT_GT(p.x, -9.0f) << "through paddle 1";
            ASSERT_LT(p.x, 9.0f) << "through paddle 2";
            ASSERT_GT(p.z, -6.0f) << "through the far wall";
            ASSERT_LT(p.z, 6.0f) << "through the near wall";
            if (arena.ball->getBody()->getLinearVelocity().dotProduct(direction) < 0) {
                turned = true;
            }
        }
        EXPECT_TRUE(turned) << "the ball never came back";
    }
}

} // namespace
