// Color: an RGBA colour of four contiguous floats r, g, b, a, with the
// arithmetic of a 4-vector. Channels are never clamped: values below 0 or
// above 1 pass through every operation.
#pragma once

#include "base/Export.h"
#include "base/math/Math.h"

#include <type_traits>

namespace ruzo {
namespace base {
class IOutputStream;
} // namespace base

namespace math {

class RUZO_BASE_API Color {
public:
    float r;
    float g;
    float b;
    float a;

    /// All four channels 0, alpha too.
    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color(float fR, float fG, float fB, float fA) : r(fR), g(fG), b(fB), a(fA) {}
    /// Copies four floats. (A template so that Color(0) does not compile
    /// into a null pointer read.)
    template <typename FloatPointer,
              typename = std::enable_if_t<std::is_same<FloatPointer, float*>::value ||
                                          std::is_same<FloatPointer, const float*>::value>>
    explicit Color(FloatPointer afChannels)
        : r(afChannels[0]), g(afChannels[1]), b(afChannels[2]), a(afChannels[3]) {}

    Color(const Color&) = default;
    Color& operator=(const Color&) = default;

    /// Exact comparison of all four channels.
    bool operator==(const Color& rhs) const { return r == rhs.r && g == rhs.g && b == rhs.b && a == rhs.a; }
    bool operator!=(const Color& rhs) const { return !(*this == rhs); }

    /// Channel 0..3 (r, g, b, a); the index is not checked.
    float& operator()(unsigned char index) { return (&r)[index]; }
    const float& operator()(unsigned char index) const { return (&r)[index]; }

    /// The four channels as an array.
    operator float*() { return &r; }
    operator const float*() const { return &r; }

    Color operator+(const Color& rhs) const { return Color(r + rhs.r, g + rhs.g, b + rhs.b, a + rhs.a); }
    Color operator-(const Color& rhs) const { return Color(r - rhs.r, g - rhs.g, b - rhs.b, a - rhs.a); }
    Color& operator+=(const Color& rhs) {
        r += rhs.r;
        g += rhs.g;
        b += rhs.b;
        a += rhs.a;
        return *this;
    }
    Color& operator-=(const Color& rhs) {
        r -= rhs.r;
        g -= rhs.g;
        b -= rhs.b;
        a -= rhs.a;
        return *this;
    }
    Color operator*(float fScalar) const { return Color(r * fScalar, g * fScalar, b * fScalar, a * fScalar); }
    Color& operator*=(float fScalar) {
        r *= fScalar;
        g *= fScalar;
        b *= fScalar;
        a *= fScalar;
        return *this;
    }
    /// Multiplies by the reciprocal; a zero divisor gives infinities or NaN.
    Color operator/(float fScalar) const { return *this * (1.0f / fScalar); }
    Color& operator/=(float fScalar) { return *this *= (1.0f / fScalar); }
    Color operator-() const { return Color(-r, -g, -b, -a); }
    void negate() {
        r = -r;
        g = -g;
        b = -b;
        a = -a;
    }

    /// The dot product of the four channels.
    float operator*(const Color& rhs) const { return r * rhs.r + g * rhs.g + b * rhs.b + a * rhs.a; }
    float getSquaredLength() const { return r * r + g * g + b * b + a * a; }
    float getLength() const { return Math::Sqrt(getSquaredLength()); }

    /// Scales all four channels (alpha included) to unit length, unless the
    /// squared length is tolerance^2 or less.
    void normalize(float tolerance) {
        const float s = getSquaredLength();
        if (s > tolerance * tolerance) {
            *this *= 1.0f / Math::Sqrt(s);
        }
    }
    Color getNormalized(float tolerance) const {
        Color copy = *this;
        copy.normalize(tolerance);
        return copy;
    }

    /// Writes r, g, b and a with the stream's float writer, nothing else
    /// (the colour is the left operand: colour << stream); returns stream.
    base::IOutputStream& operator<<(base::IOutputStream& stream) const;
};

} // namespace math
} // namespace ruzo
