// Quaternion: the orientation type of the engine. Four floats stored w, x,
// y, z (scalar part first); the rotation by angle a (radians) about the unit
// axis n is (cos a/2, n sin a/2). Rotations act on column vectors in a
// right-handed frame, as Matrix3 does: ToRotationMatrix gives the matrix
// that maps a vector exactly as operator*(Vector3) does, and (p * q) * v is
// p applied after q.
//
// Nothing normalises on its own: the rotation conversions and the vector
// product expect unit quaternions. The algebra, the vector product, the
// matrix conversion and Slerp are inline; the rest lives in Quaternion.cpp.
#pragma once

#include "base/Export.h"
#include "base/math/Math.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"

namespace ruzo {
namespace math {

class RUZO_BASE_API Quaternion {
public:
    /// The default quaternion is the identity.
    Quaternion(float fW = 1.0f, float fX = 0.0f, float fY = 0.0f, float fZ = 0.0f)
        : w(fW), x(fX), y(fY), z(fZ) {}
    /// The rotation by rfAngle (radians) about the unit axis rkAxis.
    Quaternion(float rfAngle, const Vector3& rkAxis) { FromAngleAxis(rfAngle, rkAxis); }
    Quaternion(const Quaternion& rkQ) = default;
    Quaternion& operator=(const Quaternion& rkQ) = default;

    /// From a rotation matrix (columns are the images of the axes).
    void FromRotationMatrix(const Matrix3& kRot);
    void ToRotationMatrix(Matrix3& kRot) const {
        const float fTx = 2.0f * x;
        const float fTy = 2.0f * y;
        const float fTz = 2.0f * z;
        const float fTwx = fTx * w;
        const float fTwy = fTy * w;
        const float fTwz = fTz * w;
        const float fTxx = fTx * x;
        const float fTxy = fTy * x;
        const float fTxz = fTz * x;
        const float fTyy = fTy * y;
        const float fTyz = fTz * y;
        const float fTzz = fTz * z;

        kRot[0][0] = 1.0f - (fTyy + fTzz);
        kRot[0][1] = fTxy - fTwz;
        kRot[0][2] = fTxz + fTwy;
        kRot[1][0] = fTxy + fTwz;
        kRot[1][1] = 1.0f - (fTxx + fTzz);
        kRot[1][2] = fTyz - fTwx;
        kRot[2][0] = fTxz - fTwy;
        kRot[2][1] = fTyz + fTwx;
        kRot[2][2] = 1.0f - (fTxx + fTyy);
    }
    /// rfAngle in radians; rkAxis must be unit length (it is not normalised).
    void FromAngleAxis(const float& rfAngle, const Vector3& rkAxis) {
        const float fHalfAngle = 0.5f * rfAngle;
        const float fSin = Math::Sin(fHalfAngle);
        w = Math::Cos(fHalfAngle);
        x = fSin * rkAxis.x;
        y = fSin * rkAxis.y;
        z = fSin * rkAxis.z;
    }
    /// Angle in [0, 2 PI] and unit axis; without a vector part, angle 0
    /// about (1, 0, 0).
    void ToAngleAxis(float& rfAngle, Vector3& rkAxis) const;
    /// The rotation whose matrix has the three axes as its columns.
    void FromAxes(const Vector3* akAxis);
    void FromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
    void ToAxes(Vector3& xAxis, Vector3& yAxis, Vector3& zAxis) const;

    Quaternion operator+(const Quaternion& rkQ) const {
        return Quaternion(w + rkQ.w, x + rkQ.x, y + rkQ.y, z + rkQ.z);
    }
    Quaternion operator-(const Quaternion& rkQ) const {
        return Quaternion(w - rkQ.w, x - rkQ.x, y - rkQ.y, z - rkQ.z);
    }
    /// The Hamilton product, this quaternion on the left.
    Quaternion operator*(const Quaternion& rkQ) const {
        return Quaternion(w * rkQ.w - x * rkQ.x - y * rkQ.y - z * rkQ.z,
                          w * rkQ.x + x * rkQ.w + y * rkQ.z - z * rkQ.y,
                          w * rkQ.y + y * rkQ.w + z * rkQ.x - x * rkQ.z,
                          w * rkQ.z + z * rkQ.w + x * rkQ.y - y * rkQ.x);
    }
    Quaternion operator*(float fScalar) const {
        return Quaternion(fScalar * w, fScalar * x, fScalar * y, fScalar * z);
    }
    Quaternion operator-() const { return Quaternion(-w, -x, -y, -z); }

