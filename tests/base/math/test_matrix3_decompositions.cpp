// The numerical members of Matrix3: singular value decomposition, QDU,
// Gram-Schmidt, spectral norm and the symmetric eigen-solver, checked by
// reconstruction and against Eigen on random, singular and scaled inputs.
#include "base/math/Matrix3.h"

#include "matrix_oracles.h"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>
#include <Eigen/SVD>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

using namespace ruzo_test;

// Opens the protected helpers of the class to the tests.
struct Matrix3Internals : Matrix3 {
    using Matrix3::MaxCubicRoot;
};

std::array<float, 3> sortedDescending(const Vector3& v) {
    std::array<float, 3> a = {v.x, v.y, v.z};
    std::sort(a.begin(), a.end(), [](float l, float r) { return l > r; });
    return a;
}

// Random matrices, a third of them singular (two equal rows, or a row that
// combines the others) and some nearly so.
Matrix3 testMatrix(Random& random, int i, float scale) {
    Matrix3 m = random.matrix3(scale);
    switch (i % 6) {
    case 1:
        for (int c = 0; c < 3; ++c) {
            m[1][c] = m[0][c];
        }
        break;
    case 3:
        for (int c = 0; c < 3; ++c) {
            m[2][c] = 0.5f * m[0][c] - 2.0f * m[1][c];
        }
        break;
    case 5:
        for (int c = 0; c < 3; ++c) {
            m[2][c] = m[1][c] * (1.0f + 1e-4f);
        }
        break;
    default:
        break;
    }
    return m;
}

// The relative error of L * diag(S) * R against the matrix, with L and R
// orthogonal and S non-negative.
void expectValidSvd(const Matrix3& m, const Matrix3& l, const Vector3& s, const Matrix3& r, float tolerance) {
    EXPECT_TRUE(orthogonal(l));
    EXPECT_TRUE(orthogonal(r));
    EXPECT_GE(s.x, 0.0f);
    EXPECT_GE(s.y, 0.0f);
    EXPECT_GE(s.z, 0.0f);
    Matrix3 rebuilt;
    rebuilt.SingularValueComposition(l, s, r);
    const float scale = std::max(maxAbs(m), 1e-30f);
    EXPECT_LE(maxDiff(rebuilt, m) / scale, tolerance);
}

class Matrix3Scaled : public ::testing::TestWithParam<float> {};

TEST_P(Matrix3Scaled, SingularValueDecompositionReconstructs) {
    const float scale = GetParam();
    Random random(21);
    for (int i = 0; i < 3000; ++i) {
        const Matrix3 m = testMatrix(random, i, scale);
        Matrix3 l;
        Matrix3 r;
        Vector3 s;
        m.SingularValueDecomposition(l, s, r);
        expectValidSvd(m, l, s, r, 1e-5f);
        const Eigen::Vector3d expected = Eigen::JacobiSVD<Eigen::Matrix3d>(toEigenD(m)).singularValues();
        const std::array<float, 3> ours = sortedDescending(s);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ours[k], expected(k), 1e-5 * expected(0)) << "case " << i;
        }
        if (::testing::Test::HasFailure()) {
            FAIL() << "first failure at case " << i;
        }
    }
}

TEST_P(Matrix3Scaled, SpectralNormIsTheLargestSingularValue) {
    const float scale = GetParam();
    Random random(22);
    for (int i = 0; i < 3000; ++i) {
        const Matrix3 m = testMatrix(random, i, scale);
        const double expected = Eigen::JacobiSVD<Eigen::Matrix3d>(toEigenD(m)).singularValues()(0);
        ASSERT_NEAR(m.SpectralNorm(), expected, 2e-6 * expected) << "case " << i;
    }
}

TEST_P(Matrix3Scaled, QduReconstructs) {
    const float scale = GetParam();
    Random random(23);
    for (int i = 0; i < 3000; ++i) {
        const Matrix3 m = random.matrix3(scale);
        if (std::fabs(toEigenD(m).determinant()) < 1e-2 * std::pow(double(scale), 3)) {
            continue; // QDU needs independent columns
        }
        Matrix3 q;
        Vector3 d;
        Vector3 u;
        m.QDUDecomposition(q, d, u);
        // Classical Gram-Schmidt loses orthogonality with the condition.
        EXPECT_TRUE(orthogonal(q, 1e-4f));
        EXPECT_NEAR(q.Determinant(), 1.0f, 1e-4f);
        const Matrix3 shear(1, u.x, u.y, 0, 1, u.z, 0, 0, 1);
        const Matrix3 scaleMatrix(d.x, 0, 0, 0, d.y, 0, 0, 0, d.z);
        ASSERT_LE(maxDiff(q * scaleMatrix * shear, m) / maxAbs(m), 1e-4f) << "case " << i;
    }
}

