// SimpleSpline: tangents (open and closed), segment evaluation against the
// Hermite polynomials, the global parameter mapping by point count, and the
// index checks.
#include "base/math/SimpleSpline.h"
#include "support/DebugAssertions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace {

using ruzo::math::SimpleSpline;
using ruzo::math::Vector3;

::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tolerance = 1e-6f) {
    // The largest component error decides, and the tolerance is absolute: it does not grow with
    // the size of the points.
    const float error = std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
    if (error <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

SimpleSpline splineThrough(const std::vector<Vector3>& points) {
    SimpleSpline spline;
    for (const Vector3& p : points) {
        spline.addPoint(p);
    }
    return spline;
}

// The cubic Hermite form, written out on its own.
Vector3 hermite(const Vector3& p1, const Vector3& p2, const Vector3& t1, const Vector3& t2, float t) {
    // The trailing underscore keeps t squared apart from the tangent t2. At t = 0 the four weights
    // are 1, 0, 0, 0 and at t = 1 they are 0, 1, 0, 0, so the curve meets both points; at t = 0.5
    // they are 0.5, 0.5, 0.125 and -0.125.
    const float t2_ = t * t;
    const float t3 = t2_ * t;
    return p1 * (2 * t3 - 3 * t2_ + 1) + p2 * (-2 * t3 + 3 * t2_) + t1 * (t3 - 2 * t2_ + t) + t2 * (t3 - t2_);
}

// One evaluation of a spline through the points. The name labels a failure and also supplies the
// test's name, so it must stay unique after the character replacement below.
struct SegmentCase {
    const char* name;
    std::vector<Vector3> points;
    unsigned int fromIndex;
    float t;
    Vector3 expected;
};

class SimpleSplineSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SimpleSplineSegments, Interpolate) {
    const SegmentCase& c = GetParam();
    const SimpleSpline spline = splineThrough(c.points);
    EXPECT_TRUE(near(spline.interpolate(c.fromIndex, c.t), c.expected)) << c.name;
}

const std::vector<Vector3> kLine = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)};
// The last point repeats the first exactly, which is what closes the loop.
const std::vector<Vector3> kLoop = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 0, 0)};

