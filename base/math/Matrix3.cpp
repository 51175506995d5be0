#include "base/math/Matrix3.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace ruzo {
namespace math {

const float Matrix3::EPSILON = 1e-06f;
const Matrix3 Matrix3::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0);
const Matrix3 Matrix3::IDENTITY(1, 0, 0, 0, 1, 0, 0, 0, 1);
// An off-diagonal element of the bidiagonal form counts as zero once it is
// below a few roundings of its neighbours, so that dropping it keeps
// L * diag(S) * R within single-precision rounding of the matrix (the
// shifted sweep gets there in a handful of iterations).
const float Matrix3::ms_fSvdEpsilon = 4.0f * FLT_EPSILON;
const int Matrix3::ms_iSvdMaxIterations = 32;

namespace {

// Above this angle (3/4 of a half turn) the axis comes from the symmetric
// part of the matrix, see ToAxisAngle.
constexpr float kSymmetricAxisAngle = 2.35619449f;

// (X[k][i], X[k][j]) becomes (c X[k][i] - s X[k][j], s X[k][i] + c X[k][j])
// for every row k: X becomes X * G with G = ((c, s), (-s, c)) in the plane.
void rotateColumns(Matrix3& rkX, int i, int j, float c, float s) {
    for (int k = 0; k < 3; ++k) {
        const float fI = rkX[k][i];
        const float fJ = rkX[k][j];
        rkX[k][i] = c * fI - s * fJ;
        rkX[k][j] = s * fI + c * fJ;
    }
}

// The same for rows i and j: X becomes G^T * X.
void rotateRows(Matrix3& rkX, int i, int j, float c, float s) {
    for (int k = 0; k < 3; ++k) {
        const float fI = rkX[i][k];
        const float fJ = rkX[j][k];
        rkX[i][k] = c * fI - s * fJ;
        rkX[j][k] = s * fI + c * fJ;
    }
}

// The rotation (c, s) = (-y, z) / |(y, z)| that the sweep uses to zero z
// against y; the identity when both are zero, so that no step divides by 0.
void sweepRotation(float fY, float fZ, float& rfC, float& rfS) {
    const float fLength = std::hypot(fY, fZ);
    if (fLength > 0.0f) {
        rfS = fZ / fLength;
        rfC = -fY / fLength;
    } else {
        rfC = 1.0f;
        rfS = 0.0f;
    }
}

// The power of two that brings the matrix's largest element into [0.5, 1),
// so that the squares and fourth powers the decompositions form can neither
// overflow nor underflow; 0 for the zero matrix and for non-finite input.
int magnitudeExponent(const Matrix3& rkM) {
    float fMax = 0.0f;
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            fMax = std::max(fMax, std::fabs(rkM[iRow][iCol]));
        }
    }
    int iExponent = 0;
    if (fMax > 0.0f && std::isfinite(fMax)) {
        std::frexp(fMax, &iExponent);
    }
    return iExponent;
}

// The matrix times 2^iExponent: exact, but for elements that fall below the
// smallest float (far below rounding of the largest one).
Matrix3 scaledByPowerOfTwo(const Matrix3& rkM, int iExponent) {
    Matrix3 kResult;
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            kResult[iRow][iCol] = std::ldexp(rkM[iRow][iCol], iExponent);
        }
    }
    return kResult;
}

// The unit (c, s) = (a, b) / |(a, b)|, or the identity for a zero pair.
void unitPair(float fA, float fB, float& rfC, float& rfS) {
    const float fLength = std::hypot(fA, fB);
    if (fLength > 0.0f) {
        rfC = fA / fLength;
        rfS = fB / fLength;
    } else {
        rfC = 1.0f;
        rfS = 0.0f;
    }
}

// The elements outside the upper bidiagonal band are zero in exact
// arithmetic once a reduction or a sweep has run; the steps leave rounding
// residue there, which is dropped so that later rotations never read it.
void clearOutsideBand(Matrix3& rkA) {
    rkA[1][0] = 0.0f;
    rkA[2][0] = 0.0f;
    rkA[2][1] = 0.0f;
    rkA[0][2] = 0.0f;
}

// Diagonalises the upper-triangular 2x2 block in rows and columns i and
// i + 1 of A: ((f, g), (0, h)) = Rot(phi) * diag(s0, s1) * Rot(theta) with
// Rot(a) = ((cos a, -sin a), (sin a, cos a)). Rot(phi) goes into L's
// columns and Rot(theta) into R's rows, so L * A * R is kept. The
// construction needs no division by any element, so singular blocks are
// handled like any other; s1 may come out negative.
void closeBlock(Matrix3& rkA, Matrix3& rkL, Matrix3& rkR, int i, float& rfS0, float& rfS1) {
    const int j = i + 1;
    const float fF = rkA[i][i];
    const float fG = rkA[i][j];
    const float fH = rkA[j][j];
    // For ((a, b), (c, d)) = ((f, g), (0, h)):
    const float fE = 0.5f * (fF + fH);
    const float fFm = 0.5f * (fF - fH);
    const float fGs = 0.5f * fG;  // (c + b) / 2
    const float fHs = -0.5f * fG; // (c - b) / 2
    const float fQ = std::hypot(fE, fHs);
    const float fR = std::hypot(fFm, fGs);
    const float fA1 = std::atan2(fGs, fFm);
    const float fA2 = std::atan2(fHs, fE);
    const float fTheta = 0.5f * (fA2 - fA1);
    const float fPhi = 0.5f * (fA2 + fA1);
    rfS0 = fQ + fR;
    // The smaller value through the determinant f * h = s0 * s1, which keeps
    // its relative accuracy.
    rfS1 = rfS0 > 0.0f ? (fF / rfS0) * fH : 0.0f;
    rotateColumns(rkL, i, j, std::cos(fPhi), -std::sin(fPhi));
    rotateRows(rkR, i, j, std::cos(fTheta), std::sin(fTheta));
    rkA[i][i] = rfS0;
    rkA[i][j] = 0.0f;
    rkA[j][j] = rfS1;
}

