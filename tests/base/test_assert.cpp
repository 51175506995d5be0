/*
 * Checks the text of assertion reports and what the program does after a failed assertion at each
 * level. The report tests fill a SmartAssertContext by hand and compare its streamed text. The
 * dispatch tests go through RUZO_ASSERT, with DialogAnswer installing a hook that records the
 * question and returns a chosen answer. Outcomes that end the process run in a child through
 * RUZO_IN_CHILD, which prints "went on" and exits with 0 if the assertion returns.
 */
#include "base/SmartAssert.h"
#include "base/native/Native.h"
#include "support/GroupingLocale.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sstream>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace {

using ruzo::base::AL_DEBUG;
using ruzo::base::AL_ERROR;
using ruzo::base::AL_FATAL;
using ruzo::base::AL_WARNING;
using ruzo::base::SmartAssertContext;

// The rule that opens and closes each report, 57 dashes long; the comparisons below are exact, so
// the length matters.
const std::string kDashes(57, '-');

std::string report(const SmartAssertContext& context) {
    std::ostringstream out;
    context.toStream(out);
    return out.str();
}

TEST(AssertReportTest, EachLevelWord) {
    const struct {
        ruzo::base::AssertionLevel level;
        const char* word;
    } cases[] = {{AL_WARNING, "WARNING"}, {AL_DEBUG, "DEBUG"}, {AL_ERROR, "ERROR"}, {AL_FATAL, "FATAL"}};
    // The level word is joined directly to "LEVEL", as in "WARNINGLEVEL", and a space stands
    // before the line break after "FAILED".
    for (const auto& c : cases) {
        SmartAssertContext context("x > 0");
        context.setFileContext("demo", 12);
        context.setLevel(c.level);
        EXPECT_EQ(report(context), kDashes + "\n" + c.word + "LEVEL ASSERTION FAILED \nExpression: x > 0\n"
                                       "File: demo (12)\n" + kDashes + "\n");
    }
}

// Messages come before the value pairs, and each pair has its own line that starts with a tab.
TEST(AssertReportTest, MessagesAndValuePairs) {
    SmartAssertContext context("x > 0");
    context.setFileContext("demo", 12);
    context.setLevel(AL_ERROR);
    context.addMessage("Error: bad x");
    context.addValuePair("x", "-1");
    EXPECT_EQ(report(context), kDashes + "\nERRORLEVEL ASSERTION FAILED \nExpression: x > 0\nFile: demo (12)\n"
                                         "Error: bad x\n\tx: -1\n" + kDashes + "\n");
}

// No level is set here, so the report also shows that a new context starts at debug level. The
// empty file name leaves two spaces before "(3)".
TEST(AssertReportTest, EmptyExpressionAndFileKeepEveryLine) {
    SmartAssertContext context("");
    context.setFileContext("", 3);
    EXPECT_EQ(report(context), kDashes + "\nDEBUGLEVEL ASSERTION FAILED \nExpression: \nFile:  (3)\n" + kDashes + "\n");
}

// A pair without a name is dropped, an empty value is replaced by a fixed text, and a repeated
// name keeps only its last value.
TEST(AssertReportTest, ValuePairRules) {
    SmartAssertContext context("c");
    context.addValuePair("", "ignored");
    context.addValuePair("empty", "");
    context.addValuePair("twice", "1");
    context.addValuePair("twice", "2");
    const std::string text = report(context);
    EXPECT_EQ(text.find("ignored"), std::string::npos);
    EXPECT_NE(text.find("\tempty: null [or couldn't be streamed]\n"), std::string::npos);
    EXPECT_NE(text.find("\ttwice: 2\n"), std::string::npos);
    EXPECT_EQ(text.find("\ttwice: 1\n"), std::string::npos);
}

// A copy would dispatch a second report when it goes.
static_assert(!std::is_copy_constructible<ruzo::base::SmartAssert>::value, "SmartAssert must not be copyable");
static_assert(!std::is_copy_assignable<ruzo::base::SmartAssert>::value, "SmartAssert must not be copyable");