TEST_P(Matrix3Scaled, SymmetricEigenSolverReconstructs) {
    const float scale = GetParam();
    Random random(24);
    for (int i = 0; i < 3000; ++i) {
        const Matrix3 a = random.matrix3(scale);
        Matrix3 m = a + a.Transpose();
        if (i % 4 == 1) {
            m[0][2] = m[2][0] = 0.0f; // the reflection-free branch
        }
        if (i % 4 == 3) {
            m = a.Transpose() * (a * (1.0f / scale)); // positive semi-definite
        }
        float values[3];
        Vector3 vectors[3];
        m.EigenSolveSymmetric(values, vectors);
        Matrix3 v;
        v.FromAxes(vectors[0], vectors[1], vectors[2]);
        EXPECT_TRUE(orthogonal(v, 1e-5f));
        EXPECT_GT(vectors[0].dotProduct(vectors[1].crossProduct(vectors[2])), 0.0f);
        const Matrix3 lambda(values[0], 0, 0, 0, values[1], 0, 0, 0, values[2]);
        ASSERT_LE(maxDiff(v * lambda * v.Transpose(), m) / maxAbs(m), 2e-5f) << "case " << i;

        Eigen::Vector3d expected = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(toEigenD(m)).eigenvalues();
        std::array<float, 3> ours = {values[0], values[1], values[2]};
        std::sort(ours.begin(), ours.end());
        for (int k = 0; k < 3; ++k) {
            ASSERT_NEAR(ours[k], expected(k), 2e-5 * maxAbs(m)) << "case " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, Matrix3Scaled, ::testing::Values(0.1f, 1.0f, 10.0f, 100.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "x" + std::to_string(static_cast<int>(info.param * 10)) + "_10ths";
                         });

// Scales where squares and fourth powers of the elements leave the float
// range (the decompositions scale the matrix first).
INSTANTIATE_TEST_SUITE_P(Extremes, Matrix3Scaled, ::testing::Values(1e-30f, 1e-12f, 3e9f, 1e30f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             const int exponent = static_cast<int>(std::floor(std::log10(info.param)));
                             const long mantissa = std::lround(info.param / std::pow(10.0, exponent));
                             return "x" + std::to_string(mantissa) + (exponent < 0 ? "e_minus" : "e") +
                                    std::to_string(std::abs(exponent));
                         });

TEST(Matrix3Svd, DiagonalWithANegativeEntry) {
    const Matrix3 m(3, 0, 0, 0, -2, 0, 0, 0, 1);
    Matrix3 l;
    Matrix3 r;
    Vector3 s;
    m.SingularValueDecomposition(l, s, r);
    EXPECT_EQ(s, Vector3(3, 2, 1));
    EXPECT_EQ(l, Matrix3(-1, 0, 0, 0, -1, 0, 0, 0, 1));
    EXPECT_EQ(r, Matrix3(-1, 0, 0, 0, 1, 0, 0, 0, 1));
    expectValidSvd(m, l, s, r, 0.0f);
}

TEST(Matrix3Svd, SingularAndDegenerateInputs) {
    const Matrix3 cases[] = {
        Matrix3(1, 1, 0, 1, 1, 0, 0, 0, 1), // two equal rows
        Matrix3::ZERO,
        Matrix3(0, 1, 0, 0, 0, 1, 0, 0, 0), // nilpotent: zero diagonal, both superdiagonals set
        Matrix3(0, 0, 0, 0, 0, 0, 1, 2, 3), // rank one
        Matrix3(1, 2, 3, 2, 4, 6, 3, 6, 9), // rank one, symmetric
        Matrix3(0, 5, 0, 0, 0, 0, 0, 0, 7),
        Matrix3(1e-20f, 1, 0, 0, 1e-20f, 1, 0, 0, 1e-20f),
    };
    for (const Matrix3& m : cases) {
        Matrix3 l;
        Matrix3 r;
        Vector3 s;
        m.SingularValueDecomposition(l, s, r);
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(std::isfinite(s[k]));
        }
        expectValidSvd(m, l, s, r, 1e-6f);
        const Eigen::Vector3d expected = Eigen::JacobiSVD<Eigen::Matrix3d>(toEigenD(m)).singularValues();
        const std::array<float, 3> ours = sortedDescending(s);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ours[k], expected(k), 1e-6 * std::max(1.0, expected(0)));
        }
    }
    Matrix3 l;
    Matrix3 r;
    Vector3 s;
    Matrix3(1, 1, 0, 1, 1, 0, 0, 0, 1).SingularValueDecomposition(l, s, r);
    const std::array<float, 3> values = sortedDescending(s);
    EXPECT_NEAR(values[0], 2.0f, 1e-6f);
    EXPECT_NEAR(values[1], 1.0f, 1e-6f);
    EXPECT_NEAR(values[2], 0.0f, 1e-6f);
}