// With both superdiagonal elements still significant, a diagonal element
// that is zero within rounding stops the shifted sweep from making progress.
// Rotations then move the element's row or column out of the coupling, so
// that one superdiagonal element becomes exactly zero. Returns whether it
// found such an element.
bool chaseZeroDiagonal(Matrix3& rkA, Matrix3& rkL, Matrix3& rkR) {
    const float fNorm = std::max({std::fabs(rkA[0][0]), std::fabs(rkA[1][1]), std::fabs(rkA[2][2]),
                                  std::fabs(rkA[0][1]), std::fabs(rkA[1][2])});
    const float fTolerance = 4.0f * FLT_EPSILON * fNorm;
    float c;
    float s;
    if (std::fabs(rkA[2][2]) <= fTolerance) {
        // Column 2 is folded into columns 1 and 0 from the right.
        rkA[2][2] = 0.0f;
        unitPair(rkA[1][1], -rkA[1][2], c, s);
        rotateColumns(rkA, 1, 2, c, s);
        rotateRows(rkR, 1, 2, c, s);
        unitPair(rkA[0][0], -rkA[0][2], c, s);
        rotateColumns(rkA, 0, 2, c, s);
        rotateRows(rkR, 0, 2, c, s);
        rkA[1][2] = 0.0f;
        rkA[0][2] = 0.0f;
        return true;
    }
    if (std::fabs(rkA[1][1]) <= fTolerance) {
        // Row 1 is folded into row 2 from the left.
        rkA[1][1] = 0.0f;
        unitPair(rkA[2][2], rkA[1][2], c, s);
        rotateRows(rkA, 1, 2, c, s);
        rotateColumns(rkL, 1, 2, c, s);
        rkA[1][2] = 0.0f;
        return true;
    }
    if (std::fabs(rkA[0][0]) <= fTolerance) {
        // Row 0 is folded into rows 1 and 2 from the left.
        rkA[0][0] = 0.0f;
        unitPair(rkA[1][1], rkA[0][1], c, s);
        rotateRows(rkA, 0, 1, c, s);
        rotateColumns(rkL, 0, 1, c, s);
        unitPair(rkA[2][2], rkA[0][2], c, s);
        rotateRows(rkA, 0, 2, c, s);
        rotateColumns(rkL, 0, 2, c, s);
        rkA[0][1] = 0.0f;
        rkA[0][2] = 0.0f;
        return true;
    }
    return false;
}

} // namespace

