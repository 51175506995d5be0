/*
 * Pins down the text that the exception class builds for what(), byte for byte, and how long that
 * text lives. A table of constructor arguments and expected reports covers the format; separate
 * cases cover repeated calls, copying, assignment, the getters, the throwing macro and catching
 * through std::exception.
 */
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row of the report table; name appears only in the failure message.
struct ReportCase {
    const char* name;
    ruzo::Exception exception;
    const char* report;
};


// The FILE line appears when the file name is not empty. The LINE line needs a file name and a
// number of 0 or more, so 0 is printed, while -1, -5 and a line given without a file are dropped.
// SOURCE and REASON stay even when empty.
std::vector<ReportCase> reportCases() {
    return {
        {"default", ruzo::Exception(), "RUZO EXCEPTION\nSOURCE: \nREASON: \n"},
        {"message only", ruzo::Exception("M"), "RUZO EXCEPTION\nSOURCE: \nREASON: M\n"},
        {"message and source", ruzo::Exception("M", "S"), "RUZO EXCEPTION\nSOURCE: S\nREASON: M\n"},
        {"file and line", ruzo::Exception("M", "", "F", 42),
         "RUZO EXCEPTION\nFILE: F\nLINE: 42\nSOURCE: \nREASON: M\n"},
        {"file, line -1", ruzo::Exception("M", "", "F", -1), "RUZO EXCEPTION\nFILE: F\nSOURCE: \nREASON: M\n"},
        {"file, line -5", ruzo::Exception("M", "", "F", -5), "RUZO EXCEPTION\nFILE: F\nSOURCE: \nREASON: M\n"},
        {"no file, line 7", ruzo::Exception("M", "", "", 7), "RUZO EXCEPTION\nSOURCE: \nREASON: M\n"},
        {"line 0", ruzo::Exception("M", "S", "F", 0), "RUZO EXCEPTION\nFILE: F\nLINE: 0\nSOURCE: S\nREASON: M\n"},
        {"line feeds kept", ruzo::Exception("a\nb", "", "F", 1),
         "RUZO EXCEPTION\nFILE: F\nLINE: 1\nSOURCE: \nREASON: a\nb\n"},
    };
}

TEST(ExceptionTest, ReportsByteForByte) {
    for (const ReportCase& c : reportCases()) {
        EXPECT_STREQ(c.exception.what(), c.report) << c.name;
    }
}

TEST(ExceptionTest, WhatIsBuiltOnceAndThePointerStaysValid) {
    ruzo::Exception e("M", "", "F", 3);
    const char* first = e.what();
    const std::string copy = first;
    const char* second = e.what();
    // Compares the pointers, not the text: a second call must not rebuild the report, or a
    // caller's earlier pointer would dangle.
    EXPECT_EQ(first, second);
    EXPECT_EQ(copy, first);
}

TEST(ExceptionTest, CopyBuildsItsOwnEqualReport) {
    ruzo::Exception original("M", "S", "F", 9);
    const char* built = original.what();
    ruzo::Exception copy(original);
    // The copy needs storage of its own, since a pointer shared with the original would die with
    // it.
    EXPECT_NE(copy.what(), built);
    EXPECT_STREQ(copy.what(), built);
}

TEST(ExceptionTest, AssignmentRebuildsTheReport) {
    ruzo::Exception target("old", "", "F", 1);
    // Calling what() here makes the old report exist before the assignment, so a stale one would
    // show up below.
    EXPECT_NE(std::string(target.what()).find("old"), std::string::npos);
    target = ruzo::Exception("new", "src", "G", 2);
    EXPECT_STREQ(target.what(), "RUZO EXCEPTION\nFILE: G\nLINE: 2\nSOURCE: src\nREASON: new\n");
}

TEST(ExceptionTest, Getters) {
    ruzo::Exception one("M");
    EXPECT_EQ(one.getLine(), -1);
    EXPECT_EQ(one.getFile(), "");
    EXPECT_EQ(one.getSource(), "");
    EXPECT_EQ(one.getMessage(), "M");
    ruzo::Exception four("M", "S", "F", 5);
    EXPECT_EQ(four.getLine(), 5);
    EXPECT_EQ(four.getFile(), "F");
    EXPECT_EQ(four.getSource(), "S");
}

TEST(ExceptionTest, ThrowMacroAttachesTheLocation) {
    try {
        const int line = __LINE__ + 1;
        RUZO_EXCEPT("boom");
        FAIL() << line;
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "boom");
        EXPECT_EQ(e.getSource(), "");
        // Searches for the bare name because __FILE__ may carry a directory in front of it.
        EXPECT_NE(e.getFile().find("test_exception.cpp"), std::string::npos);
        EXPECT_GT(e.getLine(), 0);
    }
}

TEST(ExceptionTest, CaughtAsStdException) {
    try {
        throw ruzo::Exception("std", "", "F", 1);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "RUZO EXCEPTION\nFILE: F\nLINE: 1\nSOURCE: \nREASON: std\n");
    }
}

} // namespace
