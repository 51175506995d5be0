#include "base/math/Matrix4.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ruzo {
namespace math {

const Matrix4 Matrix4::ZERO(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
const Matrix4 Matrix4::IDENTITY(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
const Matrix4 Matrix4::CLIPSPACE2DTOIMAGESPACE(0.5f, 0, 0, 0.5f, 0, -0.5f, 0, 0.5f, 0, 0, 1, 0, 0, 0,
                                               0, 1);

namespace {

// The adjugate and the determinant together. Every 3x3 minor of the
// cofactor expansion is a sum over 2x2 determinants of rows 0-1 (s) and of
// rows 2-3 (c); computing those twelve once and combining them gives the
// same values as expanding each minor on its own, in a quarter of the work.
float adjugate(const Matrix4& a, Matrix4& adj) {
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];

    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    adj[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
    adj[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
    adj[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    adj[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;

    adj[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
    adj[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
    adj[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    adj[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;

    adj[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
    adj[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
    adj[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    adj[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;

    adj[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
    adj[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
    adj[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    adj[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

} // namespace

Matrix4 Matrix4::adjoint() const {
    Matrix4 adj;
    adjugate(*this, adj);
    return adj;
}

float Matrix4::determinant() const {
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

#if defined(__SSE2__)

Matrix4 Matrix4::inverse() const {
    // The adjugate of the scalar form, four elements at a time. With the
    // columns C_k = (a0k, a1k, a2k, a3k), the rows of the adjugate are
    //   row0 =  V1 K5 - V2 K4 + V3 K3      row1 = -V0 K5 + V2 K2 - V3 K1
    //   row2 =  V0 K4 - V1 K2 + V3 K0      row3 = -V0 K3 + V1 K1 - V2 K0
    // where V_k = (a1k, -a0k, a3k, -a2k) and K_k = (c_k, c_k, s_k, s_k)
    // holds the 2x2 determinants of rows 2-3 and of rows 0-1 over the
    // column pair k (pairs 01, 02, 03, 12, 13, 23). The determinant is
    // row0 . C_0.
    __m128 c0 = _mm_loadu_ps(m[0]);
    __m128 c1 = _mm_loadu_ps(m[1]);
    __m128 c2 = _mm_loadu_ps(m[2]);
    __m128 c3 = _mm_loadu_ps(m[3]);
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);

    // E_k = (a2k, a2k, a0k, a0k), O_k = (a3k, a3k, a1k, a1k).
    const __m128 e0 = _mm_shuffle_ps(c0, c0, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 e1 = _mm_shuffle_ps(c1, c1, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 e2 = _mm_shuffle_ps(c2, c2, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 e3 = _mm_shuffle_ps(c3, c3, _MM_SHUFFLE(0, 0, 2, 2));
    const __m128 o0 = _mm_shuffle_ps(c0, c0, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 o1 = _mm_shuffle_ps(c1, c1, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 o2 = _mm_shuffle_ps(c2, c2, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 o3 = _mm_shuffle_ps(c3, c3, _MM_SHUFFLE(1, 1, 3, 3));
    const __m128 k0 = _mm_sub_ps(_mm_mul_ps(e0, o1), _mm_mul_ps(o0, e1));
    const __m128 k1 = _mm_sub_ps(_mm_mul_ps(e0, o2), _mm_mul_ps(o0, e2));
    const __m128 k2 = _mm_sub_ps(_mm_mul_ps(e0, o3), _mm_mul_ps(o0, e3));
    const __m128 k3 = _mm_sub_ps(_mm_mul_ps(e1, o2), _mm_mul_ps(o1, e2));
    const __m128 k4 = _mm_sub_ps(_mm_mul_ps(e1, o3), _mm_mul_ps(o1, e3));
    const __m128 k5 = _mm_sub_ps(_mm_mul_ps(e2, o3), _mm_mul_ps(o2, e3));

    // V_k: lanes (1, 0, 3, 2) of C_k with the odd lanes negated.
    const __m128 sign = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0,
                                                       static_cast<int>(0x80000000u), 0));
    const __m128 v0 = _mm_xor_ps(_mm_shuffle_ps(c0, c0, _MM_SHUFFLE(2, 3, 0, 1)), sign);
    const __m128 v1 = _mm_xor_ps(_mm_shuffle_ps(c1, c1, _MM_SHUFFLE(2, 3, 0, 1)), sign);
    const __m128 v2 = _mm_xor_ps(_mm_shuffle_ps(c2, c2, _MM_SHUFFLE(2, 3, 0, 1)), sign);
    const __m128 v3 = _mm_xor_ps(_mm_shuffle_ps(c3, c3, _MM_SHUFFLE(2, 3, 0, 1)), sign);

    const __m128 row0 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v1, k5), _mm_mul_ps(v2, k4)), _mm_mul_ps(v3, k3));
    const __m128 row1 = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(v2, k2), _mm_mul_ps(v0, k5)), _mm_mul_ps(v3, k1));
    const __m128 row2 = _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v0, k4), _mm_mul_ps(v1, k2)), _mm_mul_ps(v3, k0));
    const __m128 row3 = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(v1, k1), _mm_mul_ps(v0, k3)), _mm_mul_ps(v2, k0));

    // det = row0 . C_0, summed across the lanes and broadcast.
    __m128 det = _mm_mul_ps(row0, c0);
    det = _mm_add_ps(det, _mm_shuffle_ps(det, det, _MM_SHUFFLE(2, 3, 0, 1)));
    det = _mm_add_ps(det, _mm_shuffle_ps(det, det, _MM_SHUFFLE(1, 0, 3, 2)));
    const __m128 invDet = _mm_div_ps(_mm_set1_ps(1.0f), det);

    Matrix4 inv;
    _mm_storeu_ps(inv.m[0], _mm_mul_ps(row0, invDet));
    _mm_storeu_ps(inv.m[1], _mm_mul_ps(row1, invDet));
    _mm_storeu_ps(inv.m[2], _mm_mul_ps(row2, invDet));
    _mm_storeu_ps(inv.m[3], _mm_mul_ps(row3, invDet));
    return inv;
}

#else

Matrix4 Matrix4::inverse() const {
    Matrix4 inv;
    const float fInvDet = 1.0f / adjugate(*this, inv);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            inv.m[i][j] *= fInvDet;
        }
    }
    return inv;
}

#endif

} // namespace math
} // namespace ruzo
