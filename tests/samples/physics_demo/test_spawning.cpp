// What the physics demo spawns and which pairs it lets go: the draws in
// their order, sizes kept above zero, the fixed sequence, and the pruning.
#include "samples/physics_demo/Spawning.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

using namespace ruzo::physics_demo;
using ruzo::math::Vector3;

namespace {

/// Hands out the given draws in order.
class Draws : public ruzo::math::RandomNumberGenerator<unsigned int, float> {
public:
    // The list must hold every draw the code under test will make: at() throws std::out_of_range
    // on one too many, which fails the test instead of inventing a value.
    explicit Draws(std::vector<float> values) : mValues(std::move(values)) {}
    void setSeed(unsigned int) override {}
    unsigned int getSeed() const override { return 0; }
    // Goes through randReal, so both ways of drawing a real number consume the same list and are
    // counted by used().
    float operator()() override { return randReal(); }
    unsigned int randInt() override { return 0; }
    float randReal() override { return mValues.at(mNext++); }
    std::size_t used() const { return mNext; }

private:
    std::vector<float> mValues;
    std::size_t mNext = 0;
};

// Dimensions count only for a box and the radius only for a sphere; the other is filler and is not
// compared.
struct DrawCase {
    const char* name;
    std::vector<float> draws; // z, x, shape, then sizes
    bool isBox;
    Vector3 position;
    Vector3 dimensions;
    float radius;
};

// A position draw is halved, then x is moved by -5: 0.5 gives z 0.25 and x -4.75. For a box the
// first size draw is doubled into z and the second tripled into x, so 0.25 and 0.5 give 0.5 and
// 1.5. A radius draw is doubled. Shape draws below 0.5 make a box, and kMinSize replaces sizes of
// zero.
const DrawCase kDrawCases[] = {
    {"largest box", {1, 1, 0.2f, 1, 1}, true, Vector3(-4.5f, 10, 0.5f), Vector3(3, 1, 2), 0},
    {"box sizes: the first size drawn goes along z", {0, 0, 0.49f, 0.25f, 0.5f}, true, Vector3(-5, 10, 0),
     Vector3(1.5f, 1, 0.5f), 0},
    {"draws of 0 make the smallest box", {0, 0, 0, 0, 0}, true, Vector3(-5, 10, 0), Vector3(kMinSize, 1, kMinSize), 0},
    {"a shape draw of 0.5 makes a sphere", {0.5f, 0.5f, 0.5f, 0.75f}, false, Vector3(-4.75f, 10, 0.25f), Vector3(), 1.5f},
    {"a radius draw of 0 makes the smallest sphere", {0, 0, 1, 0}, false, Vector3(-5, 10, 0), Vector3(), kMinSize},
};

TEST(PhysicsDemoSpawning, DrawsInOrderWithSizesAboveZero) {
    for (const DrawCase& c : kDrawCases) {
        SCOPED_TRACE(c.name);
        Draws draws(c.draws);
        const PairDraw d = drawPair(draws);
        // Catches draws left over: a box takes five and a sphere four. A change in that number
        // would shift every later pair of the sequence.
        EXPECT_EQ(draws.used(), c.draws.size());
        EXPECT_EQ(d.isBox, c.isBox);
        EXPECT_NEAR(d.position.x, c.position.x, 1e-6f);
        EXPECT_NEAR(d.position.y, c.position.y, 1e-6f);
        EXPECT_NEAR(d.position.z, c.position.z, 1e-6f);
        if (c.isBox) {
            EXPECT_NEAR(d.dimensions.x, c.dimensions.x, 1e-6f);
            EXPECT_NEAR(d.dimensions.y, c.dimensions.y, 1e-6f);
            EXPECT_NEAR(d.dimensions.z, c.dimensions.z, 1e-6f);
        } else {
            EXPECT_NEAR(d.radius, c.radius, 1e-6f);
        }
    }
}

TEST(PhysicsDemoSpawning, EveryRunDropsTheSameSequence) {
    // Both generators are left at their default seed, so they must yield the same numbers. Each
    // pair comes from the same arithmetic on both sides, which is why the comparisons are exact.
    ruzo::math::RandomNumberGeneratorMT a, b;
    int boxes = 0;
    for (int i = 0; i < 50; ++i) {
        const PairDraw x = drawPair(a), y = drawPair(b);
        EXPECT_EQ(x.isBox, y.isBox);
        EXPECT_EQ(x.position, y.position);
        EXPECT_EQ(x.dimensions, y.dimensions);
        EXPECT_EQ(x.radius, y.radius);
        EXPECT_GE(x.position.x, -5.0f);
        EXPECT_LE(x.position.x, -4.5f);
        EXPECT_GE(x.position.z, 0.0f);
        EXPECT_LE(x.position.z, 0.5f);
        EXPECT_GE(x.isBox ? std::min(x.dimensions.x, x.dimensions.z) : x.radius, kMinSize);
        boxes += x.isBox ? 1 : 0;
    }
    // Both shapes come up.
    EXPECT_GT(boxes, 0);
    EXPECT_LT(boxes, 50);
}

TEST(PhysicsDemoSpawning, FallenPairsAndTheOldestGo) {
    struct Pair {
        int id;
        float lowest;
    };
    auto lowest = [](const Pair& p) { return p.lowest; };
    std::deque<Pair> pairs;
    for (int i = 0; i < 6; ++i) {
        pairs.push_back({i, (i == 1 || i == 4) ? kFallenBelow - 1 : 0.5f});
    }
    // The bound of 10 is above the six pairs, so only the height test removes here: ids 1 and 4 go
    // from the middle and the rest keep their order.
    prunePairs<Pair>(pairs, 10, lowest);
    std::vector<int> ids;
    for (const Pair& p : pairs) {
        ids.push_back(p.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 3, 5}));
    // Just above the line stays; past the bound the oldest go.
    pairs.push_back({6, kFallenBelow + 0.1f});
    // Five pairs, 0, 2, 3, 5 and 6, meet a bound of 3. New pairs are pushed at the back, so the
    // two oldest, 0 and 2, go from the front.
    prunePairs<Pair>(pairs, 3, lowest);
    ids.clear();
    for (const Pair& p : pairs) {
        ids.push_back(p.id);
    }
    EXPECT_EQ(ids, (std::vector<int>{3, 5, 6}));
}

} // namespace
