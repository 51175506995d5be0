/*
 * Checks the string helpers mostly through tables, each row giving an input and its exact expected
 * result: splitting, trimming, ASCII case conversion, number and bool parsing, and prefix and
 * suffix matching. Where two forms of a function exist, the same row runs through both, so they
 * cannot drift apart. One test switches the process locale and has to restore it for the tests
 * that follow. The last group covers the stream-style makers that build vectors and maps from
 * chained values.
 */
#include "base/StringUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ruzo::StringUtil;
typedef std::vector<std::string> Texts;

TEST(StringUtilTest, SplitTable) {
    // A limit of 0 means no limit. A run of delimiters counts as one, and once the limit is
    // reached the rest stays a single piece. Leading delimiters use up a split: " a b" with limit
    // 1 gives "a b", not "a" and "b". Empty text gives one empty piece, but text made of
    // delimiters alone gives none.
    const struct {
        const char* text;
        const char* delimiters;
        unsigned int maxSplits;
        Texts pieces;
    } cases[] = {
        {"a b c", " ", 1, {"a", "b c"}},
        {"a b c", " ", 0, {"a", "b", "c"}},
        {"a b c", " ", 2, {"a", "b", "c"}},
        {"", " ", 0, {""}},
        {"   ", " ", 0, {}},
        {" a b", " ", 1, {"a b"}},
        {" a b", " ", 0, {"a", "b"}},
        {"a  ,, b,", " ,", 0, {"a", "b"}},
        {"a,b;c", ",;", 0, {"a", "b", "c"}},
        {"a b", "", 0, {"a b"}},
        {"abc", " ", 0, {"abc"}},
        {"a\tb\nc", "\t\n ", 0, {"a", "b", "c"}},
        {"x=1=2", "=", 1, {"x", "1=2"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::split(c.text, c.delimiters, c.maxSplits), c.pieces)
            << '"' << c.text << "\" max " << c.maxSplits;
        // The appending form gives the same pieces after what was there.
        ruzo::Vector<std::string> out{"keep"};
        // This overload must not clear the vector, so "keep" stays in front.
        StringUtil::split(out, c.text, c.delimiters, c.maxSplits);
        Texts expected{"keep"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(Texts(out.begin(), out.end()), expected);
    }
}

TEST(StringUtilTest, TrimTable) {
    // Spaces, tabs and carriage returns are stripped, but a line feed is not and stops the
    // trimming: " \n a \n " loses just its outer spaces.
    const struct {
        const char* text;
        bool left, right;
        const char* result;
    } cases[] = {
        {"  a b \t\r", true, true, "a b"},
        {"  a ", true, false, "a "},
        {"  a ", false, true, "  a"},
        {"    ", false, true, ""},
        {"    ", true, false, ""},
        {"    ", true, true, ""},
        {"", true, true, ""},
        {"\na\n", true, true, "\na\n"},
        {" \n a \n ", true, true, "\n a \n"},
        {"\t\rx", true, true, "x"},
        {" x ", false, false, " x "},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        StringUtil::trim(text, c.left, c.right);
        EXPECT_EQ(text, c.result) << '"' << c.text << "\" " << c.left << c.right;
    }
}

TEST(StringUtilTest, CaseConversionChangesOnlyAsciiLetters) {
    std::string all;
    // Builds a string of the 255 non-zero byte values, so the bytes above 127 are covered too.
    for (int i = 1; i < 256; ++i) {
        all += static_cast<char>(i);
    }
    const std::string lower = StringUtil::toLowerCase(all);
    const std::string upper = StringUtil::toUpperCase(all);
    ASSERT_EQ(lower.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Compared as unsigned values, because plain char may be signed and would make the bytes
        // above 127 negative.
        const unsigned char c = static_cast<unsigned char>(all[i]);
        const unsigned char l = static_cast<unsigned char>(lower[i]);
        const unsigned char u = static_cast<unsigned char>(upper[i]);
        EXPECT_EQ(l, (c >= 'A' && c <= 'Z') ? c + 32 : c) << int(c);
        EXPECT_EQ(u, (c >= 'a' && c <= 'z') ? c - 32 : c) << int(c);
    }
    EXPECT_EQ(StringUtil::toLowerCase("MiXeD 123 \xC4"), "mixed 123 \xC4");
    EXPECT_EQ(StringUtil::toUpperCase("MiXeD 123 \xE4"), "MIXED 123 \xE4");
}

TEST(StringUtilTest, NumberTable) {
    // Reading stops at the first character that does not fit, and no digits give 0. The unsigned
    // readers take a negative number as a 32-bit int first and then wrap it: "-1" becomes
    // 4294967295, and "-99999999999" saturates to -2147483648, which becomes 2147483648. "0x10" is
    // 16 as a real, but the integer readers stop at the x. The size column needs a 64-bit size_t.
    const struct {
        const char* text;
        float real;
        int integer;
        unsigned int unsignedValue;
        std::size_t sizeValue;
    } cases[] = {
        {"12abc", 12.0f, 12, 12u, 12u},
        {"abc", 0.0f, 0, 0u, 0u},
        {"", 0.0f, 0, 0u, 0u},
        {"-1", -1.0f, -1, 4294967295u, 4294967295u},
        {"  42", 42.0f, 42, 42u, 42u},
        {"+7", 7.0f, 7, 7u, 7u},
        {"1.5", 1.5f, 1, 1u, 1u},
        {"-2.25e2", -225.0f, -2, 4294967294u, 4294967294u},
        {"2147483647", 2147483647.0f, 2147483647, 2147483647u, 2147483647u},
        // The unsigned readers read the whole unsigned range, then saturate.
        {"3000000000", 3000000000.0f, 2147483647, 3000000000u, 3000000000u},
        {"4294967295", 4294967295.0f, 2147483647, 4294967295u, 4294967295u},
        {" +4294967296", 4294967296.0f, 2147483647, 4294967295u, 4294967296u},
        {"99999999999", 99999999999.0f, 2147483647, 4294967295u, 99999999999u},
        {"18446744073709551615", 18446744073709551615.0f, 2147483647, 4294967295u, 18446744073709551615u},
        {"99999999999999999999", 99999999999999999999.0f, 2147483647, 4294967295u, 18446744073709551615u},
        {"-99999999999", -99999999999.0f, -2147483647 - 1, 2147483648u, 2147483648u},
        {"0x10", 16.0f, 0, 0u, 0u},
    };
    for (const auto& c : cases) {
        // Compared within a few float steps, since large inputs such as 2147483647 have no exact
        // float.
        EXPECT_FLOAT_EQ(StringUtil::toReal(c.text), c.real) << c.text;
        EXPECT_FLOAT_EQ(StringUtil::parseReal(c.text), c.real) << c.text;
        EXPECT_EQ(StringUtil::toInt32(c.text), c.integer) << c.text;
        EXPECT_EQ(StringUtil::parseInt(c.text), c.integer) << c.text;
        EXPECT_EQ(StringUtil::toUInt32(c.text), c.unsignedValue) << c.text;
        EXPECT_EQ(StringUtil::toSizeT(c.text), c.sizeValue) << c.text;
    }
}

// With a process locale whose decimal point is a comma, "1.5" still reads
// as one and a half. The locale is made for the test in a temporary folder.
TEST(StringUtilTest, NumbersIgnoreTheProcessLocale) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/ruzo_locale_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string source = std::string(dir) + "/comma.src";
    // The unnamed stream is destroyed at the end of the statement, so the source is complete on
    // disk before localedef reads it.
    std::ofstream(source) << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                             "grouping 3;3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i " + source + " -f ANSI_X3.4-1968 " + dir +
                                "/xx_XX >/dev/null 2>&1";
    // localedef exits with 1 for the categories the source leaves out; the
    // locale is usable when setlocale accepts it.
    (void)std::system(command.c_str());
    // Copied into a string because setenv may invalidate the pointer getenv returned. Unset and
    // empty look alike here, and both are restored as unset.
    const std::string oldLocpath = getenv("LOCPATH") ? getenv("LOCPATH") : "";
    setenv("LOCPATH", dir, 1);
    const char* set = std::setlocale(LC_NUMERIC, "xx_XX");
    if (set) {
        EXPECT_FLOAT_EQ(static_cast<float>(std::atof("1.5")), 1.0f); // the locale is really in effect
        EXPECT_FLOAT_EQ(StringUtil::toReal("1.5"), 1.5f);
        // The comma ends the number even while the locale calls it the decimal point.
        EXPECT_FLOAT_EQ(StringUtil::toReal("1,5"), 1.0f);
        // The locale groups thousands with a dot, so a reader that followed it could take this for
        // 1500.
        EXPECT_EQ(StringUtil::toInt32("1.500"), 1);
        // The locale belongs to the whole process, so it goes back to "C" before another test
        // parses or prints numbers.
        std::setlocale(LC_NUMERIC, "C");
    }
    if (oldLocpath.empty()) {
        unsetenv("LOCPATH");
    } else {
        setenv("LOCPATH", oldLocpath.c_str(), 1);
    }
    std::system(("rm -rf " + std::string(dir)).c_str());
    // The skip comes last because GTEST_SKIP returns at once; earlier, it would leave the folder
    // and LOCPATH behind.
    if (!set) {
        GTEST_SKIP() << "localedef could not build a test locale";
    }
}

TEST(StringUtilTest, ParseBoolTable) {
    for (const char* yes : {"yes", "Yes", "YES", "1", "true", "TRUE", "tRuE"}) {
        EXPECT_TRUE(StringUtil::parseBool(yes)) << yes;
    }
    // The whole text has to match one of the accepted words: blanks are not trimmed, prefixes do
    // not count, and "on" or "2" is false.
    for (const char* no : {"on", "2", "", "no", "false", "0", " true", "true ", "y", "yes!"}) {
        EXPECT_FALSE(StringUtil::parseBool(no)) << no;
    }
}

TEST(StringUtilTest, StartsAndEndsWithTable) {
    // The flag lower-cases the text but not the pattern, so a pattern with capitals cannot match
    // while it is set. An empty pattern never matches, not even empty text.
    const struct {
        const char* text;
        const char* pattern;
        bool lowerCase;
        bool starts, ends;
    } cases[] = {
        {"ABCdef", "abc", true, true, false},
        {"ABCdef", "abc", false, false, false},
        {"abcDEF", "def", true, false, true},
        {"abcDEF", "DEF", true, false, false}, // the pattern is not lower-cased
        {"abcDEF", "DEF", false, false, true},
        {"abc", "", true, false, false},
        {"", "", false, false, false},
        {"ab", "abc", true, false, false},
        {"abc", "abc", false, true, true},
        {"a.MESH", ".mesh", true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::startsWith(c.text, c.pattern, c.lowerCase), c.starts)
            << c.text << " " << c.pattern << " " << c.lowerCase;
        EXPECT_EQ(StringUtil::endsWith(c.text, c.pattern, c.lowerCase), c.ends)
            << c.text << " " << c.pattern << " " << c.lowerCase;
    }
}

TEST(StringMakersTest, VectorSkipsNullPointers) {
    const char* none = nullptr;
    // A null pointer adds no element, not even an empty string, so two strings remain of the three
    // values.
    ruzo::Vector<std::string> list = ruzo::MakeStringVector() << "graphicsOgre" << none << std::string("physicsOde");
    EXPECT_EQ(Texts(list.begin(), list.end()), (Texts{"graphicsOgre", "physicsOde"}));
    ruzo::Vector<std::string> empty = ruzo::MakeStringVector();
    EXPECT_TRUE(empty.empty());
    ruzo::MakeStringVector maker;
    maker << "a";
    ruzo::MakeStringVector copy(maker);
    // Adding to the copy must leave the first maker at one element.
    copy << "b";
    ruzo::Vector<std::string> fromMaker = maker;
    ruzo::Vector<std::string> fromCopy = copy;
    EXPECT_EQ(fromMaker.size(), 1u);
    EXPECT_EQ(fromCopy.size(), 2u);
}

TEST(StringMakersTest, PairVectorKeepsOrderAndDuplicates) {
    typedef std::pair<std::string, std::string> Pair;
    ruzo::Vector<Pair> pairs = ruzo::MakeStringPairVector() << std::make_pair("b", "1") << Pair("a", "2")
                                                            << std::make_pair("b", "3");
    EXPECT_EQ(std::vector<Pair>(pairs.begin(), pairs.end()),
              (std::vector<Pair>{{"b", "1"}, {"a", "2"}, {"b", "3"}}));
}

TEST(StringMakersTest, MapFirstPairForAKeyWins) {
    // Unlike ParamHolder::set, a repeated key keeps its first value: "second" is dropped.
    // Iteration goes by key, so "a" comes before "z" although it was added later.
    ruzo::AssocVector<std::string, std::string> map = ruzo::MakeStringMap()
                                                      << std::make_pair("z", "first") << std::make_pair("a", "x")
                                                      << std::make_pair("z", "second");
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, "a");
    EXPECT_EQ(map.find("z")->second, "first");
    ruzo::AssocVector<std::string, std::string> none = ruzo::MakeStringMap();
    EXPECT_TRUE(none.empty());
}

} // namespace
