// Matrix4: translation and scale helpers, the vector products, the 3x3
// block, and the adjugate, determinant and inverse against Eigen and GLM.
#include "base/math/Matrix4.h"

#include "matrix_oracles.h"
#include "support/DebugAssertions.h"

#include <gtest/gtest.h>

#include <glm/mat4x4.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

using namespace ruzo_test;
using ruzo::math::Vector4;

// The size check rules out padding and extra members, and the standard-layout check below it rules
// out virtual functions, so a matrix occupies exactly sixteen contiguous floats.
static_assert(sizeof(Matrix4) == 16 * sizeof(float), "sixteen floats");
static_assert(std::is_standard_layout<Matrix4>::value, "");

::testing::AssertionResult near4(const Vector4& a, const Vector4& b, float tolerance) {
    // The error is the largest difference in a single component, not a length, so one component
    // beyond the tolerance fails the whole vector.
    const float error = std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z), std::fabs(a.w - b.w)});
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// GLM stores columns: element [c][r] is row r, column c.
glm::mat4 toGlm(const Matrix4& m) {
    glm::mat4 g;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            // The swapped indices carry the row-major element [r][c] into GLM's column-first
            // storage; without the swap each GLM oracle would work on the transposed matrix.
            g[c][r] = m[r][c];
        }
    }
    return g;
}

// Largest elementwise difference, reading GLM with swapped indices just as toGlm writes it, so a
// pair that agrees gives 0 without either side being transposed first.
float glmDiff(const Matrix4& ours, const glm::mat4& theirs) {
    float result = 0.0f;
    for (unsigned r = 0; r < 4; ++r) {
        for (unsigned c = 0; c < 4; ++c) {
            result = std::max(result, std::fabs(ours[r][c] - theirs[c][r]));
        }
    }
    return result;
}

TEST(Matrix4EdgeCases, TransformsAndConstants) {
    EXPECT_EQ(Matrix4::getTrans(Vector3(1, 2, 3)) * Vector3(1, 1, 1), Vector3(2, 3, 4));
    EXPECT_EQ(Matrix4::getTrans(1, 2, 3), Matrix4::getTrans(Vector3(1, 2, 3)));
    EXPECT_EQ(Matrix4::getScale(Vector3(2, 2, 2)) * Vector3(1, 2, 3), Vector3(2, 4, 6));
    EXPECT_EQ(Matrix4::getScale(2, 3, 4), Matrix4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1));

    // Row 3 = (0, 0, 1, 0) divides by z.
    const Matrix4 perspective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    // The fourth row makes w equal to z, here 2, so the product (2, 4, 2) is divided to (1, 2, 1).
    EXPECT_EQ(perspective * Vector3(2, 4, 2), Vector3(1, 2, 1));

    EXPECT_EQ(Matrix4::getTrans(1, 2, 3).inverse(), Matrix4::getTrans(-1, -2, -3));
    EXPECT_EQ(Matrix4::IDENTITY.determinant(), 1.0f);
    EXPECT_EQ(Matrix4::IDENTITY.inverse(), Matrix4::IDENTITY);
    EXPECT_EQ(Matrix4::ZERO.determinant(), 0.0f);

    // Opposite corners pin the mapping: clip x from -1 to 1 becomes 0 to 1, while y is flipped, so
    // clip y = 1 lands on image y = 0.
    EXPECT_EQ(Matrix4::CLIPSPACE2DTOIMAGESPACE * Vector4(-1, 1, 0, 1), Vector4(0, 0, 0, 1));
    EXPECT_EQ(Matrix4::CLIPSPACE2DTOIMAGESPACE * Vector4(1, -1, 0, 1), Vector4(1, 1, 0, 1));

    Matrix4 m;
    m.makeTrans(Vector3(4, 5, 6));
    EXPECT_EQ(m, Matrix4::getTrans(4, 5, 6));
    m.makeTrans(7, 8, 9);
    EXPECT_EQ(m, Matrix4::getTrans(7, 8, 9));
    // The translation (7, 8, 9) from the step before must survive, since setScale may write only
    // the diagonal; setTrans is then checked the other way round, leaving the scale in place.
    m.setScale(Vector3(2, 3, 4));
    EXPECT_EQ(m, Matrix4(2, 0, 0, 7, 0, 3, 0, 8, 0, 0, 4, 9, 0, 0, 0, 1));
    m.setTrans(Vector3(-1, -2, -3));
    EXPECT_EQ(m, Matrix4(2, 0, 0, -1, 0, 3, 0, -2, 0, 0, 4, -3, 0, 0, 0, 1));
    EXPECT_NE(m, Matrix4::IDENTITY);
}