// Only getMessage() runs the messages together; the report puts each on a line of its own.
TEST(AssertReportTest, GetMessageConcatenatesWithoutSeparator) {
    SmartAssertContext context("c");
    context.addMessage("a");
    context.addMessage("b");
    EXPECT_EQ(context.getMessage(), "ab");
    EXPECT_EQ(context.getLevel(), AL_DEBUG);
}

// The dialog hook stands in for the terminal; it records what was asked.
struct DialogAnswer {
    explicit DialogAnswer(int answer) {
        // The hook holds a pointer to this object, so the object must stay in place until its
        // destructor removes the hook. That destructor clears whatever hook is set, so two of
        // these must not overlap.
        ruzo::native::detail::setAssertDialogHook([this, answer](const std::string& text) {
            asked.push_back(text);
            return answer;
        });
    }
    ~DialogAnswer() { ruzo::native::detail::setAssertDialogHook(nullptr); }
    std::vector<std::string> asked;
};

TEST(AssertDispatchTest, WarningPrintsAndContinuesWithoutAsking) {
    DialogAnswer dialog(1);
    int x = -1;
    testing::internal::CaptureStdout();
    // This must stay directly above the assertion: even a comment line between the two would make
    // the expected line number wrong.
    const int line = __LINE__ + 1;
    RUZO_ASSERT(x > 0, x).warning("odd x");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(dialog.asked.empty());
    // A dispatched report starts with an extra line break that toStream() alone does not write.
    // The pair's name is the argument's source text, x.
    EXPECT_EQ(out, "\n" + kDashes + "\nWARNINGLEVEL ASSERTION FAILED \nExpression: x > 0\nFile: " __FILE__ " (" +
                       std::to_string(line) + ")\nWarning: odd x\n\tx: -1\n" + kDashes + "\n");
}

TEST(AssertReportTest, LineAndValuesIgnoreTheGlobalLocale) {
    // A new string stream takes on the global locale, so this object has to exist before any
    // report is streamed. The numbers must still come out plain, as 23456, 1234567 and 0.5.
    ruzo::test::GroupingLocale grouping;
    SmartAssertContext context("x > 0");
    context.setFileContext("g", 23456);
    EXPECT_EQ(report(context), kDashes + "\nDEBUGLEVEL ASSERTION FAILED \nExpression: x > 0\nFile: g (23456)\n" +
                                   kDashes + "\n");
    DialogAnswer dialog(1);
    const int big = 1234567;
    const double half = 0.5;
    testing::internal::CaptureStdout();
    RUZO_ASSERT(big < 0, big, half).warning("big");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\tbig: 1234567\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\thalf: 0.5\n"), std::string::npos) << out;
}

TEST(AssertDispatchTest, PassingConditionDoesNothing) {
    DialogAnswer dialog(1);
    testing::internal::CaptureStdout();
    // The chained call is still written on a passing condition, but it must neither print nor ask.
    RUZO_ASSERT(1 + 1 == 2).error("never");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(dialog.asked.empty());
}

TEST(AssertDispatchTest, ConditionEvaluatedOnce) {
    DialogAnswer dialog(8);
    int calls = 0;
    testing::internal::CaptureStdout();
    // The increment makes calls 1, so the comparison fails and the whole failure path runs.
    // Evaluating the condition again for the report would leave 2.
    RUZO_ASSERT(++calls == 0);
    // The text is not needed, but the capture has to be ended before another test can start one.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(calls, 1);
}

// Each of these answers lets a debug assertion return, so the checks after it are reached.
TEST(AssertDispatchTest, DebugAnswersThatGoOn) {
    for (int answer : {8, 12, 6}) {
        DialogAnswer dialog(answer);
        testing::internal::CaptureStdout();
        // The chain builds one report: both messages are collected before the single question is
        // asked.
        RUZO_ASSERT(false).msg("first").debug("second");
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(dialog.asked.size(), 1u) << answer;
        // The dialog text joins the messages without a separator, giving "firstDebug: second",
        // while the printed report checked below keeps them on separate lines.
        EXPECT_NE(dialog.asked[0].find("An ASSERT() failed under the following circumstances:\n\n"
                                       "Message:\tMessage: firstDebug: second\nCondition:\tfalse\nFile:\t\t"),
                  std::string::npos);
        EXPECT_NE(out.find("Message: first\nDebug: second\n"), std::string::npos);
    }
}

