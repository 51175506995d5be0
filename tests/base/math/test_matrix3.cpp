// Matrix3: arithmetic, determinant and inverse, angle-axis and the six
// Euler orders (gimbal lock included), checked against Eigen on random
// inputs and against the edge cases of each operation.
#include "base/math/Matrix3.h"

#include "matrix_oracles.h"
#include "support/DebugAssertions.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>

namespace {

using namespace ruzo_test;
using ruzo::math::Math;

// Padding or a hidden pointer would break code that walks the matrix as nine consecutive floats,
// as RowByRow does.
static_assert(sizeof(Matrix3) == 9 * sizeof(float), "nine floats, readable as an array");
// Standard layout also rules out virtual functions and puts the first member at the object's own
// address.
static_assert(std::is_standard_layout<Matrix3>::value, "");

TEST(Matrix3Layout, RowByRow) {
    Matrix3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // The implicit conversion yields a pointer to the first element, and element (r, c) sits at
    // f[3 * r + c]: m[1][2] is f[5], which is 6.
    const float* f = m;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(f[i], static_cast<float>(i + 1));
    }
    EXPECT_EQ(m[1][2], 6.0f);
    // A column is not contiguous: column 1 gathers array elements 1, 4 and 7, here 2, 5 and 8.
    EXPECT_EQ(m.GetColumn(1), Vector3(2, 5, 8));
    m.SetColumn(2, Vector3(-1, -2, -3));
    EXPECT_EQ(m, Matrix3(1, 2, -1, 4, 5, -2, 7, 8, -3));
    const float rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    EXPECT_EQ(Matrix3(rows), Matrix3(1, 2, 3, 4, 5, 6, 7, 8, 9));
    Matrix3 axes;
    // The axes become columns, not rows, so the first row collects the three x components: 1, 4,
    // 7.
    axes.FromAxes(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9));
    EXPECT_EQ(axes, Matrix3(1, 4, 7, 2, 5, 8, 3, 6, 9));
    EXPECT_NE(axes, m);
}

TEST(Matrix3Death, ColumnOutOfRange) {
    RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS();
    const Matrix3 m = Matrix3::IDENTITY;
    // Index 3 is the first one past the valid 0 to 2. EXPECT_DEATH matches its text as a regular
    // expression against the dying process's error output, so it has to follow the wording of the
    // assertion in GetColumn.
    EXPECT_DEATH(m.GetColumn(3), "0 <= iCol && iCol < 3");
}

TEST(Matrix3Arithmetic, MatchesEigen) {
    Random random(11);
    for (int i = 0; i < 1000; ++i) {
        const Matrix3 a = random.matrix3(10.0f);
        const Matrix3 b = random.matrix3(10.0f);
        const Vector3 v = random.vector(10.0f);
        const float s = random.uniform(-3, 3);
        // Each element of a product sums three rounded terms, so two implementations may differ in
        // the last bits. The sums, differences and scalings below take one float operation per
        // element and must match exactly, hence their tolerance of 0.
        EXPECT_LE(maxDiff(a * b, toEigen(a) * toEigen(b), 3), 1e-4f);
        EXPECT_LE(maxDiff(a + b, toEigen(a) + toEigen(b), 3), 0.0f);
        EXPECT_LE(maxDiff(a - b, toEigen(a) - toEigen(b), 3), 0.0f);
        EXPECT_LE(maxDiff(-a, -toEigen(a), 3), 0.0f);
        EXPECT_EQ(a * s, s * a);
        EXPECT_LE(maxDiff(a * s, toEigen(a) * s, 3), 0.0f);
        EXPECT_LE(maxDiff(a.Transpose(), toEigen(a).transpose(), 3), 0.0f);
        const Eigen::Vector3f av = toEigen(a) * toEigen(v);
        EXPECT_TRUE(near(a * v, Vector3(av.x(), av.y(), av.z()), 1e-4f));
        // A row vector on the left is the transposed matrix on the right.
        EXPECT_TRUE(near(v * a, a.Transpose() * v, 1e-4f));
        // The reference is computed in double, so the tolerance measures the rounding of
        // Determinant alone.
        EXPECT_NEAR(a.Determinant(), toEigen(a).cast<double>().determinant(), 1e-3);
        Matrix3 tensor;
        // The rows of a tensor product are multiples of one vector, so its rank is at most one and
        // its determinant is zero up to rounding.
        Matrix3::TensorProduct(v, random.vector(1.0f), tensor);
        EXPECT_NEAR(tensor.Determinant(), 0.0f, 1e-4f);
    }
}