TEST(Matrix3Svd, RotationsHaveUnitSingularValues) {
    Random random(25);
    for (int i = 0; i < 200; ++i) {
        const Matrix3 m = random.rotation();
        Matrix3 l;
        Matrix3 r;
        Vector3 s;
        m.SingularValueDecomposition(l, s, r);
        EXPECT_TRUE(near(s, Vector3(1, 1, 1), 1e-5f));
        EXPECT_NEAR(m.SpectralNorm(), 1.0f, 1e-5f);
    }
}

TEST(Matrix3SpectralNorm, EdgeCases) {
    EXPECT_NEAR(Matrix3(1, 0, 0, 0, 5, 0, 0, 0, 2).SpectralNorm(), 5.0f, 1e-6f);
    EXPECT_EQ(Matrix3::IDENTITY.SpectralNorm(), 1.0f);
    // The largest root of the characteristic cubic is not the first one a
    // Newton iteration from 1 would find.
    EXPECT_NEAR(Matrix3(1, 0.5f, 0, 0, 0.8660254f, 0, 0, 0, 1).SpectralNorm(), 1.2247449f, 1e-6f);
}

// Rank-2 matrices with singular values (1, 1, 0): a rotation with one row
// set to zero. The characteristic cubic has a double largest root and the
// root 0, which a Newton step from the first may leap to.
TEST(Matrix3SpectralNorm, RotationsWithARowZeroed) {
    const Matrix3 example(-4.37113883e-08f, 0, 1, 0, 1, 0, 0, 0, 0);
    EXPECT_NEAR(example.SpectralNorm(), 1.0f, 1e-6f);
    Random random(27);
    for (int i = 0; i < 4000; ++i) {
        Matrix3 m;
        const float quarter = 1.57079633f;
        // Right angles and random angles, as rotations are usually made.
        const auto angle = [&](int k) { return (i >> k) % 2 ? quarter * float((i >> (k + 1)) % 4) : random.uniform(-3.1f, 3.1f); };
        m.FromEulerAnglesZYX(angle(0), angle(3), angle(6));
        for (int c = 0; c < 3; ++c) {
            m[i % 3][c] = 0.0f;
        }
        const double expected = Eigen::JacobiSVD<Eigen::Matrix3d>(toEigenD(m)).singularValues()(0);
        ASSERT_NEAR(m.SpectralNorm(), expected, 2e-6 * expected) << "case " << i;
    }
}

TEST(Matrix3SpectralNorm, MaxCubicRootIsTheLargestRoot) {
    struct Case {
        float coeff[3];
        float largest;
    };
    const Case cases[] = {
        {{-24, 26, -9}, 4},       // (x-2)(x-3)(x-4)
        {{-6, 11, -6}, 3},        // (x-1)(x-2)(x-3): 1 is a root, but not the largest
        {{-1, 3, -3}, 1},         // (x-1)^3
        {{-3, 7, -5}, 3},         // (x-1)^2 (x-3)
        {{-0.5f, 2, -2.5f}, 1},   // (x-0.5)(x-1)^2: a double largest root
        {{0, 0, -1}, 1},          // x^2 (x-1)
        {{0, 1, -2}, 1},          // x (x-1)^2: a double largest root and 0
        {{0, -1, 0}, 1},          // (x+1) x (x-1)
        {{6, 11, 6}, -1},         // (x+1)(x+2)(x+3)
    };
    for (const Case& c : cases) {
        float coeff[3] = {c.coeff[0], c.coeff[1], c.coeff[2]};
        EXPECT_NEAR(Matrix3Internals::MaxCubicRoot(coeff), c.largest, 1e-5f)
            << c.coeff[0] << " " << c.coeff[1] << " " << c.coeff[2];
    }
}

TEST(Matrix3Qdu, EdgeCases) {
    Matrix3 q;
    Vector3 d;
    Vector3 u;
    Matrix3(2, 0, 0, 0, 3, 0, 0, 0, 4).QDUDecomposition(q, d, u);
    EXPECT_EQ(q, Matrix3::IDENTITY);
    EXPECT_EQ(d, Vector3(2, 3, 4));
    EXPECT_EQ(u, Vector3(0, 0, 0));

    // A shear of the second column along the first.
    Matrix3(2, 1, 0, 0, 3, 0, 0, 0, 4).QDUDecomposition(q, d, u);
    EXPECT_EQ(q, Matrix3::IDENTITY);
    EXPECT_EQ(d, Vector3(2, 3, 4));
    EXPECT_EQ(u, Vector3(0.5f, 0, 0));

    // A reflection ends up in D's signs; Q stays a rotation.
    Matrix3(-2, 0, 0, 0, 3, 0, 0, 0, 4).QDUDecomposition(q, d, u);
    EXPECT_EQ(q, Matrix3(1, 0, 0, 0, -1, 0, 0, 0, -1));
    EXPECT_EQ(d, Vector3(-2, -3, -4));
}

