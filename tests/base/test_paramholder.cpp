/*
 * Checks a name-to-std::any store: lookups of absent names, replacement, key order, copying and
 * the refusal of an empty name. Reading a value back takes the exact stored type, so the casts
 * check the type as well as the value.
 */
#include "base/ParamHolder.h"
#include "base/native/Native.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

using ruzo::ParamHolder;

TEST(ParamHolderTest, MissingNamesGiveFalseAndAreNeverAdded) {
    ParamHolder params;
    const std::any& missing = params.get("nothing");
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing.type(), typeid(bool));
    EXPECT_FALSE(std::any_cast<bool>(missing));
    // The fallback is a real bool, not an empty any, so casting it to another type throws.
    EXPECT_THROW(std::any_cast<int>(missing), std::bad_any_cast);
    // Unlike std::map, operator[] must not insert the name it fails to find; the two checks below
    // would show it.
    EXPECT_FALSE(std::any_cast<bool>(params["nothing"]));
    EXPECT_FALSE(params.has("nothing"));
    EXPECT_TRUE(params.getKeys().empty());
}

TEST(ParamHolderTest, SetReplacesAndKeysStayAscendingAndUnique) {
    ParamHolder params;
    EXPECT_TRUE(params.set("speed", 1.5f));
    EXPECT_TRUE(params.set("name", std::string("car")));
    // Replaces a float with an int. The cast to int further down would throw if the old value had
    // stayed.
    EXPECT_TRUE(params.set("speed", 3));
    EXPECT_TRUE(params.set("alpha", true));
    EXPECT_EQ(params.getKeys(), (std::vector<std::string>{"alpha", "name", "speed"}));
    EXPECT_EQ(std::any_cast<int>(params.get("speed")), 3);
    EXPECT_EQ(std::any_cast<std::string>(params["name"]), "car");
    EXPECT_TRUE(params.has("alpha"));

    // Copies are independent.
    ParamHolder copy(params);
    copy.set("name", std::string("jet"));
    EXPECT_EQ(std::any_cast<std::string>(params.get("name")), "car");
    ParamHolder assigned;
    assigned = copy;
    EXPECT_EQ(std::any_cast<std::string>(assigned.get("name")), "jet");
    EXPECT_EQ(assigned.getKeys().size(), 3u);
}

TEST(ParamHolderTest, EmptyNameFailsTheAssertionAndStoresNothing) {
    std::vector<std::string> asked;
    ruzo::native::detail::setAssertDialogHook([&asked](const std::string& text) {
        asked.push_back(text);
        return 8; // continue
    });
    ParamHolder params;
    params.set("kept", 1);
    testing::internal::CaptureStdout();
    const bool stored = params.set("", 2);
    const std::string report = testing::internal::GetCapturedStdout();
    // The hook refers to a local vector, so it is removed before the checks, where a failing
    // ASSERT could leave the test early.
    ruzo::native::detail::setAssertDialogHook(nullptr);

    EXPECT_FALSE(stored);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("!id.empty()"), std::string::npos);
    EXPECT_NE(report.find("Expression: !id.empty()"), std::string::npos);
    EXPECT_EQ(params.getKeys(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(params.has(""));
}

} // namespace
