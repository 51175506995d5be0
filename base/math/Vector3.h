// Vector3: the position, direction, scale and velocity type of the engine.
// Three contiguous floats x, y, z (readable as a float[3]); any floats are
// allowed, non-finite ones included. Everything is inline: the operations are
// too small to pay for a call into the library.
#pragma once

#include "base/Export.h"
#include "base/math/Math.h"

#include <cassert>
#include <type_traits>

namespace ruzo {
namespace math {

class Quaternion;

class RUZO_BASE_API Vector3 {
public:
    float x;
    float y;
    float z;

    constexpr Vector3(float fX = 0.0f, float fY = 0.0f, float fZ = 0.0f) : x(fX), y(fY), z(fZ) {}
    /// Copies three floats. (A template so that a literal 0 still means
    /// the float constructor.)
    template <typename FloatPointer,
              typename = std::enable_if_t<std::is_same<FloatPointer, float*>::value ||
                                          std::is_same<FloatPointer, const float*>::value>>
    explicit Vector3(FloatPointer afCoordinate) : x(afCoordinate[0]), y(afCoordinate[1]), z(afCoordinate[2]) {}

    Vector3(const Vector3&) = default;
    Vector3& operator=(const Vector3&) = default;

    float operator[](unsigned int i) const {
        assert(i < 3);
        return (&x)[i];
    }
    float& operator[](unsigned int i) {
        assert(i < 3);
        return (&x)[i];
    }

    /// Exact comparison of all three components.
    bool operator==(const Vector3& rkVector) const {
        return x == rkVector.x && y == rkVector.y && z == rkVector.z;
    }
    bool operator!=(const Vector3& rkVector) const { return !(*this == rkVector); }

    Vector3 operator+(const Vector3& rkVector) const {
        return Vector3(x + rkVector.x, y + rkVector.y, z + rkVector.z);
    }
    Vector3 operator-(const Vector3& rkVector) const {
        return Vector3(x - rkVector.x, y - rkVector.y, z - rkVector.z);
    }
    Vector3 operator*(float fScalar) const { return Vector3(x * fScalar, y * fScalar, z * fScalar); }
    /// Component-wise product.
    Vector3 operator*(const Vector3& rhs) const { return Vector3(x * rhs.x, y * rhs.y, z * rhs.z); }
    /// Multiplies by the reciprocal of the divisor.
    Vector3 operator/(float fScalar) const {
        assert(fScalar != 0.0);
        const float fInv = 1.0f / fScalar;
        return Vector3(x * fInv, y * fInv, z * fInv);
    }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }

    Vector3& operator+=(const Vector3& rkVector) {
        x += rkVector.x;
        y += rkVector.y;
        z += rkVector.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& rkVector) {
        x -= rkVector.x;
        y -= rkVector.y;
        z -= rkVector.z;
        return *this;
    }
    Vector3& operator*=(float fScalar) {
        x *= fScalar;
        y *= fScalar;
        z *= fScalar;
        return *this;
    }
    Vector3& operator/=(float fScalar) {
        assert(fScalar != 0.0);
        const float fInv = 1.0f / fScalar;
        x *= fInv;
        y *= fInv;
        z *= fInv;
        return *this;
    }

    float length() const { return Math::Sqrt(x * x + y * y + z * z); }
    float squaredLength() const { return x * x + y * y + z * z; }
    float dotProduct(const Vector3& vec) const { return x * vec.x + y * vec.y + z * vec.z; }
    Vector3 crossProduct(const Vector3& rkVector) const {
        return Vector3(y * rkVector.z - z * rkVector.y, z * rkVector.x - x * rkVector.z,
                       x * rkVector.y - y * rkVector.x);
    }

    /// Scales the vector to unit length unless its length is 1e-6 or less
    /// (then it is left as it is). Returns the length before scaling, so
    /// callers that need a unit vector can tell.
    float normalise() {
        // "Length above 1e-6" read on the squared length: the bound is the
        // largest float whose root rounds to 1e-6f, so the test is the same,
        // but it no longer waits for the root.
        constexpr float fSquaredBound = 0x1.19799ap-40f;
        const float fSquared = x * x + y * y + z * z;
        if (fSquared > fSquaredBound) {
#if defined(__SSE__) && defined(__GNUC__)
            // The root of a value known to be positive: the bare instruction,
            // without the library's check for negative arguments.
            float fLength;
            __asm__("sqrtss %1, %0" : "=x"(fLength) : "x"(fSquared));
#else
            const float fLength = Math::Sqrt(fSquared);
#endif
            const float fInvLength = 1.0f / fLength;
            x *= fInvLength;
            y *= fInvLength;
            z *= fInvLength;
            return fLength;
        }
        return Math::Sqrt(fSquared);
    }
    Vector3 normalisedCopy() const {
        Vector3 ret = *this;
        ret.normalise();
        return ret;
    }

    /// 2 (v.n) n - v: the mirror image of this vector about the line through
    /// normal (normal is not normalised here).
    Vector3 reflect(const Vector3& normal) const { return normal * (2.0f * dotProduct(normal)) - *this; }

    /// A vector perpendicular to this one (not normalised): the cross product
    /// with the x axis, or with the y axis when this vector is parallel to x.
    Vector3 perpendicular() const {
        constexpr float fSquareZero = 1e-12f;
        Vector3 perp = crossProduct(kUnitX);
        if (perp.squaredLength() < fSquareZero) {
            perp = crossProduct(kUnitY);
        }
        return perp;
    }

    /// The shortest-arc rotation from this vector's direction to dest's
    /// (defined in Quaternion.cpp; include Quaternion.h to call it), accurate
    /// up to opposite directions. Those have no single shortest arc; callers
    /// must not ask for it (they get a half turn about some perpendicular).
    Quaternion getRotationTo(const Vector3& dest) const;

    static const Vector3 kZero;
    static const Vector3 kUnitX;
    static const Vector3 kUnitY;
    static const Vector3 kUnitZ;
    static const Vector3 kUnitScale;
};

/// The scalar may stand on the left: fScalar * v == v * fScalar.
inline Vector3 operator*(float fScalar, const Vector3& rkVector) { return rkVector * fScalar; }

} // namespace math
} // namespace ruzo
