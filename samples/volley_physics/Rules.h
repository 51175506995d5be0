// The rules of the paddle-ball game as plain functions: how a serve is
// drawn and launched, when a ball has passed a paddle or left play, how a
// boosted paddle hit sets the ball's speed and how the paddle keys drive a
// paddle. TheApp calls them every frame; they hold no state of their own,
// so the tests and the benchmark call them as the game does.
//
// Coordinates are the arena's: x along its long side (paddle 1 at -x,
// paddle 2 at +x), y up, z across (the walls at -z and +z). Speeds in world
// units per second, angles in radians unless named degrees.
#pragma once

#include "base/math/Vector3.h"
#include "engine/input/Devices.h"
#include "engine/physics/IBody.h"

#include <functional>

namespace volley {

/// The ball's direction codes (TheApp's mDirRight, mDirLeft, mDirUp,
/// mDirDown): left and right along x, up and down (on the screen) along z.
struct DirectionCodes {
    int right;
    int left;
    int up;
    int down;
};

/// The largest draw: draws are 15-bit numbers, 0 to kDrawMax.
constexpr int kDrawMax = 32767;

/// Supplies the serve's draws, each in 0..kDrawMax.
typedef std::function<int()> Draw;

/// One draw from the C library's generator, rand(), seeded by srand: its
/// top 15 bits. (glibc's rand() gives 31 bits; dividing all of them by
/// kDrawMax would almost always exceed one half.)
int drawFromRand();

/// What a serve drew: the direction codes and the angle from the long axis.
struct ServeDraw {
    int dirV;
    int dirH;
    float degrees;
};

/// Takes three draws in turn, each scaled to r = draw / kDrawMax: down when
/// r <= 0.5 (else up), then left when r <= 0.5 (else right), then
/// 30 + 30 r degrees. So 16383 gives down/left, 16384 up/right, 0 an angle of
/// 30 degrees and 32767 one of 60.
ServeDraw drawServe(const Draw& draw, const DirectionCodes& codes);

/// The serve's velocity: speed at `angle` radians from the x axis in the
/// horizontal plane, x negative for codes.left, z negative for codes.up.
ruzo::math::Vector3 launchVelocity(float angle, float speed, int dirV, int dirH, const DirectionCodes& codes);

/// Which paddle the ball has passed (by more than one unit beyond it), as
/// the game tests it: paddle 2 first.
enum class Miss { NONE, PADDLE2, PADDLE1 };
Miss findMiss(float ballX, float paddle1X, float paddle2X);

/// Where the ball is still in play: above the floor's top (by no more than
/// its radius below it) and between the walls' outer faces.
struct PlayArea {
    float floorTop;
    float ballRadius;
    /// The walls' outer faces along z.
    float lowZ;
    float highZ;
};
/// True when the ball has left the arena another way than past a paddle:
/// fallen below the floor or gone beyond a wall.
bool outOfPlay(const ruzo::math::Vector3& ballPosition, const PlayArea& area);

/// A ball with an x speed below this (units per second) makes no progress
/// towards either paddle ...
constexpr float kStuckSpeed = 0.5f;
/// ... and after this long (seconds) it is served again.
constexpr float kStuckTime = 3.0f;

/// The velocity after a boosted paddle hit: the present direction at half
/// the serve speed, flat (y = 0). False, with `result` untouched, for a
/// velocity too short to have a direction (below 1e-3 units per second).
bool boostedVelocity(const ruzo::math::Vector3& velocity, float serveSpeed, ruzo::math::Vector3& result);

/// How a paddle moves in a frame: pushed towards -z (its first key held,
/// whatever the second), towards +z, or idle.
enum class PaddleDrive { NEGATIVE, POSITIVE, IDLE };
PaddleDrive paddleDrive(bool negativeKeyDown, bool positiveKeyDown);

/// Applies a frame's drive to a paddle's body: a force of `force` along z
/// while pushed; idle, a velocity of 0.5 along z in the sign of `jitter`
/// (+1 or -1, flipped every frame), so a released paddle trembles in place.
void drivePaddle(ruzo::physics::IBody& body, PaddleDrive drive, float force, int jitter);

/// The paddle keys (scan codes): W and S for paddle 1, the up and down
/// arrows for paddle 2; the first of each pair pushes towards -z.
struct PaddleKeys {
    ruzo::input::KeyCode negative;
    ruzo::input::KeyCode positive;
};
constexpr PaddleKeys kPaddle1Keys{ruzo::input::KC_W, ruzo::input::KC_S};
constexpr PaddleKeys kPaddle2Keys{ruzo::input::KC_UP, ruzo::input::KC_DOWN};

/// One frame of both paddles: flips `jitter` and drives each paddle's body
/// from the keys held on `keyboard`. Returns the new jitter, which the idle
/// paddles used (from -1 at the start: +1 in the first frame, -1 in the
/// second).
int updatePaddles(const ruzo::input::KeyboardDevice& keyboard, ruzo::physics::IBody& paddle1,
                  ruzo::physics::IBody& paddle2, float force, int jitter);

} // namespace volley
