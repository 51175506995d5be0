// Scalar layer of the maths library: single-precision constants, float
// wrappers of the C run-time maths functions, the current angle unit and its
// conversions, optional sine/tangent lookup tables, random helpers over
// rand(), a tolerant float comparison and a 2-D point-in-triangle test.
//
// Every member of Math is static. A Math object exists only to own the
// lookup tables: constructing one (re)builds them, and they stay alive until
// the last Math object is gone. Table lookups without any Math object build
// tables of the default size on first use.
//
// The maths classes check their preconditions with assert() (debug builds
// only), not with RUZO_ASSERT.
#pragma once

#include "base/Export.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace ruzo {
namespace math {

class RUZO_BASE_API Math {
public:
    enum AngleUnit { kDegree = 0, kRadian = 1 };

    /// Builds sine and tangent tables of trigTableSize entries each (one
    /// full turn), resets the angle unit to degrees and seeds rand() with
    /// the current time.
    explicit Math(unsigned int trigTableSize = 4096);
    /// Shares the tables of other; they are freed with the last Math object.
    Math(const Math& other);
    ~Math();
    /// No data to assign.
    Math& operator=(const Math&) { return *this; }

    static int IAbs(int iValue) { return iValue < 0 ? -iValue : iValue; }
    static int ICeil(float fValue) { return static_cast<int>(std::ceil(fValue)); }
    static int IFloor(float fValue) { return static_cast<int>(std::floor(fValue)); }
    static int ISign(int iValue) { return iValue > 0 ? 1 : (iValue < 0 ? -1 : 0); }

    static float Abs(float fValue) { return std::fabs(fValue); }
    static float Ceil(float fValue) { return std::ceil(fValue); }
    static float Floor(float fValue) { return std::floor(fValue); }
    static float Exp(float fValue) { return std::exp(fValue); }
    /// Natural logarithm.
    static float Log(float fValue) { return std::log(fValue); }
    static float Sqrt(float fValue) { return std::sqrt(fValue); }
    static float ATan(float fValue) { return std::atan(fValue); }
    static float ATan2(float fY, float fX) { return std::atan2(fY, fX); }
    static float Pow(float fBase, float fExponent) { return std::pow(fBase, fExponent); }
    static float Sqr(float fValue) { return fValue * fValue; }
    /// 1, -1, or 0 for zero and NaN.
    static float Sign(float fValue) {
        return fValue > 0.0f ? 1.0f : (fValue < 0.0f ? -1.0f : 0.0f);
    }
    /// Exact 1 / sqrt(x) (see fastInvSqrt for the approximation).
    static float InvSqrt(float fValue) { return 1.0f / std::sqrt(fValue); }

    /// Arc-cosine clamped to [0, PI]: x <= -1 (or NaN) gives PI, x >= 1 gives 0.
    static float ACos(float fValue) {
        if (!(fValue > -1.0f)) {
            return PI;
        }
        if (fValue >= 1.0f) {
            return 0.0f;
        }
        return std::acos(fValue);
    }
    /// Arc-sine clamped to [-HALF_PI, HALF_PI]: x <= -1 (or NaN) gives
    /// -HALF_PI, x >= 1 gives HALF_PI.
    static float ASin(float fValue) {
        if (!(fValue > -1.0f)) {
            return -HALF_PI;
        }
        if (fValue >= 1.0f) {
            return HALF_PI;
        }
        return std::asin(fValue);
    }

    /// Angles in radians; useTables reads the lookup table (coarse, fast).
    static float Sin(float fRadians, bool useTables = false) {
        return useTables ? SinTable(fRadians) : std::sin(fRadians);
    }
    static float Cos(float fRadians, bool useTables = false) {
        return useTables ? SinTable(fRadians + HALF_PI) : std::cos(fRadians);
    }
    static float Tan(float fRadians, bool useTables = false) {
        return useTables ? TanTable(fRadians) : std::tan(fRadians);
    }

