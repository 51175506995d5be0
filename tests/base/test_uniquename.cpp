/*
 * Checks generated names, which put a process-wide counter between a prefix and a suffix, and the
 * GUID type's text form and equality. The GUID text is compared with libuuid's output for the same
 * 16 bytes.
 */
#include "base/UniqueName.h"

#include <gtest/gtest.h>

#include <uuid/uuid.h>

#include <cstring>
#include <random>
#include <set>
#include <string>

namespace {

TEST(UniqueNameTest, NumbersGoUpByOne) {
    const std::string first = ruzo::uniqueName::create("node", ".mesh");
    ASSERT_EQ(first.rfind("node", 0), 0u);
    // "node" and ".mesh" take 9 characters, so a longer name has at least one digit between them;
    // substr below cuts out exactly those digits.
    ASSERT_GT(first.size(), 9u);
    ASSERT_EQ(first.substr(first.size() - 5), ".mesh");
    const unsigned long n = std::stoul(first.substr(4, first.size() - 9));
    EXPECT_EQ(ruzo::uniqueName::create("node", ".mesh"), "node" + std::to_string(n + 1) + ".mesh");
    // The counter is shared by all prefixes and suffixes, so these calls must follow one another:
    // a further create() in between would shift the expected numbers.
    EXPECT_EQ(ruzo::uniqueName::create("", ""), std::to_string(n + 2));
    EXPECT_EQ(ruzo::uniqueName::create(), std::to_string(n + 3));
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(seen.insert(ruzo::uniqueName::create("x")).second);
    }
}

// The GUID's fields read as big-endian numbers from the 16 bytes of an RFC
// 4122 UUID give the same text as libuuid's own upper-case form.
ruzo::GUID fromUuid(const uuid_t bytes) {
    ruzo::GUID g;
    g.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
              bytes[3];
    g.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
    g.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(g.data4, bytes + 8, 8);
    return g;
}

TEST(GuidTest, TextFormMatchesLibuuid) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        uuid_t bytes;
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(random());
        }
        if (i == 0) {
            std::memset(bytes, 0, sizeof bytes);
        }
        // 32 hex digits, 4 hyphens and the terminating zero.
        char expected[37];
        uuid_unparse_upper(bytes, expected);
        EXPECT_EQ(fromUuid(bytes).toString(), expected);
    }
    ruzo::GUID zero{};
    EXPECT_EQ(zero.toString(), "00000000-0000-0000-0000-000000000000");
    // Small values show the zero padding: 0xA becomes 0000000A. The first two bytes of data4 form
    // the fourth group, the other six the last.
    ruzo::GUID some{0xA, 0xB0, 0xC00, {1, 2, 3, 4, 5, 6, 0xFE, 0xFF}};
    EXPECT_EQ(some.toString(), "0000000A-00B0-0C00-0102-03040506FEFF");
}

TEST(GuidTest, EqualityLooksAtEveryByte) {
    const ruzo::GUID base{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    ruzo::GUID copy = base;
    EXPECT_TRUE(copy == base);
    EXPECT_FALSE(copy != base);
    for (std::size_t i = 0; i < sizeof(ruzo::GUID); ++i) {
        ruzo::GUID changed = base;
        // Flips one bit in one byte at a time, so a comparison that left out part of a field would
        // fail at that index.
        reinterpret_cast<unsigned char*>(&changed)[i] ^= 0x01;
        EXPECT_TRUE(changed != base) << i;
        EXPECT_FALSE(changed == base) << i;
    }
}

} // namespace
