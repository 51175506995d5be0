// The travelling light's path parameter: the wrap for paths of every size,
// long frames, and a round of the demo's five-point path in 16 seconds.
#include "samples/graphics_demo/LightPath.h"

#include <gtest/gtest.h>

#include <limits>

using ruzo::graphics_demo::advancePathParameter;

namespace {

struct Case {
    const char* name;
    float parameter;
    float seconds;
    unsigned int points;
    float expected;
};

const Case kCases[] = {
    {"moves on by 0.05 a second", 0.1f, 1.0f, 5, 0.15f},
    {"passes the end of five points", 0.79f, 0.4f, 5, 0.01f},
    {"lands on the end: kept", 0.75f, 1.0f, 5, 0.8f},
    {"two points span half", 0.45f, 2.0f, 2, 0.05f},
    {"one point: nowhere to go", 0.0f, 1.0f, 1, 0.0f},
    {"no point: nowhere to go", 0.3f, 1.0f, 0, 0.0f},
    {"a long stall wraps in one step", 0.0f, 3601.0f, 5, 0.05f}, // 180.05 = 225 spans of 0.8 + 0.05
};

TEST(GraphicsDemoLightPath, ParameterStaysOnThePath) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(advancePathParameter(c.parameter, c.seconds, c.points), c.expected, 1e-3f);
    }
    // Even a time far too long to subtract span by span returns a value on
    // the path.
    const float huge = advancePathParameter(0.0f, std::numeric_limits<float>::max(), 5);
    EXPECT_GT(huge, 0.0f);
    EXPECT_LE(huge, 0.8f);
}

TEST(GraphicsDemoLightPath, FivePointsGoRoundInSixteenSeconds) {
    float parameter = 0.0f;
    int wraps = 0;
    for (int frame = 0; frame < 60 * 16 + 1; ++frame) {
        const float next = advancePathParameter(parameter, 1.0f / 60, 5);
        EXPECT_LE(next, 0.8f);
        wraps += next < parameter ? 1 : 0;
        parameter = next;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_NEAR(parameter, 1.0f / 60 * 0.05f, 1e-3f);
}

} // namespace
