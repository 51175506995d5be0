/*
 * Checks integer-to-text conversion, the source location string for log records and the version
 * constant, with the text also compared while a global locale that groups digits is in effect.
 */
#include "base/ToString.h"
#include "base/Version.h"
#include "support/GroupingLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace {

TEST(ToStringTest, Table) {
    const struct {
        int value;
        const char* text;
    } cases[] = {{0, "0"}, {-5, "-5"}, {42, "42"}, {INT_MIN, "-2147483648"}, {INT_MAX, "2147483647"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ruzo::toString(c.value), c.text);
    }
    // The same text whatever the program's global locale.
    ruzo::test::GroupingLocale grouping;
    // A stream takes the global locale at construction, so it has to be created after grouping to
    // show the commas.
    std::ostringstream grouped;
    grouped << 1234567;
    ASSERT_EQ(grouped.str(), "1,234,567"); // the locale is in effect
    EXPECT_EQ(ruzo::toString(1234567), "1234567");
    EXPECT_EQ(ruzo::toString(INT_MIN), "-2147483648");
}

TEST(LogLocationTest, FileAtLine) {
    const std::string location = RUZO_LOG_LOCATION;
    // The - 1 points at the line above, where the macro is expanded, so these two lines must stay
    // adjacent.
    const std::string expectedTail = "@" + std::to_string(__LINE__ - 1);
    EXPECT_EQ(location.rfind("File: ", 0), 0u);
    EXPECT_NE(location.find("test_helpers.cpp"), std::string::npos);
    ASSERT_GE(location.size(), expectedTail.size());
    EXPECT_EQ(location.substr(location.size() - expectedTail.size()), expectedTail);
    EXPECT_EQ(location, std::string("File: ") + __FILE__ + expectedTail);
    ruzo::test::GroupingLocale grouping;
    // In a stream using the grouping locale this number would come out as 23,456.
    const std::string again = std::string("File: x@") + ::ruzo::toString(23456);
    EXPECT_EQ(again, "File: x@23456");
}

TEST(VersionTest, IsZeroThreeZero) {
    EXPECT_EQ(ruzo::kVersion.major, 0);
    EXPECT_EQ(ruzo::kVersion.minor, 3);
    EXPECT_EQ(ruzo::kVersion.patch, 0);
}

} // namespace
