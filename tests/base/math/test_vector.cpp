// Vector2, Vector3 and Vector4: layout, the edge cases of each operation,
// assertions, and properties against GLM and Eigen on random inputs.
#include "base/math/Vector2.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "support/DebugAssertions.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <type_traits>

namespace {

using ruzo::math::Vector2;
using ruzo::math::Vector3;
using ruzo::math::Vector4;

::testing::AssertionResult same(const Vector3& actual, const Vector3& expected) {
    // This relies on the exact operator==, so 0 and -0 count as the same while a NaN component
    // fails.
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Component-wise closeness relative to the larger magnitude.
::testing::AssertionResult near(const Vector3& actual, float ex, float ey, float ez, float tolerance = 1e-5f) {
    const float e[3] = {ex, ey, ez};
    for (unsigned i = 0; i < 3; ++i) {
        // The scale comes from the expected component and is at least 1, so the tolerance is
        // relative for large values and absolute for small ones: at 1e-5, an expected 1000 allows
        // 0.01 and an expected 0.001 allows 1e-5.
        const float scale = std::max(1.0f, std::fabs(e[i]));
        // The test is negated so that a NaN, which fails every ordered comparison, is reported as
        // a mismatch.
        if (!(std::fabs(actual[i] - e[i]) <= tolerance * scale)) {
            return ::testing::AssertionFailure() << "component " << i << ": " << actual[i] << " vs " << e[i];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VectorLayout, ReadAsFloatArrays) {
    // These checks run at compile time. Without padding, an array of vectors is one packed run of
    // floats, which code that hands vectors over as raw float data depends on.
    static_assert(sizeof(Vector2) == 2 * sizeof(float), "Vector2 is two floats");
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 is three floats");
    static_assert(sizeof(Vector4) == 4 * sizeof(float), "Vector4 is four floats");
    static_assert(std::is_standard_layout<Vector3>::value && std::is_trivially_copyable<Vector3>::value, "");
    static_assert(std::is_standard_layout<Vector4>::value && std::is_trivially_copyable<Vector4>::value, "");
    static_assert(std::is_standard_layout<Vector2>::value && std::is_trivially_copyable<Vector2>::value, "");
    static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8, "");
    static_assert(offsetof(Vector4, w) == 12, "");
    const Vector3 v(1, 2, 3);
    const float* f = &v.x;
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[2], 3.0f);
    EXPECT_EQ(v[2], 3.0f);
}

TEST(Vector3Basics, ConstructionAndConstants) {
    EXPECT_TRUE(same(Vector3(), Vector3::kZero));
    EXPECT_TRUE(same(Vector3(4), Vector3(4, 0, 0)));
    EXPECT_TRUE(same(Vector3(0), Vector3::kZero)); // the float constructor, not the array one
    const float raw[3] = {7, 8, 9};
    // A non-const array must pick the array constructor too, and not some other conversion from a
    // pointer.
    float mutableRaw[3] = {1, 2, 3};
    EXPECT_TRUE(same(Vector3(raw), Vector3(7, 8, 9)));
    EXPECT_TRUE(same(Vector3(mutableRaw), Vector3(1, 2, 3)));
    EXPECT_TRUE(same(Vector3::kUnitX, Vector3(1, 0, 0)));
    EXPECT_TRUE(same(Vector3::kUnitY, Vector3(0, 1, 0)));
    EXPECT_TRUE(same(Vector3::kUnitZ, Vector3(0, 0, 1)));
    EXPECT_TRUE(same(Vector3::kUnitScale, Vector3(1, 1, 1)));
    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_TRUE(same(v, Vector3(1, 5, 3)));
}

TEST(Vector3Basics, ComparisonIsExact) {
    // volatile makes the program load both operands at run time, so the compiler cannot fold the
    // sum in advance.
    volatile float a = 0.1f;
    volatile float b = 0.2f;
    const float sum = a + b;
    // Both sides ask the same question of the same sum, so the test holds whether or not 0.1f +
    // 0.2f rounds to 0.3f.
    EXPECT_EQ(Vector3(sum, 0, 0) == Vector3(0.3f, 0, 0), sum == 0.3f);
    // The two z values are adjacent floats, so even the smallest tolerance in the comparison would
    // make this fail.
    EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, std::nextafter(3.0f, 4.0f)));
    EXPECT_FALSE(Vector3(1, 2, 3) != Vector3(1, 2, 3));
    // Vector comparison follows float comparison: NaN differs from itself, and the two zeros are
    // equal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(Vector3(nan, 0, 0) != Vector3(nan, 0, 0));
    EXPECT_TRUE(Vector3(0.0f, 0, 0) == Vector3(-0.0f, 0, 0));
}

