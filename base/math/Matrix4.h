// Matrix4: the 4x4 single-precision matrix of affine and projective
// transforms. Sixteen floats stored row by row (m[r][c] is row r, column c);
// column vectors on the right (v' = M * v); an affine transform keeps its
// translation in column 3 and its scale on the diagonal, and has row 3
// equal to (0, 0, 0, 1).
//
// The products and the translation and scale helpers are inline; the
// adjugate, determinant and inverse live in Matrix4.cpp.
#pragma once

#include "base/Export.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"

#include <cassert>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruzo {
namespace math {

class RUZO_BASE_API Matrix4 {
public:
    /// Leaves the sixteen elements unset.
    Matrix4() {}
    /// Row by row.
    Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
            float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33) {
        m[0][0] = m00;
        m[0][1] = m01;
        m[0][2] = m02;
        m[0][3] = m03;
        m[1][0] = m10;
        m[1][1] = m11;
        m[1][2] = m12;
        m[1][3] = m13;
        m[2][0] = m20;
        m[2][1] = m21;
        m[2][2] = m22;
        m[2][3] = m23;
        m[3][0] = m30;
        m[3][1] = m31;
        m[3][2] = m32;
        m[3][3] = m33;
    }
    Matrix4(const Matrix4& rkMatrix) { std::memcpy(m, rkMatrix.m, sizeof m); }
    Matrix4& operator=(const Matrix4& rkMatrix) {
        std::memcpy(m, rkMatrix.m, sizeof m);
        return *this;
    }

    /// The row's four floats.
    float* operator[](unsigned int iRow) {
        assert(iRow < 4);
        return m[iRow];
    }
    const float* operator[](unsigned int iRow) const {
        assert(iRow < 4);
        return m[iRow];
    }

    /// This matrix times m2 (this one on the left).
    Matrix4 concatenate(const Matrix4& m2) const {
        // Row i of the product is the rows of m2 weighted by row i of this
        // matrix. The weights are read before any element is written, which
        // lets the compiler keep them in registers and work on whole rows.
        Matrix4 r;
#if defined(__SSE2__)
        // The same sums in the same order, a whole row at a time: each
        // weight is spread across a register by a shuffle of its row (the
        // integer shuffle, which leaves the row in place for the next one).
        const __m128 b0 = _mm_loadu_ps(m2.m[0]);
        const __m128 b1 = _mm_loadu_ps(m2.m[1]);
        const __m128 b2 = _mm_loadu_ps(m2.m[2]);
        const __m128 b3 = _mm_loadu_ps(m2.m[3]);
        for (int i = 0; i < 4; ++i) {
            const __m128i a = _mm_castps_si128(_mm_loadu_ps(m[i]));
            __m128 sum = _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(a, _MM_SHUFFLE(0, 0, 0, 0))), b0);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(a, _MM_SHUFFLE(1, 1, 1, 1))), b1));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(a, _MM_SHUFFLE(2, 2, 2, 2))), b2));
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_castsi128_ps(_mm_shuffle_epi32(a, _MM_SHUFFLE(3, 3, 3, 3))), b3));
            _mm_storeu_ps(r.m[i], sum);
        }
#else
        for (int i = 0; i < 4; ++i) {
            const float a0 = m[i][0];
            const float a1 = m[i][1];
            const float a2 = m[i][2];
            const float a3 = m[i][3];
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = a0 * m2.m[0][j] + a1 * m2.m[1][j] + a2 * m2.m[2][j] + a3 * m2.m[3][j];
            }
        }
#endif
        return r;
    }
    Matrix4 operator*(const Matrix4& m2) const { return concatenate(m2); }

    /// The point v transformed, divided by the resulting w (1 for affine
    /// matrices; w = 0 gives non-finite values).
    Vector3 operator*(const Vector3& v) const {
#if defined(__SSE__)
        // Each row times (x, y, z, 1), summed across by a transpose: the
        // four sums (x', y', z', w') come out in one register.
        const __m128 point = _mm_set_ps(1.0f, v.z, v.y, v.x);
        __m128 r0 = _mm_mul_ps(_mm_loadu_ps(m[0]), point);
        __m128 r1 = _mm_mul_ps(_mm_loadu_ps(m[1]), point);
        __m128 r2 = _mm_mul_ps(_mm_loadu_ps(m[2]), point);
        __m128 r3 = _mm_mul_ps(_mm_loadu_ps(m[3]), point);
        _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
        const __m128 sum = _mm_add_ps(_mm_add_ps(r0, r1), _mm_add_ps(r2, r3));
        const __m128 invW = _mm_div_ps(_mm_set1_ps(1.0f), _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3)));
        float result[4];
        _mm_storeu_ps(result, _mm_mul_ps(sum, invW));
        return Vector3(result[0], result[1], result[2]);
