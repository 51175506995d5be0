// Matrix3: the 3x3 single-precision matrix of the maths library, above all
// the rotation matrix that quaternions convert to and from and that Matrix4
// embeds. Nine floats stored row by row (m[r][c] is row r, column c); the
// matrix multiplies column vectors on its right (v' = M * v), so the columns
// of a rotation matrix are the images of the x, y and z axes. Rotations are
// right-handed and every angle is in radians.
//
// Small hot operations are inline; angle-axis, the Euler orders and the
// numerical decompositions (singular values, Gram-Schmidt, QDU, spectral
// norm, symmetric eigen-solver) live in Matrix3.cpp.
#pragma once

#include "base/Export.h"
#include "base/math/Math.h"
#include "base/math/Vector3.h"

#include <cassert>
#include <cstring>

namespace ruzo {
namespace math {

class RUZO_BASE_API Matrix3 {
public:
    /// Leaves the nine elements unset.
    Matrix3() {}
    /// Row by row.
    Matrix3(float fEntry00, float fEntry01, float fEntry02, float fEntry10, float fEntry11,
            float fEntry12, float fEntry20, float fEntry21, float fEntry22) {
        m[0][0] = fEntry00;
        m[0][1] = fEntry01;
        m[0][2] = fEntry02;
        m[1][0] = fEntry10;
        m[1][1] = fEntry11;
        m[1][2] = fEntry12;
        m[2][0] = fEntry20;
        m[2][1] = fEntry21;
        m[2][2] = fEntry22;
    }
    explicit Matrix3(const float arr[3][3]) { std::memcpy(m, arr, sizeof m); }
    Matrix3(const Matrix3& rkMatrix) { std::memcpy(m, rkMatrix.m, sizeof m); }
    Matrix3& operator=(const Matrix3& rkMatrix) {
        std::memcpy(m, rkMatrix.m, sizeof m);
        return *this;
    }

    /// The row's first element; no range check.
    float* operator[](int iRow) const { return const_cast<float*>(m[iRow]); }
    /// The nine elements, row by row.
    operator float*() { return &m[0][0]; }

    Vector3 GetColumn(int iCol) const {
        assert(0 <= iCol && iCol < 3);
        return Vector3(m[0][iCol], m[1][iCol], m[2][iCol]);
    }
    void SetColumn(int iCol, const Vector3& vec) {
        assert(0 <= iCol && iCol < 3);
        m[0][iCol] = vec.x;
        m[1][iCol] = vec.y;
        m[2][iCol] = vec.z;
    }
    /// The axes become the columns 0, 1 and 2.
    void FromAxes(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis) {
        SetColumn(0, xAxis);
        SetColumn(1, yAxis);
        SetColumn(2, zAxis);
    }

    /// Exact comparison of all nine elements.
    bool operator==(const Matrix3& rkMatrix) const {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (m[r][c] != rkMatrix.m[r][c]) {
                    return false;
                }
            }
        }
        return true;
    }
    bool operator!=(const Matrix3& rkMatrix) const { return !(*this == rkMatrix); }

