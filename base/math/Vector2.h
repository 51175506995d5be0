// Vector2: a 2-D point or direction (screen and texture coordinates). Two
// contiguous floats x, y, with the same rules as Vector3: exact comparison,
// division through the reciprocal, normalise leaving tiny vectors alone.
#pragma once

#include "base/Export.h"
#include "base/math/Math.h"

#include <cassert>
#include <type_traits>

namespace ruzo {
namespace math {

class RUZO_BASE_API Vector2 {
public:
    float x;
    float y;

    constexpr Vector2(float fX = 0.0f, float fY = 0.0f) : x(fX), y(fY) {}
    template <typename FloatPointer,
              typename = std::enable_if_t<std::is_same<FloatPointer, float*>::value ||
                                          std::is_same<FloatPointer, const float*>::value>>
    explicit Vector2(FloatPointer afCoordinate) : x(afCoordinate[0]), y(afCoordinate[1]) {}

    Vector2(const Vector2&) = default;
    Vector2& operator=(const Vector2&) = default;

    float operator[](unsigned int i) const {
        assert(i < 2);
        return (&x)[i];
    }
    float& operator[](unsigned int i) {
        assert(i < 2);
        return (&x)[i];
    }

    bool operator==(const Vector2& rkVector) const { return x == rkVector.x && y == rkVector.y; }
    bool operator!=(const Vector2& rkVector) const { return !(*this == rkVector); }

    Vector2 operator+(const Vector2& rkVector) const { return Vector2(x + rkVector.x, y + rkVector.y); }
    Vector2 operator-(const Vector2& rkVector) const { return Vector2(x - rkVector.x, y - rkVector.y); }
    Vector2 operator*(float fScalar) const { return Vector2(x * fScalar, y * fScalar); }
    Vector2 operator*(const Vector2& rhs) const { return Vector2(x * rhs.x, y * rhs.y); }
    Vector2 operator/(float fScalar) const {
        assert(fScalar != 0.0);
        const float fInv = 1.0f / fScalar;
        return Vector2(x * fInv, y * fInv);
    }
    Vector2 operator-() const { return Vector2(-x, -y); }

    Vector2& operator+=(const Vector2& rkVector) {
        x += rkVector.x;
        y += rkVector.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& rkVector) {
        x -= rkVector.x;
        y -= rkVector.y;
        return *this;
    }
    Vector2& operator*=(float fScalar) {
        x *= fScalar;
        y *= fScalar;
        return *this;
    }
    Vector2& operator/=(float fScalar) {
        assert(fScalar != 0.0);
        const float fInv = 1.0f / fScalar;
        x *= fInv;
        y *= fInv;
        return *this;
    }

    float length() const { return Math::Sqrt(x * x + y * y); }
    float squaredLength() const { return x * x + y * y; }
    float dotProduct(const Vector2& vec) const { return x * vec.x + y * vec.y; }
    /// The z component of the 3-D cross product of the two vectors.
    float crossProduct(const Vector2& rkVector) const { return x * rkVector.y - y * rkVector.x; }

    /// As Vector3::normalise: returns the length before scaling; a vector of
    /// length 1e-6 or less is left unchanged.
    float normalise() {
        const float fLength = Math::Sqrt(x * x + y * y);
        if (fLength > 1e-06f) {
            const float fInvLength = 1.0f / fLength;
            x *= fInvLength;
            y *= fInvLength;
        }
        return fLength;
    }
    Vector2 normalisedCopy() const {
        Vector2 ret = *this;
        ret.normalise();
        return ret;
    }
    /// The vector turned a quarter turn counter-clockwise (y up).
    Vector2 perpendicular() const { return Vector2(-y, x); }

    static const Vector2 kZero;
    static const Vector2 kUnitX;
    static const Vector2 kUnitY;
    static const Vector2 kUnitScale;
};

inline Vector2 operator*(float fScalar, const Vector2& rkVector) { return rkVector * fScalar; }

} // namespace math
} // namespace ruzo