TEST(Matrix3Inverse, EdgeCases) {
    EXPECT_EQ(Matrix3::IDENTITY.Determinant(), 1.0f);
    EXPECT_EQ(Matrix3::IDENTITY.Inverse(1e-6f), Matrix3::IDENTITY);
    // The determinant is 2 * 4 * 8 = 64 and the diagonal cofactors are 32, 16 and 8, giving 0.5,
    // 0.25 and 0.125. These are all powers of two, so exact comparison is valid.
    EXPECT_EQ(Matrix3(2, 0, 0, 0, 4, 0, 0, 0, 8).Inverse(1e-6f), Matrix3(0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f));

    // With two equal rows the determinant is 1 * 7 - 2 * 5 + 3 * 1 = 0, exact in float because
    // every term is a small integer.
    const Matrix3 equalRows(1, 2, 3, 1, 2, 3, 0, 1, 5);
    Matrix3 out;
    EXPECT_FALSE(equalRows.Inverse(out, 1e-6f));
    // The unscaled adjugate stays in out.
    EXPECT_EQ(out[0][0], 2 * 5 - 3 * 1);
    // The overload that returns a matrix has no status to report, so it signals a singular input
    // with ZERO.
    EXPECT_EQ(equalRows.Inverse(1e-6f), Matrix3::ZERO);
    // The tolerance is a bound on |det|.
    const Matrix3 small(0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f);
    // The determinant is 0.01 cubed, about 1e-6, which lies between the two tolerances: rejected
    // at 1e-5, accepted at 1e-7.
    EXPECT_FALSE(small.Inverse(out, 1e-5f));
    EXPECT_TRUE(small.Inverse(out, 1e-7f));
}

TEST(Matrix3Inverse, MatchesEigen) {
    Random random(12);
    for (int i = 0; i < 1000; ++i) {
        const Matrix3 m = random.matrix3(5.0f);
        const double det = toEigenD(m).determinant();
        if (std::fabs(det) < 0.5) {
            continue; // ill-conditioned: the comparison would measure rounding
        }
        Matrix3 inverse;
        // The filter above leaves only |det| >= 0.5, far over the tolerance, so a refusal here is
        // a real failure and the comparisons after it would be meaningless.
        ASSERT_TRUE(m.Inverse(inverse, 1e-6f));
        EXPECT_LE(maxDiff(inverse, toEigenD(m).inverse(), 3), 2e-4f) << "det " << det;
        EXPECT_LE(maxDiff(m * inverse, Matrix3::IDENTITY), 1e-4f);
    }
}

TEST(Matrix3AxisAngle, EdgeCases) {
    Matrix3 quarter;
    quarter.FromAxisAngle(Vector3(0, 0, 1), Math::HALF_PI);
    // This fixes the handedness: a positive angle about z carries x to y, with the vector as a
    // column on the right.
    EXPECT_TRUE(near(quarter * Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-6f));
    Vector3 axis;
    float angle;
    quarter.ToAxisAngle(axis, angle);
    EXPECT_TRUE(near(axis, Vector3(0, 0, 1), 1e-6f));
    EXPECT_FLOAT_EQ(angle, Math::HALF_PI);

    // A half turn about y, exactly: the largest-diagonal branch.
    const Matrix3 halfY(-1, 0, 0, 0, 1, 0, 0, 0, -1);
    // The trace is -1, so the cosine (trace - 1) / 2 is -1 and the angle is PI. The matrix is
    // symmetric, so its antisymmetric part is zero and cannot supply the axis; the largest
    // diagonal element, the middle one, points to y.
    halfY.ToAxisAngle(axis, angle);
    EXPECT_EQ(axis, Vector3(0, 1, 0));
    EXPECT_EQ(angle, Math::PI);

    // No rotation has no defined axis; the result is still a unit vector, x by convention.
    Matrix3::IDENTITY.ToAxisAngle(axis, angle);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3(1, 0, 0));
}

