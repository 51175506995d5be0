// The arena of the paddle-ball game on the physics side: its constants, its
// two materials, and the functions that make its actors and the paddles'
// slider joints. TheApp pairs each actor with the scene node that shows it;
// the tests and the benchmark build the same bodies without graphics.
//
// Layout: the floor is 20 long (x) and 12 deep (z) with its top at y = 0;
// the side walls lie along it at z = -6 and +6; paddle 1 stands at x = -9,
// paddle 2 at x = +9, each sliding along z within +-3.5; the ball (radius
// 1) is served from (0, 1, 0).
#pragma once

#include "base/math/Vector3.h"
#include "engine/physics/IActor.h"
#include "engine/physics/IJoint.h"
#include "engine/physics/IMaterial.h"
#include "engine/physics/IShape.h"
#include "engine/physics/IWorld.h"

#include <cstdint>

namespace volley {

/// A start position in whole world units.
struct Int3 {
    std::int32_t x, y, z;
};
inline ruzo::math::Vector3 toVector3(const Int3& p) {
    return ruzo::math::Vector3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

constexpr Int3 kPaddle1Position{-9, 1, 0};
constexpr Int3 kPaddle2Position{9, 1, 0};
/// Box dimensions of a paddle (full edge lengths).
const ruzo::math::Vector3 kPaddleSize(1.5f, 2.0f, 4.0f);
constexpr float kPaddleMass = 20.0f;
constexpr Int3 kBallPosition{0, 1, 0};
constexpr float kBallRadius = 1.0f;
constexpr float kBallMass = 1.0f;
constexpr Int3 kFloorPosition{0, 0, 0};
/// Arena width (x), height, depth (z).
const ruzo::math::Vector3 kFloorSize(20.0f, 1.0f, 12.0f);
/// The walls' thickness (z) and height.
constexpr float kWallThickness = 0.5f;
constexpr float kWallHeight = 1.0f;

const char* const kBallMaterial = "ball_material";
const char* const kWallMaterial = "wall_material";
/// The five values of both materials: friction, bounce, bounce velocity,
/// soft error reduction, slip (engine/physics/IMaterial.h).
inline ruzo::physics::IMaterial::Desc gameMaterialDesc() {
    return ruzo::physics::IMaterial::Desc(0.2f, 1.0f, 0.8f, 0.2f, 0.2f);
}

/// The game's world redefines its default material, the one of shapes
/// without a material name such as the floor's: a smooth floor (friction
/// 0.25, which multiplies with the ball's 0.2), so that a served ball glides
/// across the arena at close to its serve speed instead of being braked
/// into rolling (engine/physics/IMaterial.h). The other values are the
/// physics module's defaults.
inline ruzo::physics::IMaterial::Desc floorMaterialDesc() {
    return ruzo::physics::IMaterial::Desc(0.25f, 0.0f, 0.0f, 0.2f, 0.0f);
}

/// The materials a world of the game holds.
struct Materials {
    ruzo::physics::IMaterial* ball;
    ruzo::physics::IMaterial* wall;
};
/// Makes "ball_material" and "wall_material" (checked with debug-level
/// assertions) and redefines the default material with floorMaterialDesc.
Materials createMaterials(ruzo::physics::IWorld& world);

/// A new actor of `type` with one shape of `shape` at `position`; a dynamic
/// actor's body gets `mass`. Raises the game's assertions when the world
/// makes no actor or the actor does not hold exactly one shape.
ruzo::physics::IActor* createActor(ruzo::physics::IWorld& world, ruzo::physics::ActorType type,
                                   const ruzo::physics::IShape::Desc& shape, const ruzo::math::Vector3& position,
                                   float mass);

/// The z travel of a paddle of depth `paddleDepth` on a floor centred at
/// `floorZ` of depth `floorDepth`: half a unit short of each wall's centre.
ruzo::physics::IJoint::Limits paddleLimits(float floorZ, float floorDepth, float paddleDepth);

/// Joins a paddle to the static world with a slider along z limited to
/// `limits`. The joint is checked with an error-level assertion: a paddle
/// without it would fall over and leave the arena.
ruzo::physics::IJoint* createPaddleSlider(ruzo::physics::IWorld& world, ruzo::physics::IActor* paddle,
                                          const ruzo::physics::IJoint::Limits& limits);

/// The static floor box (full height 2 below the arena position, so its top
/// is at the position's y), with the default material. Its shape count is
/// checked at warning level; the actor is returned for tests only.
ruzo::physics::IActor* createFloorActor(ruzo::physics::IWorld& world, const ruzo::math::Vector3& floorPosition,
                                        const ruzo::math::Vector3& floorSize);

/// The centre of wall `side` (-1 the far wall at -z, +1 the near one) and
/// the dimensions shared by both walls.
ruzo::math::Vector3 wallPosition(const ruzo::math::Vector3& floorPosition, const ruzo::math::Vector3& floorSize,
                                 int side);
ruzo::math::Vector3 wallSize(const ruzo::math::Vector3& floorSize);

} // namespace volley