    float Dot(const Quaternion& rkQ) const { return w * rkQ.w + x * rkQ.x + y * rkQ.y + z * rkQ.z; }
    /// The squared length (no square root).
    float Norm() const { return w * w + x * x + y * y + z * z; }
    /// The inverse of any quaternion; kZero for kZero.
    Quaternion Inverse() const {
        const float fNorm = w * w + x * x + y * y + z * z;
        if (fNorm > 0.0f) {
            const float fInvNorm = 1.0f / fNorm;
            return Quaternion(w * fInvNorm, -x * fInvNorm, -y * fInvNorm, -z * fInvNorm);
        }
        return kZero;
    }
    /// The inverse of a unit quaternion (its conjugate).
    Quaternion UnitInverse() const { return Quaternion(w, -x, -y, -z); }
    /// exp of the pure quaternion (0, x, y, z).
    Quaternion Exp() const;
    /// log of a unit quaternion: a pure quaternion (0, angle/2 * axis).
    Quaternion Log() const;

    /// The vector rotated by this (unit) quaternion.
    Vector3 operator*(const Vector3& v) const {
        // v + 2w (u x v) + 2 u x (u x v) with u = (x, y, z); the doubling is
        // exact, so it is applied once to the sum.
        const Vector3 qvec(x, y, z);
        const Vector3 uv = qvec.crossProduct(v);
        const Vector3 uuv = qvec.crossProduct(uv);
        return v + (uv * w + uuv) * 2.0f;
    }

    /// Exact comparison of all four components.
    bool operator==(const Quaternion& rhs) const {
        return rhs.x == x && rhs.y == y && rhs.z == z && rhs.w == w;
    }
    bool operator!=(const Quaternion& rhs) const { return !(*this == rhs); }

    /// Spherical linear interpolation from rkP (t = 0) to rkQ (t = 1).
    /// With shortestPath and a negative dot product it runs along the
    /// shorter arc, to -rkQ (the same rotation), so the result stays a unit
    /// quaternion. Nearly equal ends (angle below ms_fEpsilon) give the
    /// normalised linear interpolation, which agrees with the arc there.
    static Quaternion Slerp(float fT, const Quaternion& rkP, const Quaternion& rkQ,
                            bool shortestPath = false) {
        float fCos = rkP.Dot(rkQ);
        Quaternion kEnd = rkQ;
        if (fCos < 0.0f && shortestPath) {
            fCos = -fCos;
            kEnd = -rkQ;
        }
        const float fAngle = Math::ACos(fCos);
        if (Math::Abs(fAngle) < ms_fEpsilon) {
            const Quaternion kLerp((1.0f - fT) * rkP.w + fT * kEnd.w, (1.0f - fT) * rkP.x + fT * kEnd.x,
                                   (1.0f - fT) * rkP.y + fT * kEnd.y, (1.0f - fT) * rkP.z + fT * kEnd.z);
            const float fNorm = kLerp.Norm();
            return fNorm > 0.0f ? kLerp * Math::InvSqrt(fNorm) : rkP;
        }
        // sin(acos(c)) as sqrt((1 - c)(1 + c)): the same value to rounding
        // (1 - c is exact for c near 1), one sine call fewer.
        const float fInvSin = 1.0f / Math::Sqrt((1.0f - fCos) * (1.0f + fCos));
        const float fCoeff0 = Math::Sin((1.0f - fT) * fAngle) * fInvSin;
        const float fCoeff1 = Math::Sin(fT * fAngle) * fInvSin;
        return Quaternion(fCoeff0 * rkP.w + fCoeff1 * kEnd.w, fCoeff0 * rkP.x + fCoeff1 * kEnd.x,
                          fCoeff0 * rkP.y + fCoeff1 * kEnd.y, fCoeff0 * rkP.z + fCoeff1 * kEnd.z);
    }
    /// Slerp with iExtraSpins extra half turns of phase; no sign change.
    static Quaternion SlerpExtraSpins(float fT, const Quaternion& rkP, const Quaternion& rkQ,
                                      int iExtraSpins);
    /// Control points rkA, rkB around rkQ1 for Squad.
    static void Intermediate(const Quaternion& rkQ0, const Quaternion& rkQ1, const Quaternion& rkQ2,
                             Quaternion& rkA, Quaternion& rkB);
    /// Spherical quadrangle interpolation from rkP to rkQ through the control
    /// points rkA and rkB.
    static Quaternion Squad(float fT, const Quaternion& rkP, const Quaternion& rkA,
                            const Quaternion& rkB, const Quaternion& rkQ, bool shortestPath = false);

    /// The angle and sine threshold of Slerp, SlerpExtraSpins, Exp and Log.
    static constexpr float ms_fEpsilon = 1e-03f;
    static const Quaternion kZero;
    static const Quaternion kIdentity;

    float w;
    float x;
    float y;
    float z;
};

inline Quaternion operator*(float fScalar, const Quaternion& rkQ) { return rkQ * fScalar; }

} // namespace math
} // namespace ruzo