bool Matrix3::Inverse(Matrix3& rkInverse, float fTolerance) const {
    rkInverse[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    rkInverse[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    rkInverse[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    rkInverse[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    rkInverse[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    rkInverse[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    rkInverse[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    rkInverse[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    rkInverse[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];

    const float fDet = m[0][0] * rkInverse[0][0] + m[0][1] * rkInverse[1][0] + m[0][2] * rkInverse[2][0];
    if (Math::Abs(fDet) <= fTolerance) {
        return false;
    }
    const float fInvDet = 1.0f / fDet;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rkInverse[r][c] *= fInvDet;
        }
    }
    return true;
}

Matrix3 Matrix3::Inverse(float fTolerance) const {
    Matrix3 kInverse = Matrix3::ZERO;
    if (!Inverse(kInverse, fTolerance)) {
        return Matrix3::ZERO;
    }
    return kInverse;
}

void Matrix3::FromAxisAngle(const Vector3& rkAxis, float fRadians) {
    const float fCos = Math::Cos(fRadians);
    const float fSin = Math::Sin(fRadians);
    const float fOneMinusCos = 1.0f - fCos;
    const float fX2 = rkAxis.x * rkAxis.x;
    const float fY2 = rkAxis.y * rkAxis.y;
    const float fZ2 = rkAxis.z * rkAxis.z;
    const float fXYM = rkAxis.x * rkAxis.y * fOneMinusCos;
    const float fXZM = rkAxis.x * rkAxis.z * fOneMinusCos;
    const float fYZM = rkAxis.y * rkAxis.z * fOneMinusCos;
    const float fXSin = rkAxis.x * fSin;
    const float fYSin = rkAxis.y * fSin;
    const float fZSin = rkAxis.z * fSin;

    m[0][0] = fX2 * fOneMinusCos + fCos;
    m[0][1] = fXYM - fZSin;
    m[0][2] = fXZM + fYSin;
    m[1][0] = fXYM + fZSin;
    m[1][1] = fY2 * fOneMinusCos + fCos;
    m[1][2] = fYZM - fXSin;
    m[2][0] = fXZM - fYSin;
    m[2][1] = fYZM + fXSin;
    m[2][2] = fZ2 * fOneMinusCos + fCos;
}

void Matrix3::ToAxisAngle(Vector3& rkAxis, float& rfRadians) const {
    // M = cos(a) I + (1 - cos(a)) n n^T + sin(a) [n]x. The antisymmetric
    // part gives the axis well while sin(a) is large; towards a half turn it
    // vanishes and rounding decides its direction, so from there on the
    // axis comes from the symmetric part n n^T = (M + M^T - 2 cos(a) I) /
    // (2 (1 - cos(a))), with the sign taken from the antisymmetric part.
    // The angle comes from both parts, atan2(sin, cos) with the sine from
    // the antisymmetric part's length: the cosine alone (an arc-cosine of
    // the trace) loses small angles, where it rounds to 1.
    const float fTrace = m[0][0] + m[1][1] + m[2][2];
    const float fCos = 0.5f * (fTrace - 1.0f);
    const Vector3 kAntisymmetric(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
    const float fTwiceSin = kAntisymmetric.length();
    rfRadians = Math::ATan2(0.5f * fTwiceSin, fCos);

    if (!(rfRadians > 0.0f)) {
        rkAxis = Vector3(1.0f, 0.0f, 0.0f);
        return;
    }
    if (rfRadians < kSymmetricAxisAngle) {
        // Divided here: normalise() leaves vectors as short as a small
        // rotation's part unchanged.
        rkAxis = kAntisymmetric * (1.0f / fTwiceSin);
        return;
    }

    // Largest diagonal element first, preferring the earlier on ties.
    const float fOneMinusCos = 1.0f - std::clamp(fCos, -1.0f, 1.0f);
    int i = 0;
    if (m[1][1] > m[0][0]) {
        i = 1;
    }
    if (m[2][2] > m[i][i]) {
        i = 2;
    }
    const int j = (i + 1) % 3;
    const int k = (j + 1) % 3;
    float afAxis[3];
    // n_i^2 = (m_ii - m_jj - m_kk + 1) / (2 (1 - cos)), at least 1/3 here.
    afAxis[i] = Math::Sqrt(std::max(0.0f, (m[i][i] - m[j][j] - m[k][k] + 1.0f) / (2.0f * fOneMinusCos)));
    // m_ij + m_ji = 2 (1 - cos) n_i n_j.
    const float fInv = 1.0f / (2.0f * fOneMinusCos * afAxis[i]);
    afAxis[j] = (m[i][j] + m[j][i]) * fInv;
    afAxis[k] = (m[i][k] + m[k][i]) * fInv;
    rkAxis = Vector3(afAxis[0], afAxis[1], afAxis[2]);
    if (rkAxis.dotProduct(kAntisymmetric) < 0.0f) {
        rkAxis = -rkAxis;
    }
    rkAxis.normalise();
}

namespace {

// The elementary rotations about x, y and z.
Matrix3 rotationX(float fAngle) {
    const float c = Math::Cos(fAngle);
    const float s = Math::Sin(fAngle);
    return Matrix3(1.0f, 0.0f, 0.0f, 0.0f, c, -s, 0.0f, s, c);
}

Matrix3 rotationY(float fAngle) {
    const float c = Math::Cos(fAngle);
    const float s = Math::Sin(fAngle);
    return Matrix3(c, 0.0f, s, 0.0f, 1.0f, 0.0f, -s, 0.0f, c);
}

Matrix3 rotationZ(float fAngle) {
    const float c = Math::Cos(fAngle);
    const float s = Math::Sin(fAngle);
    return Matrix3(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f);
}

// The common shape of every Euler extraction: the middle angle from a
// clamped arc-sine, the outer ones from two arc-tangents while it is off the
// poles. At a pole only first + third (or first - third) is defined; third
// becomes 0 and first is read from the matrix R_A(first) * R_B(+-HALF_PI),
// using the elements that hold its sine and cosine at that pole.
bool eulerAngles(float fSinSecond, float fFirstY, float fFirstX, float fThirdY, float fThirdX,
                 float fPlusPoleY, float fPlusPoleX, float fMinusPoleY, float fMinusPoleX,
                 float& rfFirst, float& rfSecond, float& rfThird) {
    rfSecond = Math::ASin(fSinSecond);
    if (rfSecond < Math::HALF_PI) {
        if (rfSecond > -Math::HALF_PI) {
            rfFirst = Math::ATan2(fFirstY, fFirstX);
            rfThird = Math::ATan2(fThirdY, fThirdX);
            return true;
        }
        rfThird = 0.0f;
        rfFirst = Math::ATan2(fMinusPoleY, fMinusPoleX);
        return false;
    }
    rfThird = 0.0f;
    rfFirst = Math::ATan2(fPlusPoleY, fPlusPoleX);
    return false;
}

} // namespace

bool Matrix3::ToEulerAnglesXYZ(float& rfXAngle, float& rfYAngle, float& rfZAngle) const {
    // Poles: first = atan2(m10, m11) at +HALF_PI, -atan2(m10, m11) below.
    return eulerAngles(m[0][2], -m[1][2], m[2][2], -m[0][1], m[0][0], m[1][0], m[1][1], -m[1][0],
                       m[1][1], rfXAngle, rfYAngle, rfZAngle);
}

bool Matrix3::ToEulerAnglesXZY(float& rfXAngle, float& rfZAngle, float& rfYAngle) const {
    return eulerAngles(-m[0][1], m[2][1], m[1][1], m[0][2], m[0][0], m[2][0], m[2][2], -m[2][0],
                       m[2][2], rfXAngle, rfZAngle, rfYAngle);
}

bool Matrix3::ToEulerAnglesYXZ(float& rfYAngle, float& rfXAngle, float& rfZAngle) const {
    return eulerAngles(-m[1][2], m[0][2], m[2][2], m[1][0], m[1][1], m[0][1], m[0][0], -m[0][1],
                       m[0][0], rfYAngle, rfXAngle, rfZAngle);
}

bool Matrix3::ToEulerAnglesYZX(float& rfYAngle, float& rfZAngle, float& rfXAngle) const {
    return eulerAngles(m[1][0], -m[2][0], m[0][0], -m[1][2], m[1][1], m[2][1], m[2][2], -m[2][1],
                       m[2][2], rfYAngle, rfZAngle, rfXAngle);
}

bool Matrix3::ToEulerAnglesZXY(float& rfZAngle, float& rfXAngle, float& rfYAngle) const {
    return eulerAngles(m[2][1], -m[0][1], m[1][1], -m[2][0], m[2][2], m[0][2], m[0][0], -m[0][2],
                       m[0][0], rfZAngle, rfXAngle, rfYAngle);
}

bool Matrix3::ToEulerAnglesZYX(float& rfZAngle, float& rfYAngle, float& rfXAngle) const {
    return eulerAngles(-m[2][0], m[1][0], m[0][0], m[2][1], m[2][2], -m[0][1], m[0][2], -m[0][1],
                       -m[0][2], rfZAngle, rfYAngle, rfXAngle);
}

void Matrix3::FromEulerAnglesXYZ(float fXAngle, float fYAngle, float fZAngle) {
    *this = rotationX(fXAngle) * (rotationY(fYAngle) * rotationZ(fZAngle));
}

void Matrix3::FromEulerAnglesXZY(float fXAngle, float fZAngle, float fYAngle) {
    *this = rotationX(fXAngle) * (rotationZ(fZAngle) * rotationY(fYAngle));
}

void Matrix3::FromEulerAnglesYXZ(float fYAngle, float fXAngle, float fZAngle) {
    *this = rotationY(fYAngle) * (rotationX(fXAngle) * rotationZ(fZAngle));
}

void Matrix3::FromEulerAnglesYZX(float fYAngle, float fZAngle, float fXAngle) {
    *this = rotationY(fYAngle) * (rotationZ(fZAngle) * rotationX(fXAngle));
}

void Matrix3::FromEulerAnglesZXY(float fZAngle, float fXAngle, float fYAngle) {
    *this = rotationZ(fZAngle) * (rotationX(fXAngle) * rotationY(fYAngle));
}

void Matrix3::FromEulerAnglesZYX(float fZAngle, float fYAngle, float fXAngle) {
    *this = rotationZ(fZAngle) * (rotationY(fYAngle) * rotationX(fXAngle));
}

void Matrix3::Bidiagonalize(Matrix3& kA, Matrix3& kL, Matrix3& kR) {
    float afV[3];
    float afW[3];
    bool bIdentity;

    // Map the first column to a multiple of e0.
    float fLength = Math::Sqrt(kA[0][0] * kA[0][0] + kA[1][0] * kA[1][0] + kA[2][0] * kA[2][0]);
    if (fLength > 0.0f) {
        const float fSign = kA[0][0] > 0.0f ? 1.0f : -1.0f;
        const float fT = kA[0][0] + fSign * fLength;
        const float fInvT = 1.0f / fT;
        afV[1] = kA[1][0] * fInvT;
        afV[2] = kA[2][0] * fInvT;

        const float fT2 = -2.0f / (1.0f + afV[1] * afV[1] + afV[2] * afV[2]);
        afW[0] = fT2 * (kA[0][0] + kA[1][0] * afV[1] + kA[2][0] * afV[2]);
        afW[1] = fT2 * (kA[0][1] + kA[1][1] * afV[1] + kA[2][1] * afV[2]);
        afW[2] = fT2 * (kA[0][2] + kA[1][2] * afV[1] + kA[2][2] * afV[2]);
        kA[0][0] += afW[0];
        kA[0][1] += afW[1];
        kA[0][2] += afW[2];
        kA[1][1] += afV[1] * afW[1];
        kA[1][2] += afV[1] * afW[2];
        kA[2][1] += afV[2] * afW[1];
        kA[2][2] += afV[2] * afW[2];

        kL[0][0] = 1.0f + fT2;
        kL[0][1] = kL[1][0] = fT2 * afV[1];
        kL[0][2] = kL[2][0] = fT2 * afV[2];
        kL[1][1] = 1.0f + fT2 * afV[1] * afV[1];
        kL[1][2] = kL[2][1] = fT2 * afV[1] * afV[2];
        kL[2][2] = 1.0f + fT2 * afV[2] * afV[2];
        bIdentity = false;
    } else {
        kL = Matrix3::IDENTITY;
        bIdentity = true;
    }

    // Map the first row to a combination of e0 and e1.
    fLength = Math::Sqrt(kA[0][1] * kA[0][1] + kA[0][2] * kA[0][2]);
    if (fLength > 0.0f) {
        const float fSign = kA[0][1] > 0.0f ? 1.0f : -1.0f;
        const float fT = kA[0][1] + fSign * fLength;
        afV[2] = kA[0][2] / fT;

        const float fT2 = -2.0f / (1.0f + afV[2] * afV[2]);
        afW[0] = fT2 * (kA[0][1] + kA[0][2] * afV[2]);
        afW[1] = fT2 * (kA[1][1] + kA[1][2] * afV[2]);
        afW[2] = fT2 * (kA[2][1] + kA[2][2] * afV[2]);
        kA[0][1] += afW[0];
        kA[1][1] += afW[1];
        kA[1][2] += afW[1] * afV[2];
        kA[2][1] += afW[2];
        kA[2][2] += afW[2] * afV[2];

        kR[0][0] = 1.0f;
        kR[0][1] = kR[1][0] = 0.0f;
        kR[0][2] = kR[2][0] = 0.0f;
        kR[1][1] = 1.0f + fT2;
        kR[1][2] = kR[2][1] = fT2 * afV[2];
        kR[2][2] = 1.0f + fT2 * afV[2] * afV[2];
    } else {
        kR = Matrix3::IDENTITY;
    }

    // Map the second column to a combination of e1 and e2.
    fLength = Math::Sqrt(kA[1][1] * kA[1][1] + kA[2][1] * kA[2][1]);
    if (fLength > 0.0f) {
        const float fSign = kA[1][1] > 0.0f ? 1.0f : -1.0f;
        const float fT = kA[1][1] + fSign * fLength;
        afV[2] = kA[2][1] / fT;

        const float fT2 = -2.0f / (1.0f + afV[2] * afV[2]);
        afW[1] = fT2 * (kA[1][1] + kA[2][1] * afV[2]);
        afW[2] = fT2 * (kA[1][2] + kA[2][2] * afV[2]);
        kA[1][1] += afW[1];
        kA[1][2] += afW[2];
        kA[2][2] += afV[2] * afW[2];

        const float fA = 1.0f + fT2;
        const float fB = fT2 * afV[2];
        const float fC = 1.0f + fB * afV[2];

        if (bIdentity) {
            kL[0][0] = 1.0f;
            kL[0][1] = kL[1][0] = 0.0f;
            kL[0][2] = kL[2][0] = 0.0f;
            kL[1][1] = fA;
            kL[1][2] = kL[2][1] = fB;
            kL[2][2] = fC;
        } else {
            for (int iRow = 0; iRow < 3; ++iRow) {
                const float fTmp0 = kL[iRow][1];
                const float fTmp1 = kL[iRow][2];
                kL[iRow][1] = fA * fTmp0 + fB * fTmp1;
                kL[iRow][2] = fB * fTmp0 + fC * fTmp1;
            }
        }
    }
}

void Matrix3::GolubKahanStep(Matrix3& kA, Matrix3& kL, Matrix3& kR) {
    // The shift mu is the eigenvalue of the trailing 2x2 block of A^T A that
    // is nearer its last diagonal element (Wilkinson's shift). The first
    // rotation is the one that QR on A^T A - mu I would begin with: its
    // first column is (a00^2 - mu, a00 a01), in the units of A^T A, since
    // the shift is a squared singular value. The elements off the band are
    // zero in exact arithmetic and taken as such.
    const float fT11 = kA[0][1] * kA[0][1] + kA[1][1] * kA[1][1];
    const float fT22 = kA[1][2] * kA[1][2] + kA[2][2] * kA[2][2];
    const float fT12 = kA[1][1] * kA[1][2];
    const float fTrace = fT11 + fT22;
    const float fDiff = fT11 - fT22;
    const float fDiscr = Math::Sqrt(fDiff * fDiff + 4.0f * fT12 * fT12);
    const float fRoot1 = 0.5f * (fTrace + fDiscr);
    const float fRoot2 = 0.5f * (fTrace - fDiscr);

    const float fMu = Math::Abs(fRoot1 - fT22) <= Math::Abs(fRoot2 - fT22) ? fRoot1 : fRoot2;
    float fSin;
    float fCos;
    clearOutsideBand(kA);
    sweepRotation(kA[0][0] * kA[0][0] - fMu, kA[0][0] * kA[0][1], fCos, fSin);
    // Columns 0 and 1; this fills in a10.
    rotateColumns(kA, 0, 1, fCos, fSin);
    rotateRows(kR, 0, 1, fCos, fSin);

    // Chase the bulge down the band: rows 0 and 1 zero a10 (filling a02),
    // columns 1 and 2 zero a02 (filling a21), rows 1 and 2 zero a21.
    sweepRotation(kA[0][0], kA[1][0], fCos, fSin);
    rotateRows(kA, 0, 1, fCos, fSin);
    rotateColumns(kL, 0, 1, fCos, fSin);

    sweepRotation(kA[0][1], kA[0][2], fCos, fSin);
    rotateColumns(kA, 1, 2, fCos, fSin);
    rotateRows(kR, 1, 2, fCos, fSin);

    sweepRotation(kA[1][1], kA[2][1], fCos, fSin);
    rotateRows(kA, 1, 2, fCos, fSin);
    rotateColumns(kL, 1, 2, fCos, fSin);
    clearOutsideBand(kA);
}

void Matrix3::SingularValueDecomposition(Matrix3& kL, Vector3& kS, Matrix3& kR) const {
    // The sweep runs on the matrix scaled to a largest element near 1 (its
    // shift is formed from fourth powers of the elements); the singular
    // values are scaled back at the end.
    const int iExponent = magnitudeExponent(*this);
    Matrix3 kA = scaledByPowerOfTwo(*this, -iExponent);
    Bidiagonalize(kA, kL, kR);
    clearOutsideBand(kA);

    bool bDone = false;
    for (int i = 0; i < ms_iSvdMaxIterations && !bDone; ++i) {
        const bool bTest0 =
            Math::Abs(kA[0][1]) <= ms_fSvdEpsilon * (Math::Abs(kA[0][0]) + Math::Abs(kA[1][1]));
        const bool bTest1 =
            Math::Abs(kA[1][2]) <= ms_fSvdEpsilon * (Math::Abs(kA[1][1]) + Math::Abs(kA[2][2]));
        if (bTest0 && bTest1) {
            kS = Vector3(kA[0][0], kA[1][1], kA[2][2]);
            bDone = true;
        } else if (bTest0) {
            // The lower 2x2 block is all that is left.
            float fS1;
            float fS2;
            closeBlock(kA, kL, kR, 1, fS1, fS2);
            kS = Vector3(kA[0][0], fS1, fS2);
            bDone = true;
        } else if (bTest1) {
            // The upper 2x2 block is all that is left.
            float fS0;
            float fS1;
            closeBlock(kA, kL, kR, 0, fS0, fS1);
            kS = Vector3(fS0, fS1, kA[2][2]);
            bDone = true;
        } else if (!chaseZeroDiagonal(kA, kL, kR)) {
            GolubKahanStep(kA, kL, kR);
        }
    }
    if (!bDone) {
        // The shifted sweep converges long before the bound for finite
        // input; what is left is the diagonal as it stands.
        kS = Vector3(kA[0][0], kA[1][1], kA[2][2]);
    }

    // Make the singular values non-negative, at the matrix's own scale.
    for (int iRow = 0; iRow < 3; ++iRow) {
        if (kS[iRow] < 0.0f) {
            kS[iRow] = -kS[iRow];
            for (int iCol = 0; iCol < 3; ++iCol) {
                kR[iRow][iCol] = -kR[iRow][iCol];
            }
        }
        kS[iRow] = std::ldexp(kS[iRow], iExponent);
    }
}

void Matrix3::SingularValueComposition(const Matrix3& kL, const Vector3& kS, const Matrix3& kR) {
    Matrix3 kTmp;
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            kTmp[iRow][iCol] = kS[iRow] * kR[iRow][iCol];
        }
    }
    *this = kL * kTmp;
}

void Matrix3::Orthonormalize() {
    // Column 0.
    float fInvLength = Math::InvSqrt(m[0][0] * m[0][0] + m[1][0] * m[1][0] + m[2][0] * m[2][0]);
    m[0][0] *= fInvLength;
    m[1][0] *= fInvLength;
    m[2][0] *= fInvLength;

    // Column 1 without its part along column 0.
    float fDot0 = m[0][0] * m[0][1] + m[1][0] * m[1][1] + m[2][0] * m[2][1];
    m[0][1] -= fDot0 * m[0][0];
    m[1][1] -= fDot0 * m[1][0];
    m[2][1] -= fDot0 * m[2][0];
    fInvLength = Math::InvSqrt(m[0][1] * m[0][1] + m[1][1] * m[1][1] + m[2][1] * m[2][1]);
    m[0][1] *= fInvLength;
    m[1][1] *= fInvLength;
    m[2][1] *= fInvLength;

    // Column 2 without its parts along columns 0 and 1 (both projections of
    // the column as it was).
    const float fDot1 = m[0][1] * m[0][2] + m[1][1] * m[1][2] + m[2][1] * m[2][2];
    fDot0 = m[0][0] * m[0][2] + m[1][0] * m[1][2] + m[2][0] * m[2][2];
    m[0][2] -= fDot0 * m[0][0] + fDot1 * m[0][1];
    m[1][2] -= fDot0 * m[1][0] + fDot1 * m[1][1];
    m[2][2] -= fDot0 * m[2][0] + fDot1 * m[2][1];
    fInvLength = Math::InvSqrt(m[0][2] * m[0][2] + m[1][2] * m[1][2] + m[2][2] * m[2][2]);
    m[0][2] *= fInvLength;
    m[1][2] *= fInvLength;
    m[2][2] *= fInvLength;
}

void Matrix3::QDUDecomposition(Matrix3& kQ, Vector3& kD, Vector3& kU) const {
    // Gram-Schmidt on the columns builds Q, in double precision and with
    // each column orthogonalised twice against the ones before, so that Q is
    // orthonormal however nearly dependent the columns are. A column left
    // with nothing (a rank-deficient matrix) is replaced by a unit vector
    // orthogonal to the ones before and, where possible, to what the later
    // columns still add, so that Q D U keeps rebuilding the matrix.
    // R = Q^T M is upper triangular.
    double adQ[3][3]; // adQ[c]: column c of Q
    double adM[3][3]; // adM[c]: column c of the matrix
    for (int iCol = 0; iCol < 3; ++iCol) {
        for (int k = 0; k < 3; ++k) {
            adM[iCol][k] = m[k][iCol];
        }
    }
    auto orthogonalise = [&adQ](double adV[3], int iCount) {
        for (int iPass = 0; iPass < 2; ++iPass) {
            for (int iPrev = 0; iPrev < iCount; ++iPrev) {
                const double dDot = adQ[iPrev][0] * adV[0] + adQ[iPrev][1] * adV[1] + adQ[iPrev][2] * adV[2];
                for (int k = 0; k < 3; ++k) {
                    adV[k] -= dDot * adQ[iPrev][k];
                }
            }
        }
        return std::sqrt(adV[0] * adV[0] + adV[1] * adV[1] + adV[2] * adV[2]);
    };
    auto cross = [](const double adA[3], const double adB[3], double adOut[3]) {
        adOut[0] = adA[1] * adB[2] - adA[2] * adB[1];
        adOut[1] = adA[2] * adB[0] - adA[0] * adB[2];
        adOut[2] = adA[0] * adB[1] - adA[1] * adB[0];
    };
    auto usable = [](double dLength) { return dLength > 0.0 && std::isfinite(dLength); };
    // Far above double rounding, far below anything a float column holds.
    constexpr double kDependent = 1e-12;
    // A unit axis least along the vector (x for the zero vector).
    auto awayFrom = [](const double adV[3], double adOut[3]) {
        int iAxis = 0;
        for (int k = 1; k < 3; ++k) {
            if (std::fabs(adV[k]) < std::fabs(adV[iAxis])) {
                iAxis = k;
            }
        }
        adOut[0] = adOut[1] = adOut[2] = 0.0;
        adOut[iAxis] = 1.0;
    };
    for (int iCol = 0; iCol < 3; ++iCol) {
        double adV[3] = {adM[iCol][0], adM[iCol][1], adM[iCol][2]};
        const double dColumn = std::sqrt(adV[0] * adV[0] + adV[1] * adV[1] + adV[2] * adV[2]);
        double dLength = orthogonalise(adV, iCol);
        // What is left of a dependent column is rounding, whose direction
        // means nothing (it may even lie along an earlier column).
        if (!usable(dLength) || dLength <= kDependent * dColumn) {
            if (iCol == 0) {
                // Across both later columns, else away from the one there is.
                cross(adM[1], adM[2], adV);
                if (!usable(orthogonalise(adV, 0))) {
                    const bool bSecond = adM[1][0] != 0.0 || adM[1][1] != 0.0 || adM[1][2] != 0.0;
                    double adAway[3];
                    awayFrom(bSecond ? adM[1] : adM[2], adAway);
                    cross(bSecond ? adM[1] : adM[2], adAway, adV);
                    if (!usable(orthogonalise(adV, 0))) {
                        adV[0] = 1.0;
                        adV[1] = adV[2] = 0.0;
                    }
                }
            } else if (iCol == 1) {
                // Across the first and what the third adds to it.
                double adRest[3] = {adM[2][0], adM[2][1], adM[2][2]};
                const double dRest = orthogonalise(adRest, 1);
                if (dRest <= kDependent * std::sqrt(adM[2][0] * adM[2][0] + adM[2][1] * adM[2][1] + adM[2][2] * adM[2][2])) {
                    adRest[0] = adRest[1] = adRest[2] = 0.0;
                }
                cross(adQ[0], adRest, adV);
                if (!usable(orthogonalise(adV, 1))) {
                    double adAway[3];
                    awayFrom(adQ[0], adAway);
                    cross(adQ[0], adAway, adV);
                }
            } else {
                cross(adQ[0], adQ[1], adV);
            }
            dLength = orthogonalise(adV, iCol);
        }
        for (int k = 0; k < 3; ++k) {
            adQ[iCol][k] = adV[k] / dLength;
        }
    }

    // A proper rotation: a reflection is folded into D's signs.
    const double dDet = adQ[0][0] * (adQ[1][1] * adQ[2][2] - adQ[2][1] * adQ[1][2]) -
                        adQ[1][0] * (adQ[0][1] * adQ[2][2] - adQ[2][1] * adQ[0][2]) +
                        adQ[2][0] * (adQ[0][1] * adQ[1][2] - adQ[1][1] * adQ[0][2]);
    if (dDet < 0.0) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            for (int k = 0; k < 3; ++k) {
                adQ[iCol][k] = -adQ[iCol][k];
            }
        }
    }

    double adR[3][3] = {};
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = iRow; iCol < 3; ++iCol) {
            adR[iRow][iCol] = adQ[iRow][0] * adM[iCol][0] + adQ[iRow][1] * adM[iCol][1] + adQ[iRow][2] * adM[iCol][2];
        }
    }
    for (int iCol = 0; iCol < 3; ++iCol) {
        for (int k = 0; k < 3; ++k) {
            kQ[k][iCol] = static_cast<float>(adQ[iCol][k]);
        }
        kD[iCol] = static_cast<float>(adR[iCol][iCol]);
    }
    // A zero scale leaves nothing to shear: its shears are 0.
    auto shear = [](double dR, double dD) { return dD != 0.0 ? static_cast<float>(dR / dD) : 0.0f; };
    kU[0] = shear(adR[0][1], adR[0][0]);
    kU[1] = shear(adR[0][2], adR[0][0]);
    kU[2] = shear(adR[1][2], adR[1][1]);
}

namespace {

// The largest root of x^3 + c2 x^2 + c1 x + c0 when all three roots are
// real. With x = t - c2 / 3 the cubic becomes t^3 + p t + q with p <= 0,
// whose largest root is 2 sqrt(-p / 3) cos(phi / 3) for cos(phi) =
// (3 q / (2 p)) sqrt(-3 / p). Unlike an iteration, this needs no start
// value, so it cannot settle on a smaller root, and multiple roots cost it
// no accuracy.
double largestCubicRoot(double c0, double c1, double c2) {
    const double p = c1 - c2 * c2 / 3.0;
    const double q = 2.0 * c2 * c2 * c2 / 27.0 - c2 * c1 / 3.0 + c0;
    double x = -c2 / 3.0;
    if (p < 0.0) {
        const double cosPhi = std::clamp(1.5 * q / p * std::sqrt(-3.0 / p), -1.0, 1.0);
        x += 2.0 * std::sqrt(-p / 3.0) * std::cos(std::acos(cosPhi) / 3.0);
    }
    // One Newton step polishes a simple root. Near a multiple root the slope
    // vanishes and the step can leap to another root (where the value may be
    // just as small): it is kept only if it improves the value and stays
    // within a small part of the roots' spread around their mean.
    const double poly = c0 + x * (c1 + x * (c2 + x));
    const double slope = c1 + x * (2.0 * c2 + 3.0 * x);
    if (slope != 0.0) {
        const double polished = x - poly / slope;
        const double spread = std::fabs(c2) / 3.0 + 2.0 * std::sqrt(std::max(-p, 0.0) / 3.0);
        if (std::fabs(polished - x) <= 1e-6 * spread &&
            std::fabs(c0 + polished * (c1 + polished * (c2 + polished))) < std::fabs(poly)) {
            x = polished;
        }
    }
    return x;
}

} // namespace

float Matrix3::MaxCubicRoot(float afCoeff[3]) {
    return static_cast<float>(largestCubicRoot(afCoeff[0], afCoeff[1], afCoeff[2]));
}

float Matrix3::SpectralNorm() const {
    // The largest eigenvalue of P = M^T M is the largest root of its
    // characteristic cubic. P is scaled to a largest element of 1 first, and
    // P and the coefficients are formed in double precision: rounding them
    // to floats would move a double or triple largest root (any rotation
    // matrix has one) by the cube root of the rounding.
    double adP[3][3];
    double dPmax = 0.0;
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            double dSum = 0.0;
            for (int iMid = 0; iMid < 3; ++iMid) {
                dSum += static_cast<double>(m[iMid][iRow]) * m[iMid][iCol];
            }
            adP[iRow][iCol] = dSum;
            dPmax = std::max(dPmax, dSum);
        }
    }
    if (!(dPmax > 0.0)) {
        // The zero matrix (or non-finite input).
        return static_cast<float>(std::sqrt(dPmax));
    }
    const double dInvPmax = 1.0 / dPmax;
    for (int iRow = 0; iRow < 3; ++iRow) {
        for (int iCol = 0; iCol < 3; ++iCol) {
            adP[iRow][iCol] *= dInvPmax;
        }
    }

    const double c0 = -(adP[0][0] * (adP[1][1] * adP[2][2] - adP[1][2] * adP[2][1]) +
                        adP[0][1] * (adP[2][0] * adP[1][2] - adP[1][0] * adP[2][2]) +
                        adP[0][2] * (adP[1][0] * adP[2][1] - adP[2][0] * adP[1][1]));
    const double c1 = adP[0][0] * adP[1][1] - adP[0][1] * adP[1][0] + adP[0][0] * adP[2][2] -
                      adP[0][2] * adP[2][0] + adP[1][1] * adP[2][2] - adP[1][2] * adP[2][1];
    const double c2 = -(adP[0][0] + adP[1][1] + adP[2][2]);

    const double dRoot = largestCubicRoot(c0, c1, c2);
    return static_cast<float>(std::sqrt(dPmax * std::max(dRoot, 0.0)));
}