TEST(Matrix3AxisAngle, MatchesEigenAtAllAngles) {
    Random random(13);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 axis = random.unitVector();
        // The range stays clear of 0, where the axis is undefined, and of PI, where its sign is.
        // In between, the axis can be compared directly.
        const float angle = random.uniform(0.01f, 3.1f);
        Matrix3 m;
        m.FromAxisAngle(axis, angle);
        const Eigen::Matrix3f expected = Eigen::AngleAxisf(angle, toEigen(axis)).toRotationMatrix();
        EXPECT_LE(maxDiff(m, expected, 3), 1e-6f);

        Vector3 axisOut;
        float angleOut;
        m.ToAxisAngle(axisOut, angleOut);
        EXPECT_NEAR(axisOut.length(), 1.0f, 1e-6f);
        EXPECT_NEAR(angleOut, angle, 2e-3f); // arc-cosine of the trace
        EXPECT_TRUE(near(axisOut, axis, 1e-3f)) << "angle " << angle;
        Matrix3 rebuilt;
        rebuilt.FromAxisAngle(axisOut, angleOut);
        EXPECT_LE(maxDiff(rebuilt, m), 2e-3f);
    }
}

// Small rotations keep their angle and axis (an arc-cosine of the trace
// reads them as no rotation below about 5e-4), against Eigen in double
// precision on the same float matrix.
TEST(Matrix3AxisAngle, SmallAnglesKeepTheirAngleAndAxis) {
    Random random(15);
    // At 1e-4 the cosine is 1 - 5e-9, closer to 1 than the next float below it (about 6e-8 away),
    // so the diagonal loses the angle and only the off-diagonal sine terms still carry it.
    for (float angle : {1e-7f, 1e-6f, 1e-5f, 1e-4f, 4e-4f, 1e-3f, 1e-2f}) {
        for (int i = 0; i < 50; ++i) {
            const Vector3 axis = random.unitVector();
            Matrix3 m;
            m.FromAxisAngle(axis, angle);
            const Eigen::AngleAxisd expected(toEigenD(m));
            Vector3 axisOut;
            float angleOut;
            m.ToAxisAngle(axisOut, angleOut);
            // The bound scales with the angle. A fixed bound of 1e-5 would accept 0 as the answer
            // for the smallest angles.
            EXPECT_NEAR(angleOut, expected.angle(), 1e-5 * expected.angle()) << "angle " << angle;
            EXPECT_NEAR(angleOut, angle, 1e-5 * angle) << "angle " << angle;
            EXPECT_TRUE(near(axisOut, Vector3(float(expected.axis().x()), float(expected.axis().y()),
                                              float(expected.axis().z())),
                             1e-5f))
                << "angle " << angle;
        }
    }
}

// Half turns about oblique axes and rotations just short of them: rounding
// keeps the trace's angle just below PI, where the antisymmetric part is
// pure noise. The axis must still be unit length and the right one.
TEST(Matrix3AxisAngle, HalfTurnsAboutObliqueAxes) {
    Random random(14);
    for (int i = 0; i < 2000; ++i) {
        const Vector3 axis = random.unitVector();
        // Even rounds use the float PI, which lies slightly above the real one, so the extracted
        // axis may come out reversed. Odd rounds fall short by up to 0.01.
        const float angle = i % 2 == 0 ? Math::PI : Math::PI - random.uniform(0.0f, 1e-2f);
        Matrix3 m;
        m.FromAxisAngle(axis, angle);
        Vector3 axisOut;
        float angleOut;
        m.ToAxisAngle(axisOut, angleOut);
        ASSERT_NEAR(axisOut.length(), 1.0f, 1e-5f) << "axis " << axis.x << " " << axis.y << " " << axis.z;
        // At a half turn the axis and its negation are the same rotation.
        const Vector3 signedAxis = axisOut.dotProduct(axis) < 0.0f ? -axisOut : axisOut;
        EXPECT_TRUE(near(signedAxis, axis, 2e-3f)) << "angle " << angle;
        Matrix3 rebuilt;
        // The rebuild uses axisOut as returned, not signedAxis. A reversed axis at 0.01 short of a
        // half turn would shift elements by up to about 0.02, well over the bound, so a wrong sign
        // is still caught there.
        rebuilt.FromAxisAngle(axisOut, angleOut);
        EXPECT_LE(maxDiff(rebuilt, m), 4e-3f);
    }
}

