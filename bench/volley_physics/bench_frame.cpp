// One frame of the paddle-ball game without rendering, on the game's own
// arena and rules: the keyboard's input update, the boost keys, both
// paddles, the miss and out-of-play checks, the physics step of 1/60 s and
// the pose copy of ball and paddles, with a serve whenever the ball leaves
// play. Beside it the physics step alone on the same arena: the difference
// is what the game's logic costs. A frame at 60 frames a second may take
// 16.7 ms; the goal is that the game's part stays under 5 % of it.
#include "samples/volley_physics/ArenaBodies.h"
#include "samples/volley_physics/Rules.h"

#include "base/math/Math.h"
#include "base/math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;
using namespace volley;

const DirectionCodes kCodes{1, 0, 3, 2};
const float kFrame = 1.0f / 60;

struct Game {
    explicit Game(ruzo::physics::IPhysicsSystem& system) : arena(bodies::buildArena(system)) { serve(); }

    void serve() {
        arena.ball->setPosition(toVector3(kBallPosition));
        const ServeDraw draw = drawServe(drawFromRand, kCodes);
        const Vector3 v = launchVelocity(draw.degrees * ruzo::math::Math::PI / 180, 15, draw.dirV, draw.dirH, kCodes);
        arena.ball->getBody()->setLinearVelocity(Vector3::kZero);
        arena.ball->getBody()->setAngularVelocity(Vector3::kZero);
        arena.ball->getBody()->setLinearVelocity(v);
    }

    void frame(int n) {
        // Input: player 1 holds W for a while, player 2 taps the down arrow.
        keyboard.beginFrame();
        if (n % 120 == 0) {
            keyboard.injectKeyDown(ruzo::input::KC_W);
        } else if (n % 120 == 60) {
            keyboard.injectKeyUp(ruzo::input::KC_W);
        }
        if (n % 20 == 0) {
            keyboard.injectKeyDown(ruzo::input::KC_DOWN);
        } else if (n % 20 == 5) {
            keyboard.injectKeyUp(ruzo::input::KC_DOWN);
        }
        if (keyboard.isKeyDown(ruzo::input::KC_B)) {
            boosting = true;
        } else if (keyboard.isKeyDown(ruzo::input::KC_U)) {
            boosting = false;
        }
        jitter = updatePaddles(keyboard, *arena.paddle1->getBody(), *arena.paddle2->getBody(), 300, jitter);
        const Miss miss = findMiss(ballPosition.x, paddle1Position.x, paddle2Position.x);
        if (miss != Miss::NONE || outOfPlay(ballPosition, PlayArea{0, kBallRadius, -6.25f, 6.25f})) {
            serve();
            ballPosition = arena.ball->getPosition();
        }
        arena.world->step(kFrame);
        ballPosition = arena.ball->getPosition();
        ballOrientation = arena.ball->getOrientation();
        paddle1Position = arena.paddle1->getPosition();
        paddle1Orientation = arena.paddle1->getOrientation();
        paddle2Position = arena.paddle2->getPosition();
        paddle2Orientation = arena.paddle2->getOrientation();
    }

    bodies::ArenaBodies arena;
    ruzo::input::KeyboardDevice keyboard;
    bool boosting = false;
    int jitter = -1;
    Vector3 ballPosition = toVector3(kBallPosition), paddle1Position = toVector3(kPaddle1Position),
            paddle2Position = toVector3(kPaddle2Position);
    Quaternion ballOrientation, paddle1Orientation, paddle2Orientation;
};

void BM_GameFrame(benchmark::State& state) {
    std::srand(1);
    auto system = bodies::odeSystem();
    Game game(*system);
    int n = 0;
    for (auto _ : state) {
        game.frame(n++);
    }
    benchmark::DoNotOptimize(game.ballPosition);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOnly(benchmark::State& state) {
    std::srand(1);
    auto system = bodies::odeSystem();
    Game game(*system);
    int n = 0;
    for (auto _ : state) {
        if (++n % 90 == 0) {
            game.serve(); // keeps the ball in play as the game's serves do
        }
        game.arena.world->step(kFrame);
    }
}
BENCHMARK(BM_PhysicsStepOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