    Matrix3 operator+(const Matrix3& rkMatrix) const {
        Matrix3 sum;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                sum.m[r][c] = m[r][c] + rkMatrix.m[r][c];
            }
        }
        return sum;
    }
    Matrix3 operator-(const Matrix3& rkMatrix) const {
        Matrix3 diff;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                diff.m[r][c] = m[r][c] - rkMatrix.m[r][c];
            }
        }
        return diff;
    }
    Matrix3 operator*(const Matrix3& rkMatrix) const {
        Matrix3 prod;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                prod.m[r][c] = m[r][0] * rkMatrix.m[0][c] + m[r][1] * rkMatrix.m[1][c] +
                               m[r][2] * rkMatrix.m[2][c];
            }
        }
        return prod;
    }
    /// The column vector product M * v.
    Vector3 operator*(const Vector3& rkVector) const {
        return Vector3(m[0][0] * rkVector.x + m[0][1] * rkVector.y + m[0][2] * rkVector.z,
                       m[1][0] * rkVector.x + m[1][1] * rkVector.y + m[1][2] * rkVector.z,
                       m[2][0] * rkVector.x + m[2][1] * rkVector.y + m[2][2] * rkVector.z);
    }
    Matrix3 operator-() const {
        Matrix3 neg;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                neg.m[r][c] = -m[r][c];
            }
        }
        return neg;
    }
    Matrix3 operator*(float fScalar) const {
        Matrix3 prod;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                prod.m[r][c] = fScalar * m[r][c];
            }
        }
        return prod;
    }

    Matrix3 Transpose() const {
        return Matrix3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2],
                       m[2][2]);
    }
    /// Expansion along row 0.
    float Determinant() const {
        const float fCofactor00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
        const float fCofactor10 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
        const float fCofactor20 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
        return m[0][0] * fCofactor00 + m[0][1] * fCofactor10 + m[0][2] * fCofactor20;
    }
    /// Writes the inverse into rkInverse and returns true; when |det| is at
    /// most fTolerance returns false and leaves the unscaled adjugate there.
    bool Inverse(Matrix3& rkInverse, float fTolerance = 1e-06f) const;
    /// The inverse, or ZERO when the matrix is singular within fTolerance.
    Matrix3 Inverse(float fTolerance = 1e-06f) const;

    /// Angle (radians, in [0, PI]) and unit axis of a rotation matrix; the
    /// identity gives angle 0 about (1, 0, 0).
    void ToAxisAngle(Vector3& rkAxis, float& rfRadians) const;
    /// The rotation by fRadians about rkAxis, which must be unit length.
    void FromAxisAngle(const Vector3& rkAxis, float fRadians);

    /// The matrix R_A(first) * R_B(second) * R_C(third) for the order A, B, C
    /// of the name, so the rotation about C acts first on a column vector.
    /// The ToEulerAngles forms invert it; at gimbal lock (second = +-HALF_PI)
    /// they return false with third = 0 and a first angle that still
    /// rebuilds the matrix.
    bool ToEulerAnglesXYZ(float& rfXAngle, float& rfYAngle, float& rfZAngle) const;
    bool ToEulerAnglesXZY(float& rfXAngle, float& rfZAngle, float& rfYAngle) const;
    bool ToEulerAnglesYXZ(float& rfYAngle, float& rfXAngle, float& rfZAngle) const;
    bool ToEulerAnglesYZX(float& rfYAngle, float& rfZAngle, float& rfXAngle) const;
    bool ToEulerAnglesZXY(float& rfZAngle, float& rfXAngle, float& rfYAngle) const;
    bool ToEulerAnglesZYX(float& rfZAngle, float& rfYAngle, float& rfXAngle) const;
    void FromEulerAnglesXYZ(float fXAngle, float fYAngle, float fZAngle);
    void FromEulerAnglesXZY(float fXAngle, float fZAngle, float fYAngle);
    void FromEulerAnglesYXZ(float fYAngle, float fXAngle, float fZAngle);
    void FromEulerAnglesYZX(float fYAngle, float fZAngle, float fXAngle);
    void FromEulerAnglesZXY(float fZAngle, float fXAngle, float fYAngle);
    void FromEulerAnglesZYX(float fZAngle, float fYAngle, float fXAngle);

    /// M = L * diag(S) * R with L and R orthogonal and S >= 0, for every
    /// finite matrix, singular ones included.
    void SingularValueDecomposition(Matrix3& rkL, Vector3& rkS, Matrix3& rkR) const;
    /// Sets the matrix to L * diag(S) * R.
    void SingularValueComposition(const Matrix3& rkL, const Vector3& rkS, const Matrix3& rkR);
    /// Gram-Schmidt on the columns, in place (a zero column gives non-finite
    /// values).
    void Orthonormalize();
    /// M = Q * diag(D) * U with Q orthonormal (det +1) and U the unit upper
    /// triangle whose elements 01, 02, 12 are the shears (U[0], U[1], U[2]).
    /// Q is a finite rotation for every finite matrix, rank-deficient ones
    /// included; the shears of a zero scale are 0.
    void QDUDecomposition(Matrix3& rkQ, Vector3& rkD, Vector3& rkU) const;
    /// The largest singular value.
    float SpectralNorm() const;
    /// Eigenvalues and eigenvectors of a symmetric matrix (unsorted;
    /// akEigenvector[i] belongs to afEigenvalue[i]); the eigenvectors form a
    /// right-handed orthonormal frame.
    void EigenSolveSymmetric(float afEigenvalue[3], Vector3 akEigenvector[3]) const;

    /// out[r][c] = u[r] * v[c].
    static void TensorProduct(const Vector3& rkU, const Vector3& rkV, Matrix3& rkProduct) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                rkProduct[r][c] = rkU[r] * rkV[c];
            }
        }
    }

    static const float EPSILON;
    static const Matrix3 ZERO;
    static const Matrix3 IDENTITY;

protected:
    /// Householder reduction: afterwards the input equals L * A * R with A
    /// upper bidiagonal in a00, a01, a11, a12, a22.
    static void Bidiagonalize(Matrix3& rkA, Matrix3& rkL, Matrix3& rkR);
    /// One implicit shifted QR sweep on the bidiagonal A, keeping L * A * R.
    static void GolubKahanStep(Matrix3& rkA, Matrix3& rkL, Matrix3& rkR);
    /// The largest root of x^3 + c[2] x^2 + c[1] x + c[0] with three real
    /// roots.
    static float MaxCubicRoot(float afCoeff[3]);
    /// Householder reduction of a symmetric matrix to tridiagonal form; the
    /// matrix is replaced by the orthogonal transform.
    void Tridiagonal(float afDiag[3], float afSubDiag[3]);
    /// Implicit QL iteration; false when an eigenvalue did not converge.
    bool QLAlgorithm(float afDiag[3], float afSubDiag[3]);

    static const float ms_fSvdEpsilon;
    static const int ms_iSvdMaxIterations;

    float m[3][3];
};

/// The row vector product v * M: result[c] = sum over k of v[k] * m[k][c].
inline Vector3 operator*(const Vector3& rkPoint, const Matrix3& rkMatrix) {
    return Vector3(rkPoint.x * rkMatrix[0][0] + rkPoint.y * rkMatrix[1][0] + rkPoint.z * rkMatrix[2][0],
                   rkPoint.x * rkMatrix[0][1] + rkPoint.y * rkMatrix[1][1] + rkPoint.z * rkMatrix[2][1],
                   rkPoint.x * rkMatrix[0][2] + rkPoint.y * rkMatrix[1][2] + rkPoint.z * rkMatrix[2][2]);
}

inline Matrix3 operator*(float fScalar, const Matrix3& rkMatrix) { return rkMatrix * fScalar; }

} // namespace math
} // namespace ruzo