#else
        const float fInvW = 1.0f / (m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3]);
        return Vector3((m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3]) * fInvW,
                       (m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3]) * fInvW,
                       (m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]) * fInvW);
#endif
    }
    Vector4 operator*(const Vector4& v) const {
        return Vector4(m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w,
                       m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w,
                       m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w,
                       m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w);
    }

    Matrix4 operator+(const Matrix4& m2) const {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = m[i][j] + m2.m[i][j];
            }
        }
        return r;
    }
    Matrix4 operator-(const Matrix4& m2) const {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = m[i][j] - m2.m[i][j];
            }
        }
        return r;
    }
    Matrix4 operator*(float fScalar) const {
        Matrix4 r;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                r.m[i][j] = m[i][j] * fScalar;
            }
        }
        return r;
    }

    /// Exact comparison of all sixteen elements.
    bool operator==(const Matrix4& m2) const {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                if (m[i][j] != m2.m[i][j]) {
                    return false;
                }
            }
        }
        return true;
    }
    bool operator!=(const Matrix4& m2) const { return !(*this == m2); }

    /// Writes the upper-left 3x3 block; the other seven elements stay.
    void operator=(const Matrix3& mat3) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m[i][j] = mat3[i][j];
            }
        }
    }
    /// Copies the upper-left 3x3 block.
    void extract3x3Matrix(Matrix3& m3x3) const {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                m3x3[i][j] = m[i][j];
            }
        }
    }

    Matrix4 transpose() const {
        return Matrix4(m[0][0], m[1][0], m[2][0], m[3][0], m[0][1], m[1][1], m[2][1], m[3][1], m[0][2],
                       m[1][2], m[2][2], m[3][2], m[0][3], m[1][3], m[2][3], m[3][3]);
    }

    /// Sets the translation column; nothing else changes.
    void setTrans(const Vector3& v) {
        m[0][3] = v.x;
        m[1][3] = v.y;
        m[2][3] = v.z;
    }
    /// The whole matrix becomes the translation by v.
    void makeTrans(const Vector3& v) { makeTrans(v.x, v.y, v.z); }
    void makeTrans(float tx, float ty, float tz) {
        *this = IDENTITY;
        m[0][3] = tx;
        m[1][3] = ty;
        m[2][3] = tz;
    }
    static Matrix4 getTrans(const Vector3& v) { return getTrans(v.x, v.y, v.z); }
    static Matrix4 getTrans(float tx, float ty, float tz) {
        return Matrix4(1.0f, 0.0f, 0.0f, tx, 0.0f, 1.0f, 0.0f, ty, 0.0f, 0.0f, 1.0f, tz, 0.0f, 0.0f,
                       0.0f, 1.0f);
    }

    /// Sets the diagonal scale; nothing else changes.
    void setScale(const Vector3& v) {
        m[0][0] = v.x;
        m[1][1] = v.y;
        m[2][2] = v.z;
    }
    static Matrix4 getScale(const Vector3& v) { return getScale(v.x, v.y, v.z); }
    static Matrix4 getScale(float sx, float sy, float sz) {
        return Matrix4(sx, 0.0f, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 0.0f, sz, 0.0f, 0.0f, 0.0f,
                       0.0f, 1.0f);
    }

    /// The classical adjugate (transposed cofactors).
    Matrix4 adjoint() const;
    float determinant() const;
    /// adjoint() / determinant(); a singular matrix gives non-finite values.
    Matrix4 inverse() const;

    static const Matrix4 ZERO;
    static const Matrix4 IDENTITY;
    /// Maps clip-space x and y in [-1, 1] to image coordinates in [0, 1],
    /// with y turned downwards.
    static const Matrix4 CLIPSPACE2DTOIMAGESPACE;

protected:
    float m[4][4];
};

/// The row vector product v * M: result[c] = sum over k of v[k] * m[k][c].
inline Vector4 operator*(const Vector4& v, const Matrix4& mat) {
    return Vector4(v.x * mat[0][0] + v.y * mat[1][0] + v.z * mat[2][0] + v.w * mat[3][0],
                   v.x * mat[0][1] + v.y * mat[1][1] + v.z * mat[2][1] + v.w * mat[3][1],
                   v.x * mat[0][2] + v.y * mat[1][2] + v.z * mat[2][2] + v.w * mat[3][2],
                   v.x * mat[0][3] + v.y * mat[1][3] + v.z * mat[2][3] + v.w * mat[3][3]);
}

} // namespace math
} // namespace ruzo
