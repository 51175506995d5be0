// The game's rules without a display: serve draws and velocities, misses,
// leaving play, boosted hits, and the paddle keys driving real bodies.
#include "samples/volley_physics/ArenaBodies.h"
#include "samples/volley_physics/Rules.h"

#include "base/math/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>

namespace {

using ruzo::math::Vector3;
using namespace volley;

// Four different numbers, so a result that swaps two directions differs from the expected code in
// the cases below.
const DirectionCodes kCodes{1, 0, 3, 2};

/// A Draw that hands out the given numbers in turn.
Draw drawsOf(std::deque<int> numbers) {
    // The queue sits behind a shared pointer, so copies of the returned callable take from one
    // sequence instead of each starting again at the first number.
    auto queue = std::make_shared<std::deque<int>>(std::move(numbers));
    return [queue]() {
        EXPECT_FALSE(queue->empty()) << "more draws taken than supplied";
        // EXPECT_FALSE records the failure but does not return, and front() on an empty deque is
        // undefined, so the empty case needs its own exit.
        if (queue->empty()) {
            return 0;
        }
        const int n = queue->front();
        queue->pop_front();
        return n;
    };
}

TEST(ServeTest, DrawsGiveDirectionsAndAngle) {
    struct Case {
        int vertical, horizontal, angle;
        int dirV, dirH;
        float degrees;
    };
    const Case cases[] = {
        {16383, 16383, 0, kCodes.down, kCodes.left, 30.0f},     // just below one half: down, left
        {16384, 16384, 32767, kCodes.up, kCodes.right, 60.0f},  // just above: up, right
        {0, 32767, 16384, kCodes.down, kCodes.right, 45.0f},
        {32767, 0, 8192, kCodes.up, kCodes.left, 37.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vertical << " " << c.horizontal << " " << c.angle);
        // The order of the list is the order of the draws: vertical, then horizontal, then angle.
        const ServeDraw serve = drawServe(drawsOf({c.vertical, c.horizontal, c.angle}), kCodes);
        EXPECT_EQ(serve.dirV, c.dirV);
        EXPECT_EQ(serve.dirH, c.dirH);
        // The expected angles rise linearly from 30 at draw 0 to 60 at draw 32767. Draw 8192 gives
        // 30 + 30 * 8192 / 32767 = 37.5002, which the tolerance accepts as 37.5.
        EXPECT_NEAR(serve.degrees, c.degrees, 1e-3f);
    }
}

TEST(ServeTest, DrawsFromRandAreFifteenBitsSpreadEvenly) {
    // glibc's rand() goes to 2147483647; taken whole and divided by 32767 it
    // would send nearly every serve up and right.
    std::srand(12345);
    // The minimum starts at the top of the range and the maximum at the bottom, so the draws
    // themselves pull both towards their real values.
    int low = 0, high = 0, minimum = kDrawMax, maximum = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const int d = drawFromRand();
        minimum = std::min(minimum, d);
        maximum = std::max(maximum, d);
        (d <= 16383 ? low : high) += 1;
    }
    EXPECT_GE(minimum, 0);
    EXPECT_LE(maximum, kDrawMax);
    // With 20000 even draws, missing the top 100 values altogether is practically impossible, so a
    // failure here means the range is cut short.
    EXPECT_GT(maximum, kDrawMax - 100);
    // The tolerance of 0.02 allows 400 draws out of 20000 either way, over five standard
    // deviations (about 71 draws) for an even split.
    EXPECT_NEAR(static_cast<double>(low) / n, 0.5, 0.02);
    EXPECT_NEAR(static_cast<double>(high) / n, 0.5, 0.02);
}