void Matrix3::Tridiagonal(float afDiag[3], float afSubDiag[3]) {
    // Householder reduction T = Q^T M Q; the matrix becomes Q.
    const float fA = m[0][0];
    float fB = m[0][1];
    float fC = m[0][2];
    const float fD = m[1][1];
    const float fE = m[1][2];
    const float fF = m[2][2];

    afDiag[0] = fA;
    afSubDiag[2] = 0.0f;
    // The reflection is stable however small m02 is against the rest, so
    // only an exact zero (already tridiagonal) skips it: a fixed threshold
    // would treat every small matrix as tridiagonal.
    if (fC != 0.0f) {
        const float fLength = std::hypot(fB, fC);
        const float fInvLength = 1.0f / fLength;
        fB *= fInvLength;
        fC *= fInvLength;
        const float fQ = 2.0f * fB * fE + fC * (fF - fD);
        afDiag[1] = fD + fC * fQ;
        afDiag[2] = fF - fC * fQ;
        afSubDiag[0] = fLength;
        afSubDiag[1] = fE - fB * fQ;
        m[0][0] = 1.0f;
        m[0][1] = 0.0f;
        m[0][2] = 0.0f;
        m[1][0] = 0.0f;
        m[1][1] = fB;
        m[1][2] = fC;
        m[2][0] = 0.0f;
        m[2][1] = fC;
        m[2][2] = -fB;
    } else {
        afDiag[1] = fD;
        afDiag[2] = fF;
        afSubDiag[0] = fB;
        afSubDiag[1] = fE;
        *this = IDENTITY;
    }
}