// The six orders: name, builder, extractor, and the elementary rotations in
// order so that Eigen can build the same matrix.
struct EulerOrder {
    // Also used as the test name suffix, so it must be unique and consist of letters, digits or
    // underscores.
    std::string name;
    void (Matrix3::*from)(float, float, float);
    // Returns false at gimbal lock, where the angles are not unique. The outputs come in the same
    // order as the arguments of from.
    bool (Matrix3::*to)(float&, float&, float&) const;
    // axes[0] belongs to the leftmost factor, which acts last on a column vector.
    Eigen::Vector3f axes[3];
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EulerOrder; otherwise failures may print the parameter as raw bytes.
void PrintTo(const EulerOrder& order, std::ostream* os) { *os << order.name; }

class Matrix3Euler : public ::testing::TestWithParam<EulerOrder> {};

// Multiplies left to right in the order of the name: for XYZ the result is Rx(a) * Ry(b) * Rz(c).
Matrix3 eigenEuler(const EulerOrder& order, float a, float b, float c) {
    const Eigen::Matrix3f e = (Eigen::AngleAxisf(a, order.axes[0]) * Eigen::AngleAxisf(b, order.axes[1]) *
                               Eigen::AngleAxisf(c, order.axes[2]))
                                  .toRotationMatrix();
    return fromEigen(e);
}

TEST_P(Matrix3Euler, BuildsTheProductOfElementaryRotations) {
    const EulerOrder& order = GetParam();
    Random random(15);
    for (int i = 0; i < 500; ++i) {
        const float a = random.uniform(-3.1f, 3.1f);
        // The middle angle may pass the poles here, since building is defined for any angle; only
        // extraction is ambiguous there.
        const float b = random.uniform(-3.1f, 3.1f);
        const float c = random.uniform(-3.1f, 3.1f);
        Matrix3 m;
        (m.*order.from)(a, b, c);
        EXPECT_LE(maxDiff(m, eigenEuler(order, a, b, c)), 2e-6f);
    }
}

TEST_P(Matrix3Euler, RoundTripsOffThePoles) {
    const EulerOrder& order = GetParam();
    Random random(16);
    for (int i = 0; i < 500; ++i) {
        const float a = random.uniform(-3.1f, 3.1f);
        // Beyond HALF_PI the triple (a + PI, PI - b, c + PI) describes the same rotation, so only
        // a middle angle inside the poles can come back unchanged. The outer angles stop at 3.1 to
        // avoid the jump between PI and -PI.
        const float b = random.uniform(-1.5f, 1.5f);
        const float c = random.uniform(-3.1f, 3.1f);
        Matrix3 m;
        (m.*order.from)(a, b, c);
        float first;
        float second;
        float third;
        EXPECT_TRUE((m.*order.to)(first, second, third));
        EXPECT_NEAR(first, a, 1e-4f);
        // Looser than the outer angles because the sine flattens near a pole: at b = 1.5 its slope
        // is about 0.07, so a rounding error in the matrix element grows some 14 times in the
        // angle.
        EXPECT_NEAR(second, b, 1e-3f);
        EXPECT_NEAR(third, c, 1e-4f);
    }
    Matrix3 m;
    (m.*order.from)(0.1f, 0.2f, 0.3f);
    float first;
    float second;
    float third;
    EXPECT_TRUE((m.*order.to)(first, second, third));
    EXPECT_NEAR(first, 0.1f, 1e-6f);
    EXPECT_NEAR(second, 0.2f, 1e-6f);
    EXPECT_NEAR(third, 0.3f, 1e-6f);
}

// At gimbal lock only a combination of the outer angles is defined; the
// extraction reports it with third = 0, and the angles it gives must still
// rebuild the matrix, at both poles.
TEST_P(Matrix3Euler, RebuildsTheMatrixAtGimbalLock) {
    const EulerOrder& order = GetParam();
    Random random(17);
    for (int i = 0; i < 400; ++i) {
        const float pole = i % 2 == 0 ? Math::HALF_PI : -Math::HALF_PI;
        const float a = random.uniform(-3.1f, 3.1f);
        const float c = random.uniform(-3.1f, 3.1f);
        Matrix3 m;
        (m.*order.from)(a, pole, c);
        float first;
        float second;
        float third;
        const bool unique = (m.*order.to)(first, second, third);
        if (unique) {
            continue; // rounding left the matrix just off the pole
        }
        EXPECT_EQ(second, pole);
        EXPECT_EQ(third, 0.0f);
        Matrix3 rebuilt;
        (rebuilt.*order.from)(first, second, third);
        // first cannot be compared with a, because it absorbs c as well; only the rebuilt matrix
        // shows whether the combination is right.
        EXPECT_LE(maxDiff(rebuilt, m), 1e-5f) << order.name << " pole " << pole << " a " << a << " c " << c;
    }
}

TEST_P(Matrix3Euler, ExactPolesOfEveryOrder) {
    const EulerOrder& order = GetParam();
    for (float pole : {Math::HALF_PI, -Math::HALF_PI}) {
        for (float a : {0.0f, 0.5f, -2.0f, 3.0f}) {
            // R_A(a) R_B(pole) with the pole's elements exactly 0 and +-1.
            Matrix3 m = eigenEuler(order, a, pole, 0.0f);
            // The float HALF_PI is not exactly a quarter turn, so its cosine is about -4e-8
            // instead of 0. Snapping such elements to whole numbers puts the matrix exactly on the
            // pole, while others, such as sin(0.5) = 0.479, stay as they are.
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) {
                    const float rounded = std::round(m[r][c]);
                    if (std::fabs(m[r][c] - rounded) < 1e-6f) {
                        m[r][c] = rounded;
                    }
                }
            }
            float first;
            float second;
            float third;
            EXPECT_FALSE((m.*order.to)(first, second, third)) << order.name;
            EXPECT_EQ(second, pole);
            EXPECT_EQ(third, 0.0f);
            // With the third angle built as 0, first must be a itself. The remainder ignores whole
            // turns between the two.
            EXPECT_NEAR(std::remainder(first - a, 2 * M_PI), 0.0, 1e-5) << order.name << " pole " << pole;
            Matrix3 rebuilt;
            (rebuilt.*order.from)(first, second, third);
            EXPECT_LE(maxDiff(rebuilt, m), 1e-6f);
        }
    }
}