TEST(ServeTest, LaunchVelocityPointsToTheDrawnDiagonal) {
    const float deg = ruzo::math::Math::PI / 180;
    struct Case {
        float degrees;
        int dirV, dirH;
        Vector3 velocity;
    };
    const Case cases[] = {
        {30, kCodes.down, kCodes.right, Vector3(12.990f, 0, 7.5f)},
        {30, kCodes.up, kCodes.right, Vector3(12.990f, 0, -7.5f)},
        {60, kCodes.down, kCodes.left, Vector3(-7.5f, 0, 12.990f)},
        {60, kCodes.up, kCodes.left, Vector3(-7.5f, 0, -12.990f)},
        {45, kCodes.up, kCodes.left, Vector3(-10.607f, 0, -10.607f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, codes " << c.dirV << " " << c.dirH);
        // The angle is passed in radians and measured from the x axis: at 30 degrees x is 15 * cos
        // 30 = 12.990 and z is 15 * sin 30 = 7.5. Right and down are the positive directions, left
        // and up the negative ones.
        const Vector3 v = launchVelocity(c.degrees * deg, 15, c.dirV, c.dirH, kCodes);
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f);
        EXPECT_NEAR(v.length(), 15.0f, 1e-3f);
    }
}

TEST(MissTest, BallMoreThanOneBeyondAPaddleIsAMiss) {
    struct Case {
        float ball, paddle1, paddle2;
        Miss miss;
    };
    // A ball at 10.5 is 1.5 beyond the paddle at 9 and counts. At 10.0 the distance is exactly 1,
    // which float holds without rounding, so that row pins a strict comparison.
    const Case cases[] = {
        {10.5f, -9, 9, Miss::PADDLE2},  // point for player 1
        {10.0f, -9, 9, Miss::NONE},     // exactly one beyond: not yet
        {-10.5f, -9, 9, Miss::PADDLE1}, // point for player 2
        {-10.0f, -9, 9, Miss::NONE},
        {0, -9, 9, Miss::NONE},
        {12, 13, 9, Miss::PADDLE2},     // both tests would fire: paddle 2 is tested first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ball at " << c.ball);
        EXPECT_EQ(findMiss(c.ball, c.paddle1, c.paddle2), c.miss);
    }
}

TEST(MissTest, BallLeavesPlayBelowTheFloorOrBeyondAWall) {
    const PlayArea area{0, 1, -6.25f, 6.25f};
    struct Case {
        Vector3 ball;
        bool out;
    };
    // The rows put the lower limit between y -0.9 and -1.1, so a ball slightly below zero is still
    // in play. The z rows lie 0.05 outside the last two values of the area.
    const Case cases[] = {
        {Vector3(0, 1, 0), false},     {Vector3(9.5f, 1, 4.75f), false}, {Vector3(0, -0.9f, 0), false},
        {Vector3(11, -1.1f, 0), true}, {Vector3(0, 3, 6.3f), true},     {Vector3(0, 3, -6.3f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ball.x << " " << c.ball.y << " " << c.ball.z);
        EXPECT_EQ(outOfPlay(c.ball, area), c.out);
    }
}

TEST(BoostTest, HitSendsTheBallOnFlatAtHalfTheServeSpeed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Vector3 before;
        bool changed;
        Vector3 after;
    };
    // Half of 15 is 7.5. For (10, 0, -5) the length is 11.180, so x becomes 7.5 * 10 / 11.180 =
    // 6.708. For (3, 4, 0) the length is 5 and x becomes 7.5 * 3 / 5 = 4.5; y is then dropped
    // without scaling back up to 7.5.
    const Case cases[] = {
        {Vector3(10, 0, -5), true, Vector3(6.708f, 0, -3.354f)},
        {Vector3(0, 0, 30), true, Vector3(0, 0, 7.5f)},
        {Vector3(3, 4, 0), true, Vector3(4.5f, 0, 0)}, // direction kept, then flattened
        {Vector3(0, 0, 0), false, Vector3()},          // no direction to keep: no NaN for the physics
        {Vector3(1e-4f, 0, 0), false, Vector3()},
        {Vector3(nan, 0, 0), false, Vector3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.x << " " << c.before.y << " " << c.before.z);
        // A marker value that no case expects as a result: a refused boost must leave the output
        // as the caller had it.
        const Vector3 untouched(7, 7, 7);
        Vector3 v = untouched;
        EXPECT_EQ(boostedVelocity(c.before, 15, v), c.changed);
        const Vector3 expected = c.changed ? c.after : untouched;
        EXPECT_NEAR(v.x, expected.x, 1e-3f);
        EXPECT_NEAR(v.y, expected.y, 1e-3f);
        EXPECT_NEAR(v.z, expected.z, 1e-3f);
    }
}

// The paddle keys on a real keyboard device, driving the paddles' real
// bodies in the game's arena.
class PaddleTest : public testing::Test {
protected:
    // gtest does not run the test body after a fatal failure here, which lets the tests use both
    // paddles without checking them again.
    void SetUp() override {
        mSystem = bodies::odeSystem();
        ASSERT_TRUE(mSystem);
        mArena = bodies::buildArena(*mSystem);
        ASSERT_NE(mArena.paddle1, nullptr);
        ASSERT_NE(mArena.paddle2, nullptr);
    }
    /// One frame as the game runs it: keys, paddles, a physics step.
    void frame(float dt = 1.0f / 60) {
        // The velocities are set before the step, so the step already moves the paddles by this
        // frame's keys. The returned jitter goes into the next call.
        mJitter = updatePaddles(mKeyboard, *mArena.paddle1->getBody(), *mArena.paddle2->getBody(), 300, mJitter);
        mArena.world->step(dt);
    }
    // Declared before the arena built from it, so that on destruction the arena is released first.
    ruzo::SharedPtr<ruzo::physics::IPhysicsSystem> mSystem;
    bodies::ArenaBodies mArena;
    ruzo::input::KeyboardDevice mKeyboard;
    // The sign is flipped before it is used, so starting at -1 makes the first idle frame move by
    // +0.5.
    int mJitter = -1;
};

TEST(PaddleDriveTest, FirstKeyOfAPairWins) {
    // The first argument takes precedence, which is also why W and S held together end at -3.5 in
    // the test of held keys.
    EXPECT_EQ(paddleDrive(true, true), PaddleDrive::NEGATIVE);
    EXPECT_EQ(paddleDrive(true, false), PaddleDrive::NEGATIVE);
    EXPECT_EQ(paddleDrive(false, true), PaddleDrive::POSITIVE);
    EXPECT_EQ(paddleDrive(false, false), PaddleDrive::IDLE);
}

TEST_F(PaddleTest, IdlePaddlesTrembleUpInTheFirstFrameAndDownInTheSecond) {
    // Called directly instead of through frame(), so the velocities are read before a physics step
    // can change them.
    mJitter = updatePaddles(mKeyboard, *mArena.paddle1->getBody(), *mArena.paddle2->getBody(), 300, mJitter);
    EXPECT_EQ(mJitter, 1);
    EXPECT_FLOAT_EQ(mArena.paddle1->getBody()->getLinearVelocity().z, 0.5f);
    EXPECT_FLOAT_EQ(mArena.paddle2->getBody()->getLinearVelocity().z, 0.5f);
    mArena.world->step(1.0f / 60);
    mJitter = updatePaddles(mKeyboard, *mArena.paddle1->getBody(), *mArena.paddle2->getBody(), 300, mJitter);
    EXPECT_EQ(mJitter, -1);
    EXPECT_FLOAT_EQ(mArena.paddle1->getBody()->getLinearVelocity().z, -0.5f);
    EXPECT_FLOAT_EQ(mArena.paddle2->getBody()->getLinearVelocity().z, -0.5f);
}

TEST_F(PaddleTest, HeldKeysPushPaddlesToTheirLimits) {
    struct Case {
        const char* name;
        std::vector<ruzo::input::KeyCode> keys;
        float paddle1Z, paddle2Z; // where each ends, at a limit or near the centre
    };
    using namespace ruzo::input;
    const Case cases[] = {
        {"W", {KC_W}, -3.5f, 0},
        {"S", {KC_S}, 3.5f, 0},
        {"W and S together", {KC_W, KC_S}, -3.5f, 0},
        {"up arrow", {KC_UP}, 0, -3.5f},
        {"down arrow", {KC_DOWN}, 0, 3.5f},
        {"both arrows together", {KC_UP, KC_DOWN}, 0, -3.5f},
        {"S and up arrow", {KC_S, KC_UP}, 3.5f, -3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a fresh arena for each case, since the previous one left its paddles at a limit.
        SetUp();
        // SetUp() does not touch the keyboard or the jitter, so keys held by the previous case
        // would otherwise still drive this one.
        mKeyboard.releaseAll();
        mJitter = -1;
        for (KeyCode key : c.keys) {
            mKeyboard.injectKeyDown(key);
        }
        // 120 frames of 1/60 make two simulated seconds. The limits are checked in each frame
        // because a paddle that overshoots and comes back would pass the checks at the end.
        for (int i = 0; i < 120; ++i) {
            frame();
            ASSERT_GE(mArena.paddle1->getPosition().z, -3.5f - 0.01f);
            ASSERT_LE(mArena.paddle1->getPosition().z, 3.5f + 0.01f);
            ASSERT_GE(mArena.paddle2->getPosition().z, -3.5f - 0.01f);
            ASSERT_LE(mArena.paddle2->getPosition().z, 3.5f + 0.01f);
        }
        // The tolerance leaves room for the trembling of an idle paddle: 0.5 / 60 is about 0.008 a
        // frame, with alternating sign.
        EXPECT_NEAR(mArena.paddle1->getPosition().z, c.paddle1Z, 0.05f);
        EXPECT_NEAR(mArena.paddle2->getPosition().z, c.paddle2Z, 0.05f);
        // The drive acts along z only; contact with a limit must not push a paddle off its line.
        EXPECT_NEAR(mArena.paddle1->getPosition().x, -9.0f, 1e-3f);
        EXPECT_NEAR(mArena.paddle2->getPosition().x, 9.0f, 1e-3f);
    }
}

} // namespace