bool Matrix3::QLAlgorithm(float afDiag[3], float afSubDiag[3]) {
    // QL iteration with implicit shifting to reduce the tridiagonal matrix
    // to a diagonal one; the rotations accumulate into the columns.
    const int iMaxIter = 32;
    for (int i0 = 0; i0 < 3; ++i0) {
        int iIter;
        for (iIter = 0; iIter < iMaxIter; ++iIter) {
            int i1;
            for (i1 = i0; i1 <= 1; ++i1) {
                const float fSum = Math::Abs(afDiag[i1]) + Math::Abs(afDiag[i1 + 1]);
                if (static_cast<double>(Math::Abs(afSubDiag[i1])) + fSum == fSum) {
                    break;
                }
            }
            if (i1 == i0) {
                break;
            }

            float fTmp0 = (afDiag[i0 + 1] - afDiag[i0]) / (2.0f * afSubDiag[i0]);
            float fTmp1 = Math::Sqrt(fTmp0 * fTmp0 + 1.0f);
            if (fTmp0 < 0.0f) {
                fTmp0 = afDiag[i1] - afDiag[i0] + afSubDiag[i0] / (fTmp0 - fTmp1);
            } else {
                fTmp0 = afDiag[i1] - afDiag[i0] + afSubDiag[i0] / (fTmp0 + fTmp1);
            }
            float fSin = 1.0f;
            float fCos = 1.0f;
            float fTmp2 = 0.0f;
            for (int i2 = i1 - 1; i2 >= i0; --i2) {
                float fTmp3 = fSin * afSubDiag[i2];
                const float fTmp4 = fCos * afSubDiag[i2];
                if (Math::Abs(fTmp3) >= Math::Abs(fTmp0)) {
                    fCos = fTmp0 / fTmp3;
                    fTmp1 = Math::Sqrt(fCos * fCos + 1.0f);
                    afSubDiag[i2 + 1] = fTmp3 * fTmp1;
                    fSin = 1.0f / fTmp1;
                    fCos *= fSin;
                } else {
                    fSin = fTmp3 / fTmp0;
                    fTmp1 = Math::Sqrt(fSin * fSin + 1.0f);
                    afSubDiag[i2 + 1] = fTmp0 * fTmp1;
                    fCos = 1.0f / fTmp1;
                    fSin *= fCos;
                }
                fTmp0 = afDiag[i2 + 1] - fTmp2;
                fTmp1 = (afDiag[i2] - fTmp0) * fSin + 2.0f * fTmp4 * fCos;
                fTmp2 = fSin * fTmp1;
                afDiag[i2 + 1] = fTmp0 + fTmp2;
                fTmp0 = fCos * fTmp1 - fTmp4;

                for (int iRow = 0; iRow < 3; ++iRow) {
                    fTmp3 = m[iRow][i2 + 1];
                    m[iRow][i2 + 1] = fSin * m[iRow][i2] + fCos * fTmp3;
                    m[iRow][i2] = fCos * m[iRow][i2] - fSin * fTmp3;
                }
            }
            afDiag[i0] -= fTmp2;
            afSubDiag[i0] = fTmp0;
            afSubDiag[i1] = 0.0f;
        }
        if (iIter == iMaxIter) {
            return false;
        }
    }
    return true;
}

void Matrix3::EigenSolveSymmetric(float afEigenvalue[3], Vector3 akEigenvector[3]) const {
    // Solved for the matrix scaled to a largest element near 1, whose
    // eigenvalues are then scaled back.
    const int iExponent = magnitudeExponent(*this);
    Matrix3 kMatrix = scaledByPowerOfTwo(*this, -iExponent);
    float afSubDiag[3];
    kMatrix.Tridiagonal(afEigenvalue, afSubDiag);
    kMatrix.QLAlgorithm(afEigenvalue, afSubDiag);
    for (int i = 0; i < 3; ++i) {
        afEigenvalue[i] = std::ldexp(afEigenvalue[i], iExponent);
    }

    for (int i = 0; i < 3; ++i) {
        akEigenvector[i] = kMatrix.GetColumn(i);
    }

    // A right-handed frame.
    const Vector3 kCross = akEigenvector[1].crossProduct(akEigenvector[2]);
    if (akEigenvector[0].dotProduct(kCross) < 0.0f) {
        akEigenvector[2] = -akEigenvector[2];
    }
}

} // namespace math
} // namespace ruzo