TEST(Vector3Basics, Arithmetic) {
    // The operands are small and exactly representable, so sums and products carry no rounding and
    // can be compared exactly.
    const Vector3 a(1, 2, 3);
    const Vector3 b(-4, 0.5f, 2);
    EXPECT_TRUE(same(a + b, Vector3(-3, 2.5f, 5)));
    EXPECT_TRUE(same(a - b, Vector3(5, 1.5f, 1)));
    EXPECT_TRUE(same(a * 2.0f, Vector3(2, 4, 6)));
    EXPECT_TRUE(same(2.0f * a, a * 2.0f));
    EXPECT_TRUE(same(a * b, Vector3(-4, 1, 6)));
    EXPECT_TRUE(same(-a, Vector3(-1, -2, -3)));
    // Division multiplies by the reciprocal: 5 * (1/3) is 1.66666675, one
    // bit above the quotient 5 / 3.
    EXPECT_TRUE(same(Vector3(5, 5, 5) / 3.0f, Vector3(1.66666675f, 1.66666675f, 1.66666675f)));
    Vector3 c = a;
    c += b;
    EXPECT_TRUE(same(c, a + b));
    c -= b;
    EXPECT_TRUE(same(c, a));
    c *= 3.0f;
    EXPECT_TRUE(same(c, Vector3(3, 6, 9)));
    c = Vector3(5, 10, 15);
    c /= 3.0f;
    // The compound division must round exactly as the binary one does, again one bit above the
    // true quotient.
    EXPECT_TRUE(same(c, Vector3(5, 10, 15) / 3.0f));
    EXPECT_EQ(c.x, 1.66666675f);
    EXPECT_EQ(a.dotProduct(b), -4.0f + 1.0f + 6.0f);
    EXPECT_EQ(Vector3(3, 4, 12).length(), 13.0f);
    EXPECT_EQ(Vector3(3, 4, 12).squaredLength(), 169.0f);
    // The cross product is right-handed, x cross y = z, and swapping the operands flips its sign.
    EXPECT_TRUE(same(Vector3::kUnitX.crossProduct(Vector3::kUnitY), Vector3::kUnitZ));
    EXPECT_TRUE(same(Vector3::kUnitY.crossProduct(Vector3::kUnitX), -Vector3::kUnitZ));
}

TEST(Vector3Basics, NormaliseTable) {
    // The length column is the length before scaling. The cases on both sides of 1e-6 fix the
    // cut-off: a vector is scaled only when its length is greater than the bound.
    const struct {
        Vector3 in;
        Vector3 out;
        float length;
    } cases[] = {
        {Vector3(3, 4, 0), Vector3(0.6f, 0.8f, 0), 5.0f},
        {Vector3(0, 0, 0), Vector3(0, 0, 0), 0.0f},
        {Vector3(1e-7f, 0, 0), Vector3(1e-7f, 0, 0), 1e-7f}, // too short: unchanged
        {Vector3(1e-6f, 0, 0), Vector3(1e-6f, 0, 0), 1e-6f}, // the bound itself: unchanged
        {Vector3(0, 0, -2e-6f), Vector3(0, 0, -1), 2e-6f},
        {Vector3(0, -7, 0), Vector3(0, -1, 0), 7.0f},
    };
    for (const auto& c : cases) {
        Vector3 v = c.in;
        // normalise reports the original length even when it leaves the vector alone, so a caller
        // can tell from the result that the vector was too short.
        EXPECT_EQ(v.normalise(), c.length);
        EXPECT_TRUE(near(v, c.out.x, c.out.y, c.out.z, 1e-7f));
        // The copying form must agree with the in-place form bit for bit, short vectors included.
        EXPECT_TRUE(same(c.in.normalisedCopy(), v));
    }
}

TEST(Vector3Basics, ReflectAndPerpendicular) {
    // The expected values follow 2 (v . n) n - v: here 2 * 1 * (0, 1, 0) - (1, 1, 0) = (-1, 1, 0).
    // The component along the normal is kept and the rest is reversed.
    EXPECT_TRUE(same(Vector3(1, 1, 0).reflect(Vector3(0, 1, 0)), Vector3(-1, 1, 0)));
    // The normal is not normalised: its length squared scales the result.
    EXPECT_TRUE(same(Vector3(1, 1, 0).reflect(Vector3(0, 2, 0)), Vector3(-1, 7, 0)));
    // The other results are the cross product with x, (0, z, -y), which vanishes when the input
    // lies along x; that is why y takes over there. Nothing is normalised: an input of length 2
    // gives a result of length 2.
    const struct {
        Vector3 in, perp;
    } cases[] = {
        {Vector3(2, 0, 0), Vector3(0, 0, 2)},  // parallel to x: crossed with y
        {Vector3(0, 1, 0), Vector3(0, 0, -1)},
        {Vector3(0, 0, 3), Vector3(0, 3, 0)},
        {Vector3(0, 0, 0), Vector3(0, 0, 0)},
        {Vector3(1e-7f, 0, 0), Vector3(0, 0, 1e-7f)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(c.in.perpendicular(), c.perp));
    }
}