// With two points both tangents are (0, 1, 0), so they cancel at t = 0.5 and leave the midpoint.
// The last index has no segment after it, so its point comes back whatever t is. The seam segment
// works out to (0.4375, 0.5625, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleSplineSegments,
    ::testing::Values(
        // 0.5 P1 + 0.5 P2 + 0.125 T1 - 0.125 T2 with T1 = (0.5,0,0), T2 = (1,0,0).
        SegmentCase{"line middle", kLine, 0, 0.5f, Vector3(0.4375f, 0, 0)},
        SegmentCase{"start exact", kLine, 1, 0.0f, Vector3(1, 0, 0)},
        SegmentCase{"end exact", kLine, 1, 1.0f, Vector3(2, 0, 0)},
        SegmentCase{"last point, any t", kLine, 2, 0.7f, Vector3(2, 0, 0)},
        SegmentCase{"single point", {Vector3(3, 4, 5)}, 0, 0.3f, Vector3(3, 4, 5)},
        SegmentCase{"two points", {Vector3(0, 0, 0), Vector3(0, 2, 0)}, 0, 0.5f, Vector3(0, 1, 0)},
        SegmentCase{"loop start", kLoop, 0, 0.0f, Vector3(0, 0, 0)},
        SegmentCase{"loop end", kLoop, 2, 1.0f, Vector3(0, 0, 0)},
        SegmentCase{"loop seam segment", kLoop, 2, 0.5f,
                    hermite(Vector3(1, 1, 0), Vector3(0, 0, 0), Vector3(-0.5f, 0, 0), Vector3(0, -0.5f, 0), 0.5f)}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "last point, any t"
        // becomes "last_point__any_t".
        std::string name = info.param.name;
        for (char& ch : name) {
            // std::isalnum is undefined for negative values other than EOF, and plain char may be
            // signed, hence the cast.
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

// At t = 0.3 the tangents weigh 0.147 and -0.063, so an equal error in both still shows; at t =
// 0.5 it would cancel.
TEST(SimpleSplineTangents, OpenAndClosed) {
    // Open ends take one-sided differences: tangents (0.5,0,0), (1,0,0),
    // (0.5,0,0).
    const SimpleSpline line = splineThrough(kLine);
    EXPECT_TRUE(near(line.interpolate(1, 0.3f),
                     hermite(kLine[1], kLine[2], Vector3(1, 0, 0), Vector3(0.5f, 0, 0), 0.3f)));

    // Closed: the first tangent is 0.5 ((1,0,0) - (1,1,0)) = (0, -0.5, 0),
    // and the last tangent equals it.
    const SimpleSpline loop = splineThrough(kLoop);
    // The second tangent is half the difference of the neighbours: 0.5 ((1,1,0) - (0,0,0)) = (0.5,
    // 0.5, 0).
    EXPECT_TRUE(near(loop.interpolate(0, 0.3f),
                     hermite(kLoop[0], kLoop[1], Vector3(0, -0.5f, 0), Vector3(0.5f, 0.5f, 0), 0.3f)));
    EXPECT_TRUE(near(loop.interpolate(2, 0.3f),
                     hermite(kLoop[2], kLoop[3], Vector3(-0.5f, 0, 0), Vector3(0, -0.5f, 0), 0.3f)));

    // Ends that match only almost do not close the loop.
    const std::vector<Vector3> almost = {Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 0, 1e-6f)};
    const SimpleSpline open = splineThrough(almost);
    // The gap of 1e-6 keeps the spline open, so the first tangent is one-sided again: 0.5 ((1,0,0)
    // - (0,0,0)).
    EXPECT_TRUE(near(open.interpolate(0, 0.3f),
                     hermite(almost[0], almost[1], Vector3(0.5f, 0, 0), Vector3(0.5f, 0.5f, 0), 0.3f)));
}

TEST(SimpleSplineTangents, DeferredCalculation) {
    SimpleSpline spline;
    // This has to precede the first addPoint, so that no tangents exist when interpolate is first
    // called.
    spline.setAutoCalculate(false);
    for (const Vector3& p : kLine) {
        spline.addPoint(p);
    }
    // Never computed: worked out for the call.
    EXPECT_TRUE(near(spline.interpolate(0, 0.5f), Vector3(0.4375f, 0, 0)));
    spline.recalcTangents();
    EXPECT_TRUE(near(spline.interpolate(0, 0.5f), Vector3(0.4375f, 0, 0)));
    // Stale tangents stay until recalculated.
    spline.updatePoint(0, Vector3(0, 2, 0));
    // Point 0 is not an end of segment 1, so the move reaches this segment only through the
    // tangent at point 1, which goes from (1, 0, 0) to (1, -1, 0) on recalculation. That shifts y
    // at the middle by -0.125, far beyond the tolerance.
    const Vector3 stale = spline.interpolate(1, 0.5f);
    spline.recalcTangents();
    EXPECT_FALSE(near(spline.interpolate(1, 0.5f), stale));
    EXPECT_EQ(spline.getPoint(0), Vector3(0, 2, 0));

    spline.clear();
    EXPECT_EQ(spline.getNumPoints(), 0);
    spline.addPoint(Vector3(1, 1, 1));
    EXPECT_EQ(spline.getNumPoints(), 1);
}

TEST(SimpleSplineTangents, CopiesAreIndependent) {
    SimpleSpline a = splineThrough(kLine);
    SimpleSpline b = a;
    b.updatePoint(1, Vector3(1, 5, 0));
    EXPECT_EQ(a.getPoint(1), Vector3(1, 0, 0));
    // This also covers the tangents: sharing them with b would bend this segment in y even if the
    // points were separate.
    EXPECT_TRUE(near(a.interpolate(0, 0.5f), Vector3(0.4375f, 0, 0)));
    a = b;
    EXPECT_EQ(a.getPoint(1), Vector3(1, 5, 0));
}

// A global parameter t with the segment index and local parameter it should map to.
struct GlobalCase {
    float t;
    unsigned int fromIndex;
    float local;
};

// Five points: n t picks the segment, so t in [0, 0.8) spans the four
// segments and [0.8, 1) gives the last point.
TEST(SimpleSplineGlobal, MapsByPointCount) {
    const SimpleSpline spline = splineThrough(
        {Vector3(0, 0, 0), Vector3(1, 2, 0), Vector3(3, 1, 1), Vector3(4, 4, 2), Vector3(6, 0, 3)});
    const GlobalCase cases[] = {
        {0.0f, 0, 0.0f}, {0.1f, 0, 0.5f}, {0.5f, 2, 0.5f}, {0.7f, 3, 0.5f}, {0.79f, 3, 0.95f},
        {0.8f, 4, 0.0f}, {0.9f, 4, 0.5f}, {0.999f, 4, 0.995f},
    };
    // Both sides go through interpolate, so only the mapping is under test: t = 0.7 gives 5 * 0.7
    // = 3.5, segment 3 at 0.5. The looser tolerance absorbs the rounding of that product and its
    // fraction.
    for (const GlobalCase& c : cases) {
        EXPECT_TRUE(near(spline.interpolate(c.t), spline.interpolate(c.fromIndex, c.local), 1e-5f)) << "t " << c.t;
    }
    EXPECT_EQ(spline.interpolate(0.9f), Vector3(6, 0, 3));
}

TEST(SimpleSplineDeath, IndexChecks) {
    RUZO_SKIP_WITHOUT_DEBUG_ASSERTIONS();
    const SimpleSpline spline = splineThrough(kLine);
    EXPECT_DEATH(spline.getPoint(3), "Point index is out of bounds!!");
    EXPECT_DEATH(spline.interpolate(3u, 0.5f), "fromIndex out of bounds");
    // t = 1 maps to fromIndex = n.
    EXPECT_DEATH(spline.interpolate(1.0f), "fromIndex out of bounds");
    // With no points even index 0 is out of range.
    EXPECT_DEATH(SimpleSpline().interpolate(0u, 0.0f), "fromIndex out of bounds");
}

} // namespace