    static void setAngleUnit(AngleUnit unit) { msAngleUnit = unit; }
    static AngleUnit getAngleUnit() { return msAngleUnit; }
    /// Converts a value in the current angle unit to radians.
    static float AngleUnitsToRadians(float fUnits) {
        return msAngleUnit == kDegree ? fUnits * fDeg2Rad : fUnits;
    }
    /// Converts radians to the current angle unit.
    static float RadiansToAngleUnits(float fRadians) {
        return msAngleUnit == kDegree ? fRadians * fRad2Deg : fRadians;
    }
    static float DegreesToRadians(float fDegrees) { return fDegrees * fDeg2Rad; }
    static float RadiansToDegrees(float fRadians) { return fRadians * fRad2Deg; }

    /// rand() / RAND_MAX, in [0, 1]. Seeded only once a Math object exists.
    static float UnitRandom();
    /// In [fLow, fHigh].
    static float RangeRandom(float fLow, float fHigh) { return fLow + UnitRandom() * (fHigh - fLow); }
    /// In [-1, 1].
    static float SymmetricRandom() { return 2.0f * UnitRandom() - 1.0f; }

    /// True when b lies strictly inside (a - tolerance, a + tolerance); the
    /// bounds are formed in double precision.
    static bool RealEqual(float a, float b, float tolerance = std::numeric_limits<float>::epsilon()) {
        const double da = a;
        const double dt = tolerance;
        return b < da + dt && b > da - dt;
    }

    /// Whether (px, py) lies in the triangle a, b, c of either winding. A
    /// point on an edge counts as inside for a counter-clockwise triangle
    /// (y up) and as outside for a clockwise one.
    static bool pointInTri2D(float px, float py, float ax, float ay, float bx, float by, float cx, float cy);

    static const float PI;
    static const float TWO_PI;
    static const float HALF_PI;
    static const float fDeg2Rad;
    static const float fRad2Deg;
    static const float POS_INFINITY;
    static const float NEG_INFINITY;
    static constexpr float EPSILON = 1e-07f;

protected:
    /// Value at the lower edge of the table entry that holds the angle
    /// (radians, any sign, any number of turns).
    static float SinTable(float fRadians);
    static float TanTable(float fRadians);
    /// Fills both tables for the current size.
    static void buildTrigTables();

    static AngleUnit msAngleUnit;
    static int mTrigTableSize;
    static float mTrigTableFactor;
    static float* mSinTable;
    static float* mTanTable;
};

namespace detail {
// The maths header's own pi and half pi (4 * atan(1) in single precision),
// so that fastAcos needs no exported data.
constexpr float kFastPi = 3.14159265358979323846f;
constexpr float kFastHalfPi = 0.5f * kFastPi;

inline std::uint32_t floatBits(float f) {
    std::uint32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

inline float bitsFloat(std::uint32_t i) {
    float f;
    std::memcpy(&f, &i, sizeof f);
    return f;
}
} // namespace detail

/// Arc-cosine as atan(-x / sqrt(1 - x^2)) + pi/2; 0 at x = 1, pi at x = -1.
inline float fastAcos(float x) {
    return std::atan(-x / std::sqrt(1.0f - x * x)) + detail::kFastHalfPi;
}

/// Approximate 1 / sqrt(x) for positive finite x: one Newton step from the
/// bit-level start value 0x5f400000.
inline float fastInvSqrt(float x) {
    const std::uint32_t i = 0x5f400000u - (detail::floatBits(x) >> 1);
    const float y = detail::bitsFloat(i);
    return y * (1.5f - (0.5f * x) * y * y);
}

/// Approximate natural logarithm for positive normal x, through log2 with a
/// quadratic on the mantissa (exact at powers of two).
inline float fastLog(float x) {
    const std::uint32_t bits = detail::floatBits(x);
    const std::int32_t signedBits = static_cast<std::int32_t>(bits);
    const int exponent = ((signedBits >> 23) & 255) - 128;
    const float m = detail::bitsFloat((bits & 0x807fffffu) + 0x3f800000u);
    const float log2 = ((-1.0f / 3.0f) * m + 2.0f) * m - 2.0f / 3.0f;
    return (log2 + static_cast<float>(exponent)) * 0.69314718f;
}

} // namespace math
} // namespace ruzo
