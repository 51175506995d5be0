// Random number generators: an abstract interface, and one implementation
// over the 32-bit Mersenne Twister (MT19937) that always starts from the same
// seed, so every run draws the same sequence. Not for security use.
#pragma once

#include "base/Export.h"

#include <memory>

namespace ruzo {
namespace math {

/// A source of integers and reals in [0, 1]. No data.
template <typename IntType, typename RealType>
class RUZO_BASE_API RandomNumberGenerator {
public:
    virtual ~RandomNumberGenerator() {}
    /// Restarts the sequence of seed.
    virtual void setSeed(IntType seed) = 0;
    /// The seed last given to setSeed.
    virtual IntType getSeed() const = 0;
    /// The same as randReal.
    virtual RealType operator()() = 0;
    virtual IntType randInt() = 0;
    virtual RealType randReal() = 0;
};

extern template class RUZO_BASE_API RandomNumberGenerator<unsigned int, float>;

class MersenneTwister;

/// MT19937: a given seed yields the reference MT19937 sequence. A copy
/// carries its own copy of the state and continues the same sequence.
class RUZO_BASE_API RandomNumberGeneratorMT : public RandomNumberGenerator<unsigned int, float> {
public:
    /// Seeded with 54738.
    RandomNumberGeneratorMT();
    RandomNumberGeneratorMT(const RandomNumberGeneratorMT& other);
    RandomNumberGeneratorMT& operator=(const RandomNumberGeneratorMT& other);
    ~RandomNumberGeneratorMT() override;

    void setSeed(unsigned int seed) override;
    unsigned int getSeed() const override;
    float operator()() override;
    /// The next 32-bit MT19937 output.
    unsigned int randInt() override;
    /// randInt() / 4294967295 (in double, rounded to float): in [0, 1],
    /// both ends included.
    float randReal() override;

    static constexpr unsigned int kDefaultSeed = 54738;

private:
    std::unique_ptr<MersenneTwister> mState;
    unsigned int mSeed;
};

} // namespace math
} // namespace ruzo
