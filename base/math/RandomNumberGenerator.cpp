#include "base/math/RandomNumberGenerator.h"

#include <cstdint>

namespace ruzo {
namespace math {

template class RandomNumberGenerator<unsigned int, float>;

/// The MT19937 state: 624 words, generated a block at a time.
class MersenneTwister {
public:
    explicit MersenneTwister(std::uint32_t seed) { this->seed(seed); }

    void seed(std::uint32_t s) {
        mWords[0] = s;
        for (std::uint32_t i = 1; i < kN; ++i) {
            mWords[i] = 1812433253u * (mWords[i - 1] ^ (mWords[i - 1] >> 30)) + i;
        }
        reload();
    }

    std::uint32_t next() {
        if (mLeft == 0) {
            reload();
        }
        --mLeft;
        std::uint32_t y = mWords[mNext++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        return y ^ (y >> 18);
    }

private:
    static constexpr std::uint32_t kN = 624;
    static constexpr std::uint32_t kM = 397;

    // The high bit of u with the low bits of v, shifted, and the twist matrix
    // applied when the low bit of v is set.
    static std::uint32_t twist(std::uint32_t m, std::uint32_t u, std::uint32_t v) {
        const std::uint32_t mixed = (u & 0x80000000u) | (v & 0x7fffffffu);
        return m ^ (mixed >> 1) ^ ((0u - (v & 1u)) & 0x9908b0dfu);
    }

    void reload() {
        std::uint32_t i = 0;
        for (; i < kN - kM; ++i) {
            mWords[i] = twist(mWords[i + kM], mWords[i], mWords[i + 1]);
        }
        for (; i < kN - 1; ++i) {
            mWords[i] = twist(mWords[i + kM - kN], mWords[i], mWords[i + 1]);
        }
        mWords[kN - 1] = twist(mWords[kM - 1], mWords[kN - 1], mWords[0]);
        mLeft = kN;
        mNext = 0;
    }

    std::uint32_t mWords[kN];
    std::uint32_t mLeft = 0; // words of the current block not yet drawn
    std::uint32_t mNext = 0; // index of the next word
};

RandomNumberGeneratorMT::RandomNumberGeneratorMT()
    : mState(new MersenneTwister(kDefaultSeed)), mSeed(kDefaultSeed) {}

RandomNumberGeneratorMT::RandomNumberGeneratorMT(const RandomNumberGeneratorMT& other)
    : RandomNumberGenerator(other), mState(new MersenneTwister(*other.mState)), mSeed(other.mSeed) {}

RandomNumberGeneratorMT& RandomNumberGeneratorMT::operator=(const RandomNumberGeneratorMT& other) {
    *mState = *other.mState;
    mSeed = other.mSeed;
    return *this;
}

RandomNumberGeneratorMT::~RandomNumberGeneratorMT() = default;

void RandomNumberGeneratorMT::setSeed(unsigned int seed) {
    mSeed = seed;
    mState->seed(seed);
}

unsigned int RandomNumberGeneratorMT::getSeed() const { return mSeed; }

float RandomNumberGeneratorMT::operator()() { return RandomNumberGeneratorMT::randReal(); }

unsigned int RandomNumberGeneratorMT::randInt() { return mState->next(); }

float RandomNumberGeneratorMT::randReal() {
    return static_cast<float>(static_cast<double>(mState->next()) * (1.0 / 4294967295.0));
}

} // namespace math
} // namespace ruzo
