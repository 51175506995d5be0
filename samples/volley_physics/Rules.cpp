/*
 * Turns random draws, positions and key states into the decisions of the game. A serve flows from
 * drawServe, which picks directions and an angle in degrees, to launchVelocity, which wants that
 * angle in radians. findMiss and outOfPlay judge where the ball is, and updatePaddles passes held
 * keys through paddleDrive to drivePaddle. The only thing carried from frame to frame is the
 * jitter sign, which the caller keeps.
 */
#include "Rules.h"

#include <cmath>
#include <cstdlib>

namespace volley {

using ruzo::math::Vector3;

int drawFromRand() {
    // RAND_MAX is 2^31 - 1 with glibc and at least 2^15 - 1 anywhere: the
    // top 15 bits of the generator's range are the even spread we want.
    static_assert(RAND_MAX >= kDrawMax, "rand() gives fewer than 15 bits");
    unsigned int bits = 0;
    // Counts the low bits to drop. For a RAND_MAX of 2^31 - 1 the loop ends at 32767 with bits =
    // 16; for 32767 it never runs and the draw is used whole.
    for (unsigned long range = RAND_MAX; range > static_cast<unsigned long>(kDrawMax); range >>= 1) {
        ++bits;
    }
    return static_cast<int>(static_cast<unsigned int>(std::rand()) >> bits);
}

namespace {
float scaled(int draw) { return static_cast<float>(draw) / static_cast<float>(kDrawMax); }
} // namespace

ServeDraw drawServe(const Draw& draw, const DirectionCodes& codes) {
    ServeDraw serve;
    serve.dirV = scaled(draw()) <= 0.5f ? codes.down : codes.up;
    serve.dirH = scaled(draw()) <= 0.5f ? codes.left : codes.right;
    serve.degrees = 30.0f + (60.0f - 30.0f) * scaled(draw());
    return serve;
}

Vector3 launchVelocity(float angle, float speed, int dirV, int dirH, const DirectionCodes& codes) {
    float z = std::sin(angle) * speed;
    float x = std::cos(angle) * speed;
    // The sine and cosine are both positive for serves of 30 to 60 degrees, so the codes alone set
    // the signs. At 30 degrees and speed 10, up and left give (-8.66, 0, -5).
    if (dirV == codes.up) {
        z = -z;
    }
    if (dirH == codes.left) {
        x = -x;
    }
    return Vector3(x, 0, z);
}

Miss findMiss(float ballX, float paddle1X, float paddle2X) {
    // With paddle 2 at x = 9, a ball at 10.5 gives -1.5 and counts as a miss; at exactly 10 the
    // result is -1 and play goes on.
    if (paddle2X - ballX < -1) {
        return Miss::PADDLE2;
    }
    if (ballX - paddle1X < -1) {
        return Miss::PADDLE1;
    }
    return Miss::NONE;
}

bool outOfPlay(const Vector3& ballPosition, const PlayArea& area) {
    return ballPosition.y < area.floorTop - area.ballRadius || ballPosition.z < area.lowZ ||
           ballPosition.z > area.highZ;
}

bool boostedVelocity(const Vector3& velocity, float serveSpeed, Vector3& result) {
    const float length = velocity.length();
    // Written as a negation so that a NaN length is refused too, before the division.
    if (!(length >= 1e-3f)) {
        return false;
    }
    result = velocity / length * (serveSpeed / 2);
    result.y = 0;
    return true;
}

PaddleDrive paddleDrive(bool negativeKeyDown, bool positiveKeyDown) {
    if (negativeKeyDown) {
        return PaddleDrive::NEGATIVE;
    }
    return positiveKeyDown ? PaddleDrive::POSITIVE : PaddleDrive::IDLE;
}

void drivePaddle(ruzo::physics::IBody& body, PaddleDrive drive, float force, int jitter) {
    switch (drive) {
    case PaddleDrive::NEGATIVE:
        body.addForce(Vector3(0, 0, -force));
        break;
    case PaddleDrive::POSITIVE:
        body.addForce(Vector3(0, 0, force));
        break;
    case PaddleDrive::IDLE:
        // Overwrites the velocity, so a released paddle loses its momentum at once instead of
        // gliding on.
        body.setLinearVelocity(Vector3(0, 0, static_cast<float>(jitter) * 0.5f));
        break;
    }
}

int updatePaddles(const ruzo::input::KeyboardDevice& keyboard, ruzo::physics::IBody& paddle1,
                  ruzo::physics::IBody& paddle2, float force, int jitter) {
    // Flipped once for both paddles, so they tremble in step. The caller must store the returned
    // value, or idle paddles would be pushed the same way every frame.
    jitter = -jitter;
    drivePaddle(paddle1, paddleDrive(keyboard.isKeyDown(kPaddle1Keys.negative), keyboard.isKeyDown(kPaddle1Keys.positive)),
                force, jitter);
    drivePaddle(paddle2, paddleDrive(keyboard.isKeyDown(kPaddle2Keys.negative), keyboard.isKeyDown(kPaddle2Keys.positive)),
                force, jitter);
    return jitter;
}

} // namespace volley