// With no chained call the assertion still fires, at debug level, and the dialog keeps its message
// line with nothing after the tab.
TEST(AssertDispatchTest, BareAssertionAsksWithEmptyMessage) {
    DialogAnswer dialog(8);
    testing::internal::CaptureStdout();
    RUZO_ASSERT(0 > 1);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_NE(dialog.asked[0].find("Message:\t\nCondition:\t0 > 1\n"), std::string::npos);
    EXPECT_NE(out.find("DEBUGLEVEL ASSERTION FAILED \nExpression: 0 > 1\n"), std::string::npos);
}

TEST(AssertDispatchTest, CapturesManyValues) {
    DialogAnswer dialog(8);
    int a = 1, b = 2, c = 3;
    testing::internal::CaptureStdout();
    RUZO_ASSERT(a > b, a, b, c, a + b).debug("m");
    const std::string out = testing::internal::GetCapturedStdout();
    // An expression is captured under its own source text, so a + b appears as a name with the
    // value 3.
    for (const char* pair : {"\ta: 1\n", "\tb: 2\n", "\tc: 3\n", "\ta + b: 3\n"}) {
        EXPECT_NE(out.find(pair), std::string::npos) << pair;
    }
}

// Runs an assertion in a death test with standard output on standard error
// (where the death test can see it) and no terminal on standard input.
#define RUZO_IN_CHILD(statement)                       \
    do {                                               \
        dup2(2, 1);                                    \
        std::freopen("/dev/null", "r", stdin);         \
        statement;                                     \
        std::fprintf(stderr, "went on\n");             \
        std::_Exit(0);                                 \
    } while (0)

using AssertDeathTest = ::testing::Test;

// No hook is set, so the null device on standard input decides the outcome: exit code 1. Had the
// assertion returned, the child would have ended with 0.
TEST_F(AssertDeathTest, DebugWithoutTerminalExitsWithCodeOneAfterPrinting) {
    EXPECT_EXIT(RUZO_IN_CHILD(RUZO_ASSERT(false).debug("d")), ::testing::ExitedWithCode(1),
                "DEBUGLEVEL ASSERTION FAILED");
}

// Answer 2 ends the child by SIGABRT, and the report must have been printed before that.
TEST_F(AssertDeathTest, DebugAbortAnswerAborts) {
    EXPECT_EXIT(RUZO_IN_CHILD({
                    DialogAnswer dialog(2);
                    RUZO_ASSERT(false).debug("d");
                }),
                ::testing::KilledBySignal(SIGABRT), "DEBUGLEVEL ASSERTION FAILED");
}

// These are the answers that let a debug assertion go on; at error and fatal level they must not.
TEST_F(AssertDeathTest, ErrorAndFatalAbortWhateverTheAnswer) {
    for (int answer : {8, 12, 6}) {
        EXPECT_EXIT(RUZO_IN_CHILD({
                        DialogAnswer dialog(answer);
                        RUZO_ASSERT(false).error("e");
                    }),
                    ::testing::KilledBySignal(SIGABRT), "ERRORLEVEL ASSERTION FAILED");
        EXPECT_EXIT(RUZO_IN_CHILD({
                        DialogAnswer dialog(answer);
                        RUZO_ASSERT(false).fatal("f");
                    }),
                    ::testing::KilledBySignal(SIGABRT), "FATALLEVEL ASSERTION FAILED");
    }
}

// Answer 1 is a normal exit even at error level, with code 1 and no abort signal.
TEST_F(AssertDeathTest, ExitAnswerEndsWithCodeOne) {
    EXPECT_EXIT(RUZO_IN_CHILD({
                    DialogAnswer dialog(1);
                    RUZO_ASSERT(false).error("e");
                }),
                ::testing::ExitedWithCode(1), "ERRORLEVEL");
}

// There is no hook here either, so a warning that asked would end the child with code 1 as the
// debug case does. Code 0 and "went on" show that it returned.
TEST_F(AssertDeathTest, WarningGoesOnInAChildToo) {
    EXPECT_EXIT(RUZO_IN_CHILD(RUZO_ASSERT(false).warning("w")), ::testing::ExitedWithCode(0), "went on");
}

} // namespace
