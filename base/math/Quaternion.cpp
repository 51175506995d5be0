#include "base/math/Quaternion.h"

#include <cmath>

namespace ruzo {
namespace math {

constexpr float Quaternion::ms_fEpsilon;
const Quaternion Quaternion::kZero(0.0f, 0.0f, 0.0f, 0.0f);
const Quaternion Quaternion::kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

void Quaternion::FromRotationMatrix(const Matrix3& kRot) {
    // From Ken Shoemake's "Quaternion Calculus and Fast Animation": the
    // trace when it is positive, otherwise the largest diagonal element, so
    // that the square root is never taken of a small number.
    const float fTrace = kRot[0][0] + kRot[1][1] + kRot[2][2];
    if (fTrace > 0.0f) {
        float fRoot = Math::Sqrt(fTrace + 1.0f); // 2w
        w = 0.5f * fRoot;
        fRoot = 0.5f / fRoot; // 1 / (4w)
        x = (kRot[2][1] - kRot[1][2]) * fRoot;
        y = (kRot[0][2] - kRot[2][0]) * fRoot;
        z = (kRot[1][0] - kRot[0][1]) * fRoot;
        return;
    }
    static const int s_iNext[3] = {1, 2, 0};
    int i = 0;
    if (kRot[1][1] > kRot[0][0]) {
        i = 1;
    }
    if (kRot[2][2] > kRot[i][i]) {
        i = 2;
    }
    const int j = s_iNext[i];
    const int k = s_iNext[j];

    float fRoot = Math::Sqrt(kRot[i][i] - kRot[j][j] - kRot[k][k] + 1.0f);
    float* apkQuat[3] = {&x, &y, &z};
    *apkQuat[i] = 0.5f * fRoot;
    fRoot = 0.5f / fRoot;
    w = (kRot[k][j] - kRot[j][k]) * fRoot;
    *apkQuat[j] = (kRot[j][i] + kRot[i][j]) * fRoot;
    *apkQuat[k] = (kRot[k][i] + kRot[i][k]) * fRoot;
}

void Quaternion::ToAngleAxis(float& rfAngle, Vector3& rkAxis) const {
    const float fSqrLength = x * x + y * y + z * z;
    if (fSqrLength > 0.0f) {
        // The half angle from both parts, as in Log: an arc-cosine of w
        // alone loses small angles, where w rounds to 1.
        const float fInvLength = Math::InvSqrt(fSqrLength);
        rfAngle = 2.0f * Math::ATan2(fSqrLength * fInvLength, w);
        rkAxis = Vector3(x * fInvLength, y * fInvLength, z * fInvLength);
    } else {
        // Any axis serves for a zero angle.
        rfAngle = 0.0f;
        rkAxis = Vector3(1.0f, 0.0f, 0.0f);
    }
}

void Quaternion::FromAxes(const Vector3* akAxis) {
    Matrix3 kRot;
    for (int iCol = 0; iCol < 3; ++iCol) {
        kRot.SetColumn(iCol, akAxis[iCol]);
    }
    FromRotationMatrix(kRot);
}

void Quaternion::FromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
    Matrix3 kRot;
    kRot.FromAxes(xAxis, yAxis, zAxis);
    FromRotationMatrix(kRot);
}

void Quaternion::ToAxes(Vector3& xAxis, Vector3& yAxis, Vector3& zAxis) const {
    Matrix3 kRot;
    ToRotationMatrix(kRot);
    xAxis = kRot.GetColumn(0);
    yAxis = kRot.GetColumn(1);
    zAxis = kRot.GetColumn(2);
}

Quaternion Quaternion::Exp() const {
    // q = a n with a = |(x, y, z)| and unit n: exp(q) = cos(a) + n sin(a).
    // The series sin(a) / a -> 1 takes over only for small angles; the
    // angle, not its sine, decides, since sin(a) also vanishes at a = PI.
    const float fAngle = Math::Sqrt(x * x + y * y + z * z);
    const float fSin = Math::Sin(fAngle);
    Quaternion kResult;
    kResult.w = Math::Cos(fAngle);
    if (Math::Abs(fAngle) >= ms_fEpsilon) {
        const float fCoeff = fSin / fAngle;
        kResult.x = fCoeff * x;
        kResult.y = fCoeff * y;
        kResult.z = fCoeff * z;
    } else {
        kResult.x = x;
        kResult.y = y;
        kResult.z = z;
    }
    return kResult;
}

Quaternion Quaternion::Log() const {
    // q = cos(a) + n sin(a) with a in [0, PI]: log(q) = a n. The angle comes
    // from both parts (atan2), which keeps it exact towards a = PI (rotations
    // near a full turn), where w rounds to -1 and the cosine alone has lost
    // it; the vector part's length is the sine. Only small angles take the
    // series limit a / sin(a) -> 1.
    Quaternion kResult(0.0f, x, y, z);
    const float fSin = Math::Sqrt(x * x + y * y + z * z);
    if (fSin > 0.0f) {
        const float fAngle = Math::ATan2(fSin, w);
        if (fAngle >= ms_fEpsilon) {
            const float fCoeff = fAngle / fSin;
            kResult.x = fCoeff * x;
            kResult.y = fCoeff * y;
            kResult.z = fCoeff * z;
        }
    }
    return kResult;
}

Quaternion Quaternion::SlerpExtraSpins(float fT, const Quaternion& rkP, const Quaternion& rkQ,
                                       int iExtraSpins) {
    const float fCos = rkP.Dot(rkQ);
    const float fAngle = Math::ACos(fCos);
    if (Math::Abs(fAngle) < ms_fEpsilon) {
        return rkP;
    }
    const float fSin = Math::Sin(fAngle);
    const float fPhase = Math::PI * static_cast<float>(iExtraSpins) * fT;
    const float fInvSin = 1.0f / fSin;
    const float fCoeff0 = Math::Sin((1.0f - fT) * fAngle - fPhase) * fInvSin;
    const float fCoeff1 = Math::Sin(fT * fAngle + fPhase) * fInvSin;
    return fCoeff0 * rkP + fCoeff1 * rkQ;
}

void Quaternion::Intermediate(const Quaternion& rkQ0, const Quaternion& rkQ1, const Quaternion& rkQ2,
                              Quaternion& rkA, Quaternion& rkB) {
    // The steps from q0 to q1 and from q1 to q2.
    const Quaternion kP0 = rkQ0.UnitInverse() * rkQ1;
    const Quaternion kP1 = rkQ1.UnitInverse() * rkQ2;
    const Quaternion kArg = 0.25f * (kP0.Log() - kP1.Log());
    const Quaternion kMinusArg = -kArg;
    rkA = rkQ1 * kArg.Exp();
    rkB = rkQ1 * kMinusArg.Exp();
}

Quaternion Quaternion::Squad(float fT, const Quaternion& rkP, const Quaternion& rkA,
                             const Quaternion& rkB, const Quaternion& rkQ, bool shortestPath) {
    const float fSlerpT = 2.0f * fT * (1.0f - fT);
    const Quaternion kSlerpP = Slerp(fT, rkP, rkQ, shortestPath);
    const Quaternion kSlerpQ = Slerp(fT, rkA, rkB);
    return Slerp(fSlerpT, kSlerpP, kSlerpQ);
}

Quaternion Vector3::getRotationTo(const Vector3& dest) const {
    // For unit a and b the rotation about a x b by their angle t is
    // (cos t/2, sin t/2 n) = (s / 2, (a x b) / s) with s = sqrt(2 (1 + a.b)),
    // since |a x b| = sin t and 1 + cos t = 2 cos^2 t/2.
    Vector3 v0 = *this;
    Vector3 v1 = dest;
    v0.normalise();
    v1.normalise();

    const Vector3 c = v0.crossProduct(v1);
    const float d = v0.dotProduct(v1);
    if (d >= 1.0f) {
        return Quaternion::kIdentity;
    }
    if (d < -0.5f) {
        // Towards opposite directions 1 + d cancels to its rounding, and so
        // does the cross product of the rounded unit vectors. The angle
        // comes from atan2 of the sine |a x b| and the cosine a.b instead,
        // both formed in double precision from the vectors as given.
        const double adA[3] = {x, y, z};
        const double adB[3] = {dest.x, dest.y, dest.z};
        const double adC[3] = {adA[1] * adB[2] - adA[2] * adB[1], adA[2] * adB[0] - adA[0] * adB[2],
                               adA[0] * adB[1] - adA[1] * adB[0]};
        const double dSin = std::sqrt(adC[0] * adC[0] + adC[1] * adC[1] + adC[2] * adC[2]);
        if (!(dSin > 0.0)) {
            // Exactly opposite: no single shortest arc; a half turn about
            // some perpendicular axis.
            const Vector3 kAxis = v0.perpendicular().normalisedCopy();
            return Quaternion(0.0f, kAxis.x, kAxis.y, kAxis.z);
        }
        const double dHalf = 0.5 * std::atan2(dSin, adA[0] * adB[0] + adA[1] * adB[1] + adA[2] * adB[2]);
        const double dScale = std::sin(dHalf) / dSin;
        return Quaternion(static_cast<float>(std::cos(dHalf)), static_cast<float>(adC[0] * dScale),
                          static_cast<float>(adC[1] * dScale), static_cast<float>(adC[2] * dScale));
    }
    const float s = Math::Sqrt((1.0f + d) * 2.0f);
    const float invs = 1.0f / s;
    return Quaternion(s * 0.5f, c.x * invs, c.y * invs, c.z * invs);
}

} // namespace math
} // namespace ruzo