// Rank-deficient and degenerate inputs: Q is still a finite rotation, D
// and U are finite, and Q D U rebuilds the matrix.
TEST(Matrix3Qdu, RankDeficientInputs) {
    const Matrix3 cases[] = {
        Matrix3(1, 0, 1, 0, 1, 1, 0, 0, 0), // third column the sum of the others
        Matrix3(1, 2, 3, 2, 4, 6, 3, 6, 9), // rank one: second and third columns along the first
        Matrix3(1, 1, 0, 2, 2, 0, 0, 0, 5), // two equal columns, then an independent one
        Matrix3(0, 1, 0, 0, 0, 1, 0, 0, 0), // a zero first column
        Matrix3(0, 1, 2, 0, 1, 2, 0, 1, 2), // a zero first column, the others parallel
        Matrix3(0, 0, 1, 0, 0, 1, 0, 0, 1), // only the last column
        Matrix3::ZERO,
        Matrix3(3e-39f, 0, 0, 0, 1e30f, 0, 0, 0, 1e30f),
    };
    for (const Matrix3& m : cases) {
        Matrix3 q;
        Vector3 d;
        Vector3 u;
        m.QDUDecomposition(q, d, u);
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_TRUE(std::isfinite(q[r][k]));
            }
            ASSERT_TRUE(std::isfinite(d[r]));
            ASSERT_TRUE(std::isfinite(u[r]));
        }
        EXPECT_TRUE(orthogonal(q, 1e-6f));
        EXPECT_NEAR(q.Determinant(), 1.0f, 1e-6f);
        const Matrix3 rebuilt = q * Matrix3(d.x, 0, 0, 0, d.y, 0, 0, 0, d.z) * Matrix3(1, u.x, u.y, 0, 1, u.z, 0, 0, 1);
        EXPECT_LE(maxDiff(rebuilt, m), 1e-6f * std::max(1.0f, maxAbs(m)))
            << m[0][0] << " " << m[0][1] << " " << m[0][2] << " / " << m[1][0] << " " << m[1][1] << " " << m[1][2];
    }
}

TEST(Matrix3Orthonormalize, KeepsTheFirstColumnsDirection) {
    Random random(26);
    for (int i = 0; i < 500; ++i) {
        const Matrix3 rotation = random.rotation();
        Matrix3 noisy = rotation + random.matrix3(1e-2f);
        const Vector3 firstColumn = noisy.GetColumn(0);
        noisy.Orthonormalize();
        EXPECT_TRUE(orthogonal(noisy, 1e-6f));
        EXPECT_TRUE(near(noisy.GetColumn(0), firstColumn.normalisedCopy(), 1e-6f));
        EXPECT_LE(maxDiff(noisy, rotation), 5e-2f);
    }
}

// A small matrix is as good as a large one: eigenvalues (1, 1, 4) x 1e-7.
TEST(Matrix3Eigen, SmallMatricesAreReducedToo) {
    for (float scale : {1e-7f, 1e-20f, 1e20f}) {
        const Matrix3 m = Matrix3(2, 1, 1, 1, 2, 1, 1, 1, 2) * scale;
        float values[3];
        Vector3 vectors[3];
        m.EigenSolveSymmetric(values, vectors);
        std::array<float, 3> sorted = {values[0], values[1], values[2]};
        std::sort(sorted.begin(), sorted.end());
        EXPECT_NEAR(sorted[0] / scale, 1.0f, 1e-5f) << scale;
        EXPECT_NEAR(sorted[1] / scale, 1.0f, 1e-5f) << scale;
        EXPECT_NEAR(sorted[2] / scale, 4.0f, 1e-5f) << scale;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(near(m * vectors[i] * (1.0f / scale), vectors[i] * (values[i] / scale), 1e-5f)) << scale;
        }
    }
}

TEST(Matrix3Eigen, DiagonalInput) {
    float values[3];
    Vector3 vectors[3];
    Matrix3(1, 0, 0, 0, 2, 0, 0, 0, 3).EigenSolveSymmetric(values, vectors);
    EXPECT_EQ(values[0], 1.0f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], 3.0f);
    EXPECT_EQ(vectors[0], Vector3(1, 0, 0));
    EXPECT_EQ(vectors[1], Vector3(0, 1, 0));
    EXPECT_EQ(vectors[2], Vector3(0, 0, 1));
}

} // namespace
