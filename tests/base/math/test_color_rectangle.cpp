// Color and Rectangle: channel arithmetic against GLM's vec4, normalisation
// bounds, and containment, intersection and clipping tables.
#include "base/math/Color.h"
#include "base/math/Rectangle.h"
#include "base/Stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

namespace {

using ruzo::math::Color;
using ruzo::math::Rectangle;
using ruzo::math::Vector3;

// Checks Color and Rectangle against fixed tables and against two independent answers: GLM's vec4
// for colour arithmetic and a brute-force scan of grid points for overlap. Results are compared
// exactly where both sides do the same float steps or the values are exact in binary, and with a
// tolerance where the order of operations may differ. The random tests use fixed seeds, so a
// failure can be repeated. Writing is checked on a mock stream that refuses unexpected calls.
TEST(ColorLayout, FourContiguousFloats) {
    static_assert(sizeof(Color) == 4 * sizeof(float), "");
    static_assert(std::is_standard_layout<Color>::value && std::is_trivially_copyable<Color>::value, "");
    static_assert(offsetof(Color, r) == 0 && offsetof(Color, a) == 12, "");
    Color c(1, 2, 3, 4);
    float* p = c;
    // The pointer refers to the colour itself, not to a copy, so writing index 2 turns b from 3
    // into 9.
    p[2] = 9;
    EXPECT_EQ(c.b, 9.0f);
    const Color& cc = c;
    const float* q = cc;
    EXPECT_EQ(q[3], 4.0f);
    EXPECT_EQ(c(0), 1.0f);
    c(3) = 0.5f;
    EXPECT_EQ(cc(3), 0.5f);
    const float raw[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_TRUE(Color(raw) == Color(0.1f, 0.2f, 0.3f, 0.4f));
    float mutableRaw[4] = {1, 2, 3, 4};
    EXPECT_TRUE(Color(mutableRaw) == Color(1, 2, 3, 4));
}

TEST(ColorArithmetic, Table) {
    EXPECT_TRUE(Color() == Color(0, 0, 0, 0));
    // These channels are exact in binary, so their sums and products below carry no rounding and
    // can be compared with ==.
    const Color a(1, 0.5f, -2, 1);
    const Color b(0.25f, 4, 2, 0);
    EXPECT_TRUE(a + b == Color(1.25f, 4.5f, 0, 1));
    EXPECT_TRUE(a - b == Color(0.75f, -3.5f, -4, 1));
    EXPECT_TRUE(a * 2.0f == Color(2, 1, -4, 2));
    EXPECT_TRUE(-a == Color(-1, -0.5f, 2, -1));
    // Colour times colour is the four-channel dot product, a single number: here -1.75.
    EXPECT_EQ(a * b, 0.25f + 2.0f - 4.0f + 0.0f);
    // No clamping anywhere: channels above 1 and below 0 stay.
    EXPECT_TRUE(Color(0.9f, 0, 0, 1) + Color(0.9f, 0, 0, 1) == Color(1.8f, 0, 0, 2));
    // Division multiplies by the reciprocal.
    EXPECT_TRUE(Color(5, 5, 5, 5) / 3.0f == Color(1.66666675f, 1.66666675f, 1.66666675f, 1.66666675f));
    // Dividing by zero is not intercepted: 1 / 0 gives infinity by the float rules.
    EXPECT_TRUE(std::isinf((a / 0.0f).r));
    // The in-place operators run on one colour and return to a twice; 4 is a power of two, so even
    // its reciprocal is exact.
    Color c = a;
    c += b;
    EXPECT_TRUE(c == a + b);
    c -= b;
    EXPECT_TRUE(c == a);
    c *= 4.0f;
    EXPECT_TRUE(c == a * 4.0f);
    c /= 4.0f;
    EXPECT_TRUE(c == a);
    c.negate();
    EXPECT_TRUE(c == -a);
    EXPECT_TRUE(a != b);
}

TEST(ColorNormalize, AlphaIncludedAndTolerance) {
    // Alpha counts as a fourth component: the squared length is 1 + 1 = 2, and both channels
    // shrink to 1 / sqrt(2).
    const Color red(1, 0, 0, 1);
    EXPECT_EQ(red.getLength(), std::sqrt(2.0f));
    EXPECT_EQ(red.getSquaredLength(), 2.0f);
    Color n = red;
    n.normalize(0.001f);
    EXPECT_TRUE(n == Color(0.70710677f, 0, 0, 0.70710677f)) << n.r << " " << n.a;
    EXPECT_TRUE(red.getNormalized(0.001f) == n);
    // s = 0.5 is not above 1^2: unchanged.
    Color small(0.5f, 0.5f, 0, 0);
    small.normalize(1.0f);
    EXPECT_TRUE(small == Color(0.5f, 0.5f, 0, 0));
    EXPECT_TRUE(Color(0.5f, 0.5f, 0, 0).getNormalized(1.0f) == small);
    // The bound itself is not above the tolerance squared.
    EXPECT_TRUE(Color(0, 0, 3, 4).getNormalized(5.0f) == Color(0, 0, 3, 4));
    // 4.99 squared is about 24.9, below the squared length 25, so this one is scaled: 3 / 5 and 4
    // / 5.
    EXPECT_TRUE(Color(0, 0, 3, 4).getNormalized(4.99f) == Color(0, 0, 0.6f, 0.8f));
    // A colour of all zeros has length 0, which is not above a tolerance of 0, so nothing is
    // divided by zero.
    EXPECT_TRUE(Color().getNormalized(0.0f) == Color());
}

TEST(ColorOracle, AgreesWithGlm) {
    std::mt19937 rng(777);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    for (int i = 0; i < 10000; ++i) {
        const Color a(dist(rng), dist(rng), dist(rng), dist(rng));
        const Color b(dist(rng), dist(rng), dist(rng), dist(rng));
        const float s = dist(rng);
        const glm::vec4 ga(a.r, a.g, a.b, a.a);
        const glm::vec4 gb(b.r, b.g, b.b, b.a);
        const glm::vec4 sum = ga + gb, scaled = ga * s;
        // One float operation per channel on each side, so equality must be exact; the dot product
        // and the length add four terms and get a tolerance.
        ASSERT_TRUE(a + b == Color(sum.x, sum.y, sum.z, sum.w));
        ASSERT_TRUE(a * s == Color(scaled.x, scaled.y, scaled.z, scaled.w));
        ASSERT_NEAR(a * b, glm::dot(ga, gb), 1e-5f);
        ASSERT_NEAR(a.getLength(), glm::length(ga), 1e-5f);
        // Uses the same bound as the call below, so that getNormalized() does not return a short
        // colour unchanged while GLM scales it.
        if (glm::length(ga) > 0.01f) {
            const glm::vec4 unit = glm::normalize(ga);
            const Color n = a.getNormalized(0.01f);
            ASSERT_NEAR(n.r, unit.x, 1e-6f);
            ASSERT_NEAR(n.g, unit.y, 1e-6f);
            ASSERT_NEAR(n.b, unit.z, 1e-6f);
            ASSERT_NEAR(n.a, unit.w, 1e-6f);
        }
    }
}

// The override marks make the build fail if the interface's signatures change.
class MockOutputStream : public ruzo::base::IOutputStream {
public:
    MOCK_METHOD(void, writeInt8, (std::int8_t), (override));
    MOCK_METHOD(void, writeUInt8, (std::uint8_t), (override));
    MOCK_METHOD(void, writeInt16, (std::int16_t), (override));
    MOCK_METHOD(void, writeUInt16, (std::uint16_t), (override));
    MOCK_METHOD(void, writeInt32, (std::int32_t), (override));
    MOCK_METHOD(void, writeFloat, (float), (override));
    MOCK_METHOD(void, writeUInt32, (std::uint32_t), (override));
    MOCK_METHOD(void, writeInt64, (std::int64_t), (override));
    MOCK_METHOD(void, writeUInt64, (std::uint64_t), (override));
    MOCK_METHOD(void, writeDouble, (double), (override));
    MOCK_METHOD(void, writeBool, (bool), (override));
    MOCK_METHOD(void, writeChar, (char), (override));
    MOCK_METHOD(void, writeString, (const std::string&), (override));
    MOCK_METHOD(void, writeLine, (const std::string&), (override));
    MOCK_METHOD(void, writeCString, (const char*), (override));
    MOCK_METHOD(std::size_t, writeBytes, (const void*, std::size_t), (override));
    MOCK_METHOD(std::size_t, tell, (), (const, override));
    MOCK_METHOD(std::size_t, seek, (std::size_t, bool), (override));
    MOCK_METHOD(void, skip, (std::ptrdiff_t), (override));
    MOCK_METHOD(std::size_t, getSize, (), (const, override));
    MOCK_METHOD(void, flush, (), (override));
    MOCK_METHOD(void, close, (), (override));
    MOCK_METHOD(bool, isOpen, (), (const, override));
    MOCK_METHOD(bool, hasError, (), (const, override));
    MOCK_METHOD(void, setLittleEndian, (bool), (override));
    MOCK_METHOD(bool, isLittleEndian, (), (const, override));
};

TEST(ColorStream, WritesFourFloatsAndNothingElse) {
    ::testing::StrictMock<MockOutputStream> stream;
    {
        ::testing::InSequence inOrder;
        // InSequence fixes the order r, g, b, a, and each call is expected once. The expectations
        // have to stand before the colour is written.
        EXPECT_CALL(stream, writeFloat(0.1f));
        EXPECT_CALL(stream, writeFloat(0.2f));
        EXPECT_CALL(stream, writeFloat(0.3f));
        EXPECT_CALL(stream, writeFloat(1.0f));
    }
    const Color c(0.1f, 0.2f, 0.3f, 1.0f);
    // The colour is the left operand and the stream the right one; the result must be that same
    // stream object.
    ruzo::base::IOutputStream& result = c << stream;
    EXPECT_EQ(&result, &stream);
}

// Takes the lower corner, then the upper one, with z at 0; the corners are passed on unsorted.
Rectangle rect(float x0, float y0, float x1, float y1) { return Rectangle(Vector3(x0, y0, 0), Vector3(x1, y1, 0)); }

TEST(RectangleBasics, SizeAndContains) {
    const Rectangle r = rect(0, 0, 2, 1);
    EXPECT_EQ(r.getWidth(), 2.0f);
    EXPECT_EQ(r.getHeight(), 1.0f);
    const Rectangle d;
    EXPECT_TRUE(d.mMin == Vector3::kZero && d.mMax == Vector3::kZero);
    // Both bounds belong to the rectangle, so corners and edges count as inside, and 2.001 is just
    // out.
    const struct {
        Vector3 p;
        bool inside;
    } cases[] = {
        {Vector3(1, 0.5f, 0), true},   {Vector3(0, 0, 0), true},   {Vector3(2, 1, 0), true},   // corners
        {Vector3(2, 0.5f, 0), true},   {Vector3(1, 0, 0), true},                              // edges
        {Vector3(1, 0.5f, 99), true},                                                         // z ignored
        {Vector3(2.001f, 0.5f, 0), false}, {Vector3(1, -0.001f, 0), false}, {Vector3(-1, 2, 0), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    // Corners are kept as given, not sorted.
    const Rectangle unsorted(Vector3(3, 3, 1), Vector3(1, 1, 2));
    EXPECT_EQ(unsorted.getWidth(), -2.0f);
    EXPECT_EQ(unsorted.mMin.z, 1.0f);
}

// Touching counts as overlap, while a gap of 0.01 does not. The cross would defeat a method that
// looks for corners of one rectangle inside the other.
TEST(RectangleIntersects, EveryKindOfOverlap) {
    const struct {
        Rectangle a, b;
        bool overlap;
    } cases[] = {
        {rect(0, 0, 2, 2), rect(1, 1, 3, 3), true},   // corner of b inside a
        {rect(0, 0, 4, 1), rect(1, -1, 2, 3), true},  // a cross: no corner inside the other
        {rect(0, 0, 2, 2), rect(1, -1, 3, 1), true},  // through b's upper-left corner
        {rect(0, 0, 2, 2), rect(-1, 1, 1, 3), true},  // through b's lower-right corner
        {rect(0, 0, 4, 4), rect(1, 1, 2, 2), true},   // b inside a
        {rect(1, 1, 2, 2), rect(0, 0, 4, 4), true},   // a inside b
        {rect(0, 0, 1, 1), rect(1, 0, 2, 1), true},   // shared edge
        {rect(0, 0, 1, 1), rect(1, 1, 2, 2), true},   // shared corner
        {rect(0, 0, 1, 1), rect(1.01f, 0, 2, 1), false},
        {rect(0, 0, 1, 1), rect(0, 2, 1, 3), false},
        {rect(0, 0, 4, 1), rect(5, -1, 6, 3), false},
        {rect(0, 0, 1, 1), rect(-3, -3, -2, -2), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.overlap)
            << c.a.mMin.x << "," << c.a.mMin.y << "-" << c.a.mMax.x << "," << c.a.mMax.y << " vs " << c.b.mMin.x
            << "," << c.b.mMin.y << "-" << c.b.mMax.x << "," << c.b.mMax.y;
        // Overlap is symmetric.
        EXPECT_EQ(c.b.intersects(c.a), c.overlap);
    }
}

TEST(RectangleIntersects, AgreesWithSampledOverlap) {
    // Two rectangles on a 0.5 grid overlap exactly when some grid point lies
    // in both (edges included).
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> coord(0, 12);
    const auto make = [&]() {
        // Two draws may be equal, which gives a rectangle of no width or height; min and max sort
        // the corners, as the sampling needs.
        int x0 = coord(rng), x1 = coord(rng), y0 = coord(rng), y1 = coord(rng);
        return rect(0.5f * std::min(x0, x1), 0.5f * std::min(y0, y1), 0.5f * std::max(x0, x1),
                    0.5f * std::max(y0, y1));
    };
    for (int i = 0; i < 2000; ++i) {
        const Rectangle a = make();
        const Rectangle b = make();
        bool shared = false;
        // The scan covers the whole range of coordinates, 0 to 12 steps or 0 to 6 units. When two
        // such rectangles overlap, the corners of the shared part are grid points themselves, so
        // no overlap can slip between samples.
        for (int gx = 0; gx <= 12 && !shared; ++gx) {
            for (int gy = 0; gy <= 12 && !shared; ++gy) {
                const Vector3 p(0.5f * gx, 0.5f * gy, 0);
                shared = a.contains(p) && b.contains(p);
            }
        }
        ASSERT_EQ(a.intersects(b), shared);
    }
}

TEST(RectangleClip, Table) {
    const struct {
        Rectangle r, limit, clipped;
    } cases[] = {
        {rect(0, 0, 4, 4), rect(1, 1, 2, 2), rect(1, 1, 2, 2)},
        {rect(0, 0, 4, 4), rect(5, 5, 6, 6), rect(0, 0, 4, 4)},   // disjoint: unchanged
        {rect(0, 0, 4, 4), rect(-1, -1, 5, 5), rect(0, 0, 4, 4)}, // inside the limit
        {rect(0, 0, 4, 4), rect(2, -1, 6, 3), rect(2, 0, 4, 3)},
        {rect(0, 0, 4, 4), rect(4, 4, 6, 6), rect(4, 4, 4, 4)},   // touching corner
    };
    for (const auto& c : cases) {
        // clipLimit() changes its object, so a copy is clipped and the table row stays intact. For
        // the limit (2, -1) to (6, 3), the lower corner takes the larger values (2, 0) and the
        // upper one the smaller values (4, 3).
        Rectangle r = c.r;
        // Values unlike the limit's 0, so that a clip that touched z would show.
        r.mMin.z = -5;
        r.mMax.z = 7;
        r.clipLimit(c.limit);
        EXPECT_EQ(r.mMin.x, c.clipped.mMin.x);
        EXPECT_EQ(r.mMin.y, c.clipped.mMin.y);
        EXPECT_EQ(r.mMax.x, c.clipped.mMax.x);
        EXPECT_EQ(r.mMax.y, c.clipped.mMax.y);
        EXPECT_EQ(r.mMin.z, -5.0f); // z untouched
        EXPECT_EQ(r.mMax.z, 7.0f);
    }
}

} // namespace