const Eigen::Vector3f kX = Eigen::Vector3f::UnitX();
const Eigen::Vector3f kY = Eigen::Vector3f::UnitY();
const Eigen::Vector3f kZ = Eigen::Vector3f::UnitZ();

// In each entry the name, both methods and the axes must use the same letter order, or eigenEuler
// builds a different product from the one under test.
INSTANTIATE_TEST_SUITE_P(
    AllOrders, Matrix3Euler,
    ::testing::Values(
        EulerOrder{"XYZ", &Matrix3::FromEulerAnglesXYZ, &Matrix3::ToEulerAnglesXYZ, {kX, kY, kZ}},
        EulerOrder{"XZY", &Matrix3::FromEulerAnglesXZY, &Matrix3::ToEulerAnglesXZY, {kX, kZ, kY}},
        EulerOrder{"YXZ", &Matrix3::FromEulerAnglesYXZ, &Matrix3::ToEulerAnglesYXZ, {kY, kX, kZ}},
        EulerOrder{"YZX", &Matrix3::FromEulerAnglesYZX, &Matrix3::ToEulerAnglesYZX, {kY, kZ, kX}},
        EulerOrder{"ZXY", &Matrix3::FromEulerAnglesZXY, &Matrix3::ToEulerAnglesZXY, {kZ, kX, kY}},
        EulerOrder{"ZYX", &Matrix3::FromEulerAnglesZYX, &Matrix3::ToEulerAnglesZYX, {kZ, kY, kX}}),
    [](const ::testing::TestParamInfo<EulerOrder>& info) { return info.param.name; });

TEST(Matrix3EulerPoles, QuarterTurnAboutY) {
    float x;
    float y;
    float z;
    const Matrix3 up(0, 0, 1, 0, 1, 0, -1, 0, 0);
    // For the XYZ order element [0][2] is the sine of y, here 1, so this is the upper pole.
    EXPECT_FALSE(up.ToEulerAnglesXYZ(x, y, z));
    EXPECT_EQ(y, Math::HALF_PI);
    EXPECT_EQ(z, 0.0f);
    // With y at the upper pole and z = 0, row 1 starts with sin x and cos x, here 0 and 1, so x is
    // 0.
    EXPECT_EQ(x, Math::ATan2(up[1][0], up[1][1]));

    const Matrix3 down(0, 0, -1, 0, 1, 0, 1, 0, 0);
    EXPECT_FALSE(down.ToEulerAnglesXYZ(x, y, z));
    EXPECT_EQ(y, -Math::HALF_PI);
    EXPECT_EQ(z, 0.0f);
    // At the lower pole the same row starts with -sin x and cos x, hence the negated arc tangent.
    EXPECT_EQ(x, -Math::ATan2(down[1][0], down[1][1]));
}

} // namespace