// The threadsafe style runs the test binary again for each death check instead of continuing in a
// forked copy, which is slower but holds up when other threads exist.
TEST(VectorDeathTest, PreconditionsAssert) {
    RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS();
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    Vector3 v(1, 2, 3);
    // Indexing a const vector goes through the const operator[], whose bound needs its own check.
    const Vector3 cv(1, 2, 3);
    Vector4 w(1, 2, 3, 4);
    EXPECT_DEATH(v[3] = 0, "i < 3");
    EXPECT_DEATH((void)cv[7], "i < 3");
    EXPECT_DEATH(w[4] = 0, "i < 4");
    EXPECT_DEATH((void)(v / 0.0f), "fScalar != 0.0");
    EXPECT_DEATH(v /= 0.0f, "fScalar != 0.0");
    Vector2 u(1, 2);
    EXPECT_DEATH(u[2] = 0, "i < 2");
}

TEST(Vector4Basics, Table) {
    Vector4 h;
    // Assigning a Vector3 sets w to 1, which makes it a point in homogeneous coordinates.
    h = Vector3(1, 2, 3);
    EXPECT_TRUE(h == Vector4(1, 2, 3, 1));
    // The integer array has its own constructor, which converts each element to float.
    const int ints[4] = {1, 2, 3, 4};
    EXPECT_TRUE(Vector4(ints) == Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    const float floats[4] = {5, 6, 7, 8};
    EXPECT_TRUE(Vector4(floats) == Vector4(5, 6, 7, 8));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) != Vector4(1, 2, 3, 5));
    EXPECT_EQ(Vector4(1, 2, 3, 4).dotProduct(Vector4(5, 6, 7, 8)), 70.0f);
    // Only component 3 is assigned below, so the comparison depends on the empty braces leaving x,
    // y and z at zero.
    Vector4 z{};
    z[3] = 2;
    EXPECT_TRUE(z == Vector4(0, 0, 0, 2));
    EXPECT_EQ(Vector4(1, 2, 3, 4)[3], 4.0f);
}

TEST(Vector2Basics, Table) {
    EXPECT_TRUE(Vector2() == Vector2::kZero);
    EXPECT_TRUE(Vector2(1, 2) + Vector2(3, 4) == Vector2(4, 6));
    EXPECT_TRUE(Vector2(1, 2) - Vector2(3, 4) == Vector2(-2, -2));
    EXPECT_TRUE(2.0f * Vector2(1, 2) == Vector2(2, 4));
    EXPECT_TRUE(Vector2(5, 5) / 3.0f == Vector2(1.66666675f, 1.66666675f));
    EXPECT_EQ(Vector2(3, 4).length(), 5.0f);
    // In two dimensions the cross product is the scalar x1 y2 - y1 x2, positive when the second
    // vector lies counter-clockwise from the first; perpendicular turns the same way, from x to y.
    EXPECT_EQ(Vector2(1, 0).crossProduct(Vector2(0, 1)), 1.0f);
    EXPECT_TRUE(Vector2(1, 0).perpendicular() == Vector2::kUnitY);
    Vector2 v(0, -4);
    EXPECT_EQ(v.normalise(), 4.0f);
    EXPECT_TRUE(v == Vector2(0, -1));
    // A vector this short keeps its value and still reports its length, as in the
    // three-dimensional case.
    Vector2 tiny(1e-7f, 0);
    EXPECT_EQ(tiny.normalise(), 1e-7f);
    EXPECT_TRUE(tiny == Vector2(1e-7f, 0));
}

// Deterministic random vectors over several magnitudes.
class VectorOracle : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so both tests start from this seed and do not
    // affect each other's inputs.
    std::mt19937 rng{4242};
    Vector3 next() {
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // The exponent runs from -3 to 3 inclusive, so scales go from 0.001 to 1000 and two
        // vectors in one draw can differ in size by a factor of a million.
        std::uniform_int_distribution<int> decade(-3, 3);
        const float scale = std::pow(10.0f, static_cast<float>(decade(rng)));
        return Vector3(unit(rng) * scale, unit(rng) * scale, unit(rng) * scale);
    }
    // The conversions copy component by component, so the comparisons do not lean on the memory
    // layout tested above.
    static glm::vec3 g(const Vector3& v) { return glm::vec3(v.x, v.y, v.z); }
    static Eigen::Vector3f e(const Vector3& v) { return Eigen::Vector3f(v.x, v.y, v.z); }
    static constexpr int kDraws = 10000;
};

