// What the physics demo spawns, drawn from a random number generator, and
// which pairs it lets go, apart from the scene and the physics world.
#pragma once

#include "base/math/RandomNumberGenerator.h"
#include "base/math/Vector3.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>

namespace ruzo {
namespace physics_demo {

/// Seconds between two pairs.
const float kSpawnInterval = 1.5f;
/// The smallest edge (box) or radius (sphere), so that a draw of 0 still
/// makes a shape the physics module accepts.
const float kMinSize = 0.1f;
/// Pairs kept at most; the oldest goes when a new one would pass it.
const std::size_t kMaxPairs = 30;
/// A pair with a body lower than this has fallen off the ground for good.
const float kFallenBelow = -50.0f;

/// The first body of a pair: a box or a sphere, with the partner sphere of
/// radius 1 five units further toward -x.
struct PairDraw {
    math::Vector3 position;
    bool isBox = false;
    /// Box: the dimensions drawn; the box mesh of edge 1 is scaled by twice
    /// them, and the body gets those full edge lengths too.
    math::Vector3 dimensions;
    /// Sphere: the radius.
    float radius = 0.0f;
};

/// Draws a pair, every draw from `rng` in this order: the position's z,
/// its x, the shape, then the box's two sizes or the sphere's radius.
inline PairDraw drawPair(math::RandomNumberGenerator<unsigned int, float>& rng) {
    PairDraw d;
    const float first = rng.randReal();
    const float second = rng.randReal();
    d.position = math::Vector3(-5, 0, 0) + math::Vector3(0.5f * second, 10, 0.5f * first);
    d.isBox = rng.randReal() < 0.5f;
    if (d.isBox) {
        const float rA = rng.randReal();
        const float rB = rng.randReal();
        d.dimensions = math::Vector3(std::max(3 * rB, kMinSize), 1, std::max(2 * rA, kMinSize));
    } else {
        d.radius = std::max(2 * rng.randReal(), kMinSize);
    }
    return d;
}

/// Drops the pairs whose lowest body (`lowest(pair)`, a height) is below
/// kFallenBelow, then the oldest (the front) while more than `maxPairs`
/// remain. Dropping a pair is erasing it from the deque.
template <class Pair>
void prunePairs(std::deque<Pair>& pairs, std::size_t maxPairs, const std::function<float(const Pair&)>& lowest) {
    pairs.erase(std::remove_if(pairs.begin(), pairs.end(),
                               [&lowest](const Pair& p) { return lowest(p) < kFallenBelow; }),
                pairs.end());
    while (pairs.size() > maxPairs) {
        pairs.pop_front();
    }
}

} // namespace physics_demo
} // namespace ruzo
