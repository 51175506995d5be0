// The game's arena on the physics side only, as the tests and the benchmark
// use it without a display: built with the game's own functions and
// constants (floor, walls, the two paddles on their sliders and the ball,
// in a world with the game's gravity and materials) in the game's order.
#pragma once

#include "Arena.h"

#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"

#include <memory>

namespace volley {
namespace bodies {

struct ArenaBodies {
    ruzo::SharedPtr<ruzo::physics::IWorld> world;
    ruzo::physics::IActor* floor = nullptr;
    ruzo::physics::IActor* wall1 = nullptr;
    ruzo::physics::IActor* wall2 = nullptr;
    ruzo::physics::IActor* paddle1 = nullptr;
    ruzo::physics::IActor* paddle2 = nullptr;
    ruzo::physics::IActor* ball = nullptr;
};

/// Loads "physicsOde" once per process, as the game does.
inline ruzo::SharedPtr<ruzo::physics::IPhysicsSystem> odeSystem() {
    static std::shared_ptr<ruzo::base::Library> library = std::make_shared<ruzo::base::Library>("physicsOde");
    return ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
}

/// What to build: the game's arena, or a longer floor and walls (to follow
/// a ball for longer than it takes to cross the game's arena), with or
/// without the paddles.
struct ArenaOptions {
    ruzo::math::Vector3 floorSize = kFloorSize;
    bool paddles = true;
};

inline ArenaBodies buildArena(ruzo::physics::IPhysicsSystem& system, const ArenaOptions& options = ArenaOptions()) {
    using namespace ruzo::physics;
    using ruzo::math::Vector3;
    ArenaBodies a;
    a.world = system.createWorld();
    a.world->setGlobalGravity(Vector3(0, -9.81f, 0));
    createMaterials(*a.world);
    const IJoint::Limits limits = paddleLimits(toVector3(kFloorPosition).z, options.floorSize.z, kPaddleSize.z);
    if (options.paddles) {
    a.paddle1 = createActor(*a.world, AT_DYNAMIC, IShape::BoxDesc(kPaddleSize, kWallMaterial),
                            toVector3(kPaddle1Position), kPaddleMass);
    createPaddleSlider(*a.world, a.paddle1, limits);
    a.paddle2 = createActor(*a.world, AT_DYNAMIC, IShape::BoxDesc(kPaddleSize, kWallMaterial),
                            toVector3(kPaddle2Position), kPaddleMass);
    createPaddleSlider(*a.world, a.paddle2, limits);
    }
    a.ball = createActor(*a.world, AT_DYNAMIC, IShape::SphereDesc(kBallRadius, kBallMaterial),
                         toVector3(kBallPosition), kBallMass);
    const ruzo::math::Vector3 floorSize = options.floorSize;
    a.floor = createFloorActor(*a.world, toVector3(kFloorPosition), floorSize);
    a.wall1 = createActor(*a.world, AT_STATIC, IShape::BoxDesc(wallSize(floorSize), kWallMaterial),
                          wallPosition(toVector3(kFloorPosition), floorSize, -1), 0);
    a.wall2 = createActor(*a.world, AT_STATIC, IShape::BoxDesc(wallSize(floorSize), kWallMaterial),
                          wallPosition(toVector3(kFloorPosition), floorSize, +1), 0);
    return a;
}

} // namespace bodies
} // namespace volley