TEST(Matrix4EdgeCases, Matrix3Block) {
    Matrix4 m = Matrix4::getTrans(1, 2, 3);
    // A marker in the bottom row: assigning a Matrix3 has to leave this 5 and the translation
    // column (1, 2, 3) alone and replace only the upper-left block.
    m[3][0] = 5;
    m = Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m, Matrix4(1, 2, 3, 1, 4, 5, 6, 2, 7, 8, 9, 3, 5, 0, 0, 1));
    Matrix3 block;
    m.extract3x3Matrix(block);
    EXPECT_EQ(block, Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(Matrix4Death, RowOutOfRange) {
    // The skip comes first because the death below depends on a debug assertion; in a build
    // without them m[4] would simply read past the rows.
    RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS();
    const Matrix4 m = Matrix4::IDENTITY;
    // The second argument is matched against the error output of the dying process, so rewording
    // the assertion's condition breaks this test.
    EXPECT_DEATH(m[4], "iRow < 4");
}

TEST(Matrix4Oracle, ProductsMatchEigenAndGlm) {
    Random random(41);
    for (int i = 0; i < 1000; ++i) {
        const Matrix4 a = random.matrix4(5.0f);
        const Matrix4 b = random.matrix4(5.0f);
        const Vector4 v(random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-5, 5), random.uniform(-5, 5));
        // Each element sums four products, and the libraries may add them in a different order,
        // hence a tolerance here but none for the single-operation results below.
        EXPECT_LE(maxDiff(a * b, toEigen(a) * toEigen(b), 4), 1e-4f);
        EXPECT_EQ(a * b, a.concatenate(b));
        EXPECT_LE(glmDiff(a * b, toGlm(a) * toGlm(b)), 1e-4f);
        // Sum, difference and scaling round once per element and the transpose not at all, so
        // float results must agree exactly.
        EXPECT_LE(maxDiff(a + b, toEigen(a) + toEigen(b), 4), 0.0f);
        EXPECT_LE(maxDiff(a - b, toEigen(a) - toEigen(b), 4), 0.0f);
        EXPECT_LE(maxDiff(a * 3.0f, toEigen(a) * 3.0f, 4), 0.0f);
        EXPECT_LE(maxDiff(a.transpose(), toEigen(a).transpose(), 4), 0.0f);

        const Eigen::Vector4f av = toEigen(a) * Eigen::Vector4f(v.x, v.y, v.z, v.w);
        EXPECT_TRUE(near4(a * v, Vector4(av.x(), av.y(), av.z(), av.w()), 1e-4f));
        // A row vector on the left is the transposed matrix on the right.
        EXPECT_TRUE(near4(v * a, a.transpose() * v, 1e-4f));

        // The projective Vector3 product is the Vector4 product over w.
        const Vector3 p = random.vector(5.0f);
        const Vector4 h = a * Vector4(p.x, p.y, p.z, 1.0f);
        // Dividing by a small w magnifies the rounding error of the numerators, so points close to
        // w = 0 are left out.
        if (std::fabs(h.w) > 0.5f) {
            EXPECT_TRUE(near(a * p, Vector3(h.x / h.w, h.y / h.w, h.z / h.w), 1e-4f));
        }
    }
}

TEST(Matrix4Oracle, InverseDeterminantAdjointMatchEigenAndGlm) {
    Random random(42);
    int compared = 0;
    for (int i = 0; i < 2000; ++i) {
        const Matrix4 m = random.matrix4(i % 2 == 0 ? 1.0f : 10.0f);
        const Eigen::Matrix4d e = toEigen(m).cast<double>();
        const double det = e.determinant();
        // A determinant adds products of four elements, so its rounding error grows with the
        // fourth power of the largest one: a largest element of 10 gives a scale of 10000 and a
        // tolerance of 0.1.
        const double scale = std::pow(e.cwiseAbs().maxCoeff(), 4);
        EXPECT_NEAR(m.determinant(), det, 1e-5 * scale);
        EXPECT_NEAR(m.determinant(), glm::determinant(toGlm(m)), 1e-5 * scale);
        // adjoint = det * inverse, also for singular matrices.
        const Eigen::Matrix4d adjoint = det * e.inverse();
        // Only matrices well away from singular are compared, because the reference adjoint and
        // both inverses lose accuracy as the determinant nears zero. The threshold is relative, so
        // both input sizes are filtered alike.
        if (std::fabs(det) > 0.1 * scale) {
            ++compared;
            // Adjoint elements are sums of products of three elements, so the fourth-power scale
            // is divided once by the largest element to get the cube.
            EXPECT_LE(maxDiff(m.adjoint(), adjoint, 4), 1e-4 * scale / e.cwiseAbs().maxCoeff());
            const Eigen::Matrix4d inverse = e.inverse();
            const double inverseScale = inverse.cwiseAbs().maxCoeff();
            EXPECT_LE(maxDiff(m.inverse(), inverse, 4), 1e-4 * inverseScale);
            EXPECT_LE(glmDiff(m.inverse(), glm::inverse(toGlm(m))), 1e-4 * inverseScale);
            EXPECT_LE(maxDiff(m * m.inverse(), Eigen::Matrix4f::Identity(), 4), 1e-4f);
        }
    }
    // Keeps the loop from passing emptily: more than 500 of the 2000 matrices must get through the
    // determinant filter.
    EXPECT_GT(compared, 500);

    // A singular matrix: the adjugate is still defined (rank 3 gives rank
    // 1), the determinant is 0.
    const Matrix4 singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 1, 1, 0, 0, 1);
    // The second row is twice the first, which makes the determinant 0; as a matrix times its
    // adjugate is the determinant times the identity, the product below must vanish.
    EXPECT_EQ(singular.determinant(), 0.0f);
    const Matrix4 product = singular * singular.adjoint();
    EXPECT_LE(maxDiff(product, Eigen::Matrix4f::Zero(), 4), 1e-5f);
}

} // namespace
