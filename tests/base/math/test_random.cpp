// RandomNumberGeneratorMT: the reference values, re-seeding, copies, and the
// sequence against std::mt19937 for several seeds.
#include "base/math/RandomNumberGenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using ruzo::math::RandomNumberGenerator;
using ruzo::math::RandomNumberGeneratorMT;

TEST(RandomMT, ReferenceValues) {
    RandomNumberGeneratorMT rng;
    EXPECT_EQ(rng.getSeed(), 54738u);
    EXPECT_EQ(rng.randInt(), 1882119836u);
    EXPECT_EQ(rng.randInt(), 2984828313u);
    EXPECT_EQ(rng.randInt(), 266345718u);

    // randReal scales the same words that randInt returns: the first integer above, 1882119836,
    // divided by 4294967295 gives 0.43821517.
    RandomNumberGeneratorMT fresh;
    EXPECT_EQ(fresh.randReal(), 0.43821517f);
    // Setting the default seed again must rewind the sequence, so the call operator repeats the
    // first real.
    fresh.setSeed(54738);
    EXPECT_EQ(fresh(), 0.43821517f);

    rng.setSeed(5489);
    EXPECT_EQ(rng.getSeed(), 5489u);
    EXPECT_EQ(rng.randInt(), 3499211612u);
}

TEST(RandomMT, RealsCoverTheClosedUnitInterval) {
    RandomNumberGeneratorMT rng;
    double sum = 0;
    for (int i = 0; i < 10000; ++i) {
        const float r = rng.randReal();
        ASSERT_GE(r, 0.0f);
        // The upper bound is inclusive because the largest word, 4294967295, scales to exactly 1.
        ASSERT_LE(r, 1.0f);
        sum += r;
    }
    // The mean of 10,000 uniform draws has a standard error near 0.003, so 0.02 leaves wide room,
    // and the fixed seed makes the sum repeatable.
    EXPECT_NEAR(sum / 10000, 0.5, 0.02);
}

TEST(RandomMT, MatchesStdMt19937) {
    for (unsigned int seed : {0u, 1u, 5489u, 54738u, 19650218u, 0xffffffffu}) {
        RandomNumberGeneratorMT ours;
        ours.setSeed(seed);
        std::mt19937 reference(seed);
        // 10,000 draws cross many block boundaries (a block is 624 words).
        for (int i = 0; i < 10000; ++i) {
            // One reference word is taken for each draw of ours, so alternating integers and reals
            // also checks that either kind uses up exactly one word.
            const unsigned int expected = reference();
            if (i % 2 == 0) {
                ASSERT_EQ(ours.randInt(), expected) << "seed " << seed << " draw " << i;
            } else {
                // The product is formed in double and narrowed once; scaling in float could round
                // differently and break the exact comparison.
                ASSERT_EQ(ours.randReal(), static_cast<float>(expected * (1.0 / 4294967295.0)))
                    << "seed " << seed << " draw " << i;
            }
        }
    }
}

TEST(RandomMT, ReseedRestartsAndBlocksContinue) {
    RandomNumberGeneratorMT rng;
    rng.setSeed(42);
    std::vector<unsigned int> first;
    // 700 draws stop 76 words into the second block, so setting the seed again must also drop the
    // words left in that block.
    for (int i = 0; i < 700; ++i) {
        first.push_back(rng.randInt());
    }
    rng.setSeed(42);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(rng.randInt(), first[i]) << i;
    }
    std::mt19937 reference(42);
    reference.discard(624);
    EXPECT_EQ(first[624], reference()); // the 625th draw, from the second block
}

TEST(RandomMT, CopiesOwnTheirState) {
    std::unique_ptr<RandomNumberGeneratorMT> original(new RandomNumberGeneratorMT);
    // 1000 draws leave the original partway through its second block, so a copy has to carry the
    // read position as well as the words.
    for (int i = 0; i < 1000; ++i) {
        original->randInt();
    }
    RandomNumberGeneratorMT copy(*original);
    RandomNumberGeneratorMT assigned;
    assigned = *original;
    EXPECT_EQ(copy.getSeed(), 54738u);
    std::vector<unsigned int> expected;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(original->randInt());
    }
    original.reset(); // the copies do not share its state
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(copy.randInt(), expected[i]);
        EXPECT_EQ(assigned.randInt(), expected[i]);
    }
}

TEST(RandomMT, UsableThroughTheInterface) {
    std::unique_ptr<RandomNumberGenerator<unsigned int, float>> rng(new RandomNumberGeneratorMT);
    rng->setSeed(7);
    std::mt19937 reference(7);
    EXPECT_EQ(rng->randInt(), reference());
    EXPECT_EQ(rng->getSeed(), 7u);
    const float r = (*rng)();
    EXPECT_EQ(r, static_cast<float>(reference() * (1.0 / 4294967295.0)));
}

} // namespace
