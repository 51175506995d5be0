// Scalar maths: constants, wrappers, clamps, comparisons, the 2-D triangle
// test, the lookup tables and their lifetime, and the fast approximations.
#include "base/math/Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

namespace {

using ruzo::math::Math;

std::uint32_t bits(float f) {
    std::uint32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// Distance in representable floats between two finite floats of one sign.
std::int64_t ulps(float a, float b) {
    return std::llabs(static_cast<std::int64_t>(bits(a)) - static_cast<std::int64_t>(bits(b)));
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(MathConstants, BitExact) {
    const float pi = static_cast<float>(4.0 * std::atan(1.0));
    EXPECT_EQ(bits(Math::PI), bits(pi));
    EXPECT_EQ(bits(Math::PI), bits(3.14159274f));
    EXPECT_EQ(bits(Math::TWO_PI), bits(6.28318548f));
    EXPECT_EQ(bits(Math::HALF_PI), bits(1.57079637f));
    EXPECT_EQ(bits(Math::fDeg2Rad), bits(0.0174532924f));
    EXPECT_EQ(bits(Math::fRad2Deg), bits(57.2957764f));
    // The derived constants come from the float PI, not from a double pi.
    EXPECT_EQ(bits(Math::fDeg2Rad), bits(pi / 180.0f));
    EXPECT_EQ(bits(Math::fRad2Deg), bits(180.0f / pi));
    EXPECT_EQ(Math::POS_INFINITY, std::numeric_limits<float>::infinity());
    EXPECT_EQ(Math::NEG_INFINITY, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(bits(Math::EPSILON), bits(1e-07f));
    EXPECT_EQ(bits(ruzo::math::detail::kFastPi), bits(4.0f * std::atan(1.0f)));
}

TEST(MathIntegers, Table) {
    const struct {
        int abs, sign;
        int value;
    } ints[] = {{5, -1, -5}, {0, 0, 0}, {7, 1, 7}, {7, -1, -7}, {1, 1, 1}};
    for (const auto& c : ints) {
        EXPECT_EQ(Math::IAbs(c.value), c.abs) << c.value;
        EXPECT_EQ(Math::ISign(c.value), c.sign) << c.value;
    }
    const struct {
        float value;
        int ceil, floor;
    } reals[] = {{1.2f, 2, 1}, {-1.2f, -1, -2}, {0.0f, 0, 0}, {-0.0f, 0, 0}, {3.0f, 3, 3}, {-3.5f, -3, -4}};
    for (const auto& c : reals) {
        EXPECT_EQ(Math::ICeil(c.value), c.ceil) << c.value;
        EXPECT_EQ(Math::IFloor(c.value), c.floor) << c.value;
    }
}

TEST(MathSign, ZeroAndNaNGiveZero) {
    const struct {
        float value, sign;
    } cases[] = {{0.0f, 0.0f}, {-0.0f, 0.0f}, {-3.0f, -1.0f}, {2.5f, 1.0f},
                 {1e-38f, 1.0f}, {-Math::POS_INFINITY, -1.0f}, {kNaN, 0.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(Math::Sign(c.value), c.sign) << c.value;
    }
}

TEST(MathWrappers, AgreeWithTheRunTimeLibrary) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> dist(-50.0f, 50.0f);
    for (int i = 0; i < 2000; ++i) {
        const float x = dist(rng);
        const float p = std::fabs(x) + 0.01f;
        const double dx = x;
        // The float wrappers may differ from the double result rounded to
        // float by the last bit at most.
        EXPECT_LE(ulps(Math::Sqrt(p), static_cast<float>(std::sqrt(double(p)))), 0);
        EXPECT_LE(ulps(Math::InvSqrt(p), static_cast<float>(1.0 / std::sqrt(double(p)))), 1);
        EXPECT_LE(ulps(Math::Log(p), static_cast<float>(std::log(double(p)))), 1);
        EXPECT_LE(ulps(Math::Exp(x / 10), static_cast<float>(std::exp(double(x / 10)))), 1);
        EXPECT_LE(ulps(Math::Pow(p, 1.5f), static_cast<float>(std::pow(double(p), 1.5))), 1);
        EXPECT_NEAR(Math::ATan2(x, p), std::atan2(dx, double(p)), 1e-6);
        EXPECT_NEAR(Math::ATan(x), std::atan(dx), 1e-6);
        EXPECT_NEAR(Math::Sin(x), std::sin(dx), 1e-6);
        EXPECT_NEAR(Math::Cos(x), std::cos(dx), 1e-6);
        EXPECT_EQ(Math::Abs(x), std::fabs(x));
        EXPECT_EQ(Math::Ceil(x), std::ceil(x));
        EXPECT_EQ(Math::Floor(x), std::floor(x));
        EXPECT_EQ(Math::Sqr(x), x * x);
    }
    // Invalid arguments pass the library's NaN and infinities through.
    EXPECT_TRUE(std::isnan(Math::Sqrt(-1.0f)));
    EXPECT_EQ(Math::Log(0.0f), Math::NEG_INFINITY);
}

TEST(MathArcFunctions, ClampOutsideTheDomain) {
    const struct {
        float value, asin, acos;
    } cases[] = {
        {1.0f, Math::HALF_PI, 0.0f},   {-1.0f, -Math::HALF_PI, Math::PI}, {2.0f, Math::HALF_PI, 0.0f},
        {-1.5f, -Math::HALF_PI, Math::PI}, {kNaN, -Math::HALF_PI, Math::PI},
        {Math::POS_INFINITY, Math::HALF_PI, 0.0f}, {0.0f, 0.0f, std::acos(0.0f)},
        {0.5f, std::asin(0.5f), std::acos(0.5f)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math::ASin(c.value), c.asin) << c.value;
        EXPECT_EQ(Math::ACos(c.value), c.acos) << c.value;
    }
}

TEST(MathRealEqual, StrictBounds) {
    const struct {
        float a, b, tolerance;
        bool equal;
    } cases[] = {
        {1.0f, 1.05f, 0.1f, true},
        {1.0f, 1.25f, 0.25f, false}, // the bound itself is not equal
        {1.0f, 0.75f, 0.25f, false},
        {1.0f, 0.76f, 0.25f, true},
        {0.0f, 0.0f, 0.0f, false},   // nothing is strictly inside an empty interval
        {2.0f, 2.0f, 1e-9f, true},
        {-3.0f, -3.1f, 0.2f, true},
        {kNaN, kNaN, 1.0f, false},
        // The bounds are formed in double: 1 + 2^-24 would round to 1 as a
        // float sum and reject b = 1.
        {1.0f, 1.0f, 5.96046448e-08f, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math::RealEqual(c.a, c.b, c.tolerance), c.equal) << c.a << " " << c.b << " " << c.tolerance;
    }
    EXPECT_TRUE(Math::RealEqual(1.0f, 1.0f));
    EXPECT_FALSE(Math::RealEqual(1.0f, 1.001f));
}

TEST(MathPointInTri2D, BothWindingsAndEdges) {
    struct Tri {
        float ax, ay, bx, by, cx, cy;
    };
    const Tri ccw{0, 0, 1, 0, 0, 1};
    const Tri cw{0, 0, 0, 1, 1, 0};
    const struct {
        Tri t;
        float px, py;
        bool inside;
    } cases[] = {
        {ccw, 1.0f / 3, 1.0f / 3, true},   {cw, 1.0f / 3, 1.0f / 3, true},
        {ccw, 0.0f, 0.0f, true},            {cw, 0.0f, 0.0f, false}, // a vertex
        {ccw, 0.5f, 0.0f, true},            {cw, 0.5f, 0.0f, false}, // an edge
        {ccw, 0.6f, 0.6f, false},           {cw, 0.6f, 0.6f, false}, // beyond the hypotenuse
        {ccw, -0.1f, 0.5f, false},          {cw, 0.5f, -0.1f, false},
        {Tri{-2, -1, 3, -1, 0, 4}, 0.0f, 0.0f, true},
        {Tri{-2, -1, 0, 4, 3, -1}, 0.0f, 0.0f, true},
        {Tri{-2, -1, 0, 4, 3, -1}, 10.0f, 10.0f, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math::pointInTri2D(c.px, c.py, c.t.ax, c.t.ay, c.t.bx, c.t.by, c.t.cx, c.t.cy), c.inside)
            << c.px << "," << c.py << " in " << c.t.ax << "," << c.t.ay << " " << c.t.bx << "," << c.t.by << " "
            << c.t.cx << "," << c.t.cy;
    }
}

TEST(MathAngleUnits, ConversionFollowsTheUnit) {
    ASSERT_EQ(Math::getAngleUnit(), Math::kDegree);
    EXPECT_EQ(Math::AngleUnitsToRadians(180.0f), Math::PI);
    EXPECT_EQ(Math::RadiansToAngleUnits(Math::PI), 180.0f * Math::fDeg2Rad * Math::fRad2Deg);
    Math::setAngleUnit(Math::kRadian);
    EXPECT_EQ(Math::getAngleUnit(), Math::kRadian);
    EXPECT_EQ(Math::AngleUnitsToRadians(180.0f), 180.0f);
    EXPECT_EQ(Math::RadiansToAngleUnits(2.0f), 2.0f);
    EXPECT_EQ(Math::DegreesToRadians(90.0f), 90.0f * Math::fDeg2Rad);
    EXPECT_EQ(Math::RadiansToDegrees(1.0f), Math::fRad2Deg);
    {
        // Every constructor goes back to degrees.
        Math tables(16);
        EXPECT_EQ(Math::getAngleUnit(), Math::kDegree);
    }
    Math::setAngleUnit(Math::kDegree);
}

TEST(MathRandom, RunTimeGeneratorInRange) {
    std::srand(77);
    const int first = std::rand();
    std::srand(77);
    EXPECT_EQ(Math::UnitRandom(), static_cast<float>(first) / static_cast<float>(RAND_MAX));
    for (int i = 0; i < 1000; ++i) {
        const float u = Math::UnitRandom();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        const float r = Math::RangeRandom(-3.0f, 5.0f);
        EXPECT_GE(r, -3.0f);
        EXPECT_LE(r, 5.0f);
        const float s = Math::SymmetricRandom();
        EXPECT_GE(s, -1.0f);
        EXPECT_LE(s, 1.0f);
    }
}

// Reaches the protected table lookups.
struct TableProbe : Math {
    using Math::mSinTable;
    using Math::mTanTable;
    using Math::mTrigTableFactor;
    using Math::mTrigTableSize;
    using Math::SinTable;
    using Math::TanTable;
    explicit TableProbe(unsigned int size) : Math(size) {}
};

class MathTables : public ::testing::Test {
protected:
    TableProbe tables{4096};
    static constexpr int kSize = 4096;
    // An angle in the middle of entry i, k whole turns further.
    static float angleOf(int i, int turns) {
        return (static_cast<float>(i) + 0.5f + static_cast<float>(turns * kSize)) /
               TableProbe::mTrigTableFactor;
    }
};

TEST_F(MathTables, Built) {
    EXPECT_EQ(TableProbe::mTrigTableSize, kSize);
    EXPECT_EQ(TableProbe::mTrigTableFactor, static_cast<float>(kSize) / Math::TWO_PI);
    for (int i = 0; i < kSize; i += 97) {
        const float angle = static_cast<float>(i) * Math::TWO_PI / static_cast<float>(kSize);
        EXPECT_EQ(TableProbe::mSinTable[i], std::sin(angle)) << i;
        EXPECT_EQ(TableProbe::mTanTable[i], std::tan(angle)) << i;
    }
}

TEST_F(MathTables, IndicesForSignsAndTurns) {
    EXPECT_EQ(TableProbe::SinTable(0.0f), 0.0f);
    EXPECT_EQ(TableProbe::TanTable(0.0f), 0.0f);
    // A tiny negative angle reads the last entry: the sine just below 2 pi.
    EXPECT_EQ(TableProbe::SinTable(-1e-6f), TableProbe::mSinTable[kSize - 1]);
    EXPECT_LT(TableProbe::SinTable(-1e-6f), 0.0f);
    const struct {
        int entry, turns;
    } cases[] = {{0, 0}, {1, 0}, {1023, 0}, {2048, 0}, {4095, 0}, {7, 1}, {100, 3}, {4095, 2}, {512, 10}};
    for (const auto& c : cases) {
        const float a = angleOf(c.entry, c.turns);
        EXPECT_EQ(TableProbe::SinTable(a), TableProbe::mSinTable[c.entry]) << c.entry << " " << c.turns;
        EXPECT_EQ(TableProbe::TanTable(a), TableProbe::mTanTable[c.entry]) << c.entry << " " << c.turns;
        // Negative angles mirror from the end of the table.
        const int mirrored = kSize - c.entry - 1;
        EXPECT_EQ(TableProbe::SinTable(-a), TableProbe::mSinTable[mirrored]) << c.entry << " " << c.turns;
        EXPECT_EQ(TableProbe::TanTable(-a), TableProbe::mTanTable[mirrored]) << c.entry << " " << c.turns;
    }
    // Angles far beyond the int range still land in the table.
    for (float a : {1e12f, -1e12f, 3e38f, -3e38f, Math::POS_INFINITY, kNaN}) {
        const float s = TableProbe::SinTable(a);
        EXPECT_GE(s, -1.0f) << a;
        EXPECT_LE(s, 1.0f) << a;
    }
}

TEST_F(MathTables, LookupsApproximateTheFunctions) {
    // Each entry holds the value at its lower edge, so a lookup is off by at
    // most the step of one entry (times the slope, at most 1 for sin/cos).
    const double step = 2 * M_PI / kSize;
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> dist(-40.0f, 40.0f);
    for (int i = 0; i < 5000; ++i) {
        const float a = dist(rng);
        EXPECT_NEAR(Math::Sin(a, true), std::sin(double(a)), step + 1e-5) << a;
        EXPECT_NEAR(Math::Cos(a, true), std::cos(double(a)), step + 1e-5) << a;
        const double t = std::tan(double(a));
        if (std::fabs(t) < 2) {
            // Slope of tan is at most 5 where |tan| < 2.
            EXPECT_NEAR(Math::Tan(a, true), t, 5 * step + 1e-5) << a;
        }
    }
}

TEST(MathTableLifetime, CopiesAndSecondObjectsFreeOnce) {
    {
        TableProbe first(64);
        {
            const Math copy(first); // shares the tables
            Math assigned(8);       // replaces them with 8 entries
            assigned = copy;
        }
        // The tables outlive the destroyed objects while one is still alive.
        ASSERT_NE(TableProbe::mSinTable, nullptr);
        EXPECT_EQ(TableProbe::mTrigTableSize, 8);
        EXPECT_EQ(TableProbe::SinTable(Math::HALF_PI), 1.0f);
    }
    EXPECT_EQ(TableProbe::mSinTable, nullptr);
    // Without any Math object a lookup builds default tables on first use.
    EXPECT_NEAR(Math::Sin(1.0f, true), std::sin(1.0), 2 * M_PI / 4096);
    EXPECT_EQ(TableProbe::mTrigTableSize, 4096);
}

TEST(MathFast, Approximations) {
    EXPECT_NEAR(ruzo::math::fastLog(1.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(ruzo::math::fastLog(8.0f), 3 * 0.6931472f, 1e-6f);
    EXPECT_NEAR(ruzo::math::fastInvSqrt(4.0f), 0.5f, 0.5f * 0.02f);
    EXPECT_EQ(ruzo::math::fastAcos(0.0f), ruzo::math::detail::kFastHalfPi);
    EXPECT_EQ(ruzo::math::fastAcos(1.0f), 0.0f);
    EXPECT_EQ(ruzo::math::fastAcos(-1.0f), ruzo::math::detail::kFastPi);
}

TEST(MathFast, ErrorBoundsAcrossDecades) {
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> mantissa(1.0f, 10.0f);
    double worstInvSqrt = 0;
    double worstLog = 0;
    for (int decade = -30; decade <= 30; ++decade) {
        for (int i = 0; i < 200; ++i) {
            const float x = mantissa(rng) * std::pow(10.0f, static_cast<float>(decade));
            if (!std::isnormal(x)) {
                continue;
            }
            const double exactInvSqrt = 1.0 / std::sqrt(double(x));
            worstInvSqrt = std::max(worstInvSqrt, std::fabs(ruzo::math::fastInvSqrt(x) - exactInvSqrt) / exactInvSqrt);
            worstLog = std::max(worstLog, std::fabs(ruzo::math::fastLog(x) - std::log(double(x))));
        }
    }
    // One Newton step from the start value 0x5f400000 stays within about 1.2%.
    EXPECT_LT(worstInvSqrt, 0.013);
    EXPECT_GT(worstInvSqrt, 1e-4); // an approximation, not the exact function
    // The quadratic on the mantissa is within 0.007 of ln (worst near m = 1.2).
    EXPECT_LT(worstLog, 0.007);
    EXPECT_GT(worstLog, 1e-4);

    for (float x = -0.999f; x < 1.0f; x += 0.0123f) {
        EXPECT_NEAR(ruzo::math::fastAcos(x), std::acos(double(x)), 2e-6) << x;
    }
}

} // namespace