TEST_F(VectorOracle, AgreesWithGlm) {
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 a = next();
        const Vector3 b = next();
        const float s = std::uniform_real_distribution<float>(-100.0f, 100.0f)(rng);
        const glm::vec3 ga = g(a);
        const glm::vec3 gb = g(b);
        // Component-wise operations round alike: exact agreement.
        const glm::vec3 sum = ga + gb, diff = ga - gb, scaled = ga * s, prod = ga * gb;
        ASSERT_TRUE(same(a + b, Vector3(sum.x, sum.y, sum.z)));
        ASSERT_TRUE(same(a - b, Vector3(diff.x, diff.y, diff.z)));
        ASSERT_TRUE(same(a * s, Vector3(scaled.x, scaled.y, scaled.z)));
        ASSERT_TRUE(same(s * a, Vector3(scaled.x, scaled.y, scaled.z)));
        ASSERT_TRUE(same(a * b, Vector3(prod.x, prod.y, prod.z)));
        // A dot product can cancel to almost nothing while its terms are large, so the allowed
        // error follows the product of the lengths and not the result. Two vectors of length 1000
        // may differ by 1e-6 * 1e6 = 1.
        const float scale = a.length() * b.length();
        ASSERT_NEAR(a.dotProduct(b), glm::dot(ga, gb), 1e-6f * scale);
        const glm::vec3 cross = glm::cross(ga, gb);
        ASSERT_TRUE(near(a.crossProduct(b), cross.x, cross.y, cross.z, 1e-6f * std::max(1.0f, scale)));
        // A sum of squares has no cancellation, so a purely relative bound is enough for the
        // length.
        ASSERT_NEAR(a.length(), glm::length(ga), 1e-6f * a.length());
        // At or below 1e-6 normalisedCopy returns its input while GLM still divides, so the two
        // are compared only above the cut-off.
        if (a.length() > 1e-6f) {
            const glm::vec3 unit = glm::normalize(ga);
            ASSERT_TRUE(near(a.normalisedCopy(), unit.x, unit.y, unit.z, 1e-6f));
            // Our reflect is the negation of GLM's, for the same normal.
            const glm::vec3 n = glm::normalize(gb);
            // Both libraries get the identical normal, computed once, so a difference can come
            // only from the reflection itself.
            const Vector3 nb(n.x, n.y, n.z);
            const glm::vec3 mirrored = -glm::reflect(ga, n);
            ASSERT_TRUE(near(a.reflect(nb), mirrored.x, mirrored.y, mirrored.z, 1e-5f * std::max(1.0f, a.length())));
        }
        const Vector4 a4(a.x, a.y, a.z, s);
        const Vector4 b4(b.x, b.y, b.z, 1.0f);
        // The w components add s * 1 to the sum, so the magnitude of s joins the error scale.
        ASSERT_NEAR(a4.dotProduct(b4), glm::dot(glm::vec4(ga, s), glm::vec4(gb, 1.0f)),
                    1e-5f * std::max(1.0f, scale + std::fabs(s)));
    }
}

TEST_F(VectorOracle, AgreesWithEigen) {
    for (int i = 0; i < kDraws; ++i) {
        const Vector3 a = next();
        const Vector3 b = next();
        const Eigen::Vector3f ea = e(a);
        const Eigen::Vector3f eb = e(b);
        const float scale = a.length() * b.length();
        ASSERT_NEAR(a.dotProduct(b), ea.dot(eb), 1e-6f * scale);
        const Eigen::Vector3f cross = ea.cross(eb);
        ASSERT_TRUE(near(a.crossProduct(b), cross.x(), cross.y(), cross.z(), 1e-6f * std::max(1.0f, scale)));
        ASSERT_NEAR(a.squaredLength(), ea.squaredNorm(), 1e-6f * a.squaredLength());
        const Vector3 p = a.perpendicular();
        // The perpendicular is no longer than a, so the terms of this dot product are bounded by
        // the squared length of a, and so is the rounding left when they cancel.
        ASSERT_NEAR(p.dotProduct(a), 0.0f, 1e-5f * std::max(1.0f, a.squaredLength()));
        if (a.length() > 1e-6f) {
            const Eigen::Vector3f unit = ea.normalized();
            ASSERT_TRUE(near(a.normalisedCopy(), unit.x(), unit.y(), unit.z(), 1e-6f));
        }
    }
}

} // namespace
