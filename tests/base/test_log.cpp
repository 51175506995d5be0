/*
 * Follows log records from the free functions through the one shared log to its console appender
 * and to the listeners connected after it. Console text is captured and compared, while the
 * listeners copy what they receive into storage that a test lends them through global pointers.
 * The two death tests need a process in which the log has not been used yet: one logs after the
 * log's destruction at exit, the other looks at the colours written to a pseudo-terminal.
 */
#include "base/Log.h"
#include "base/ToString.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

using ruzo::base::Log;

// Holds its own copy of a message's fields, so it can be compared after the listener call has
// ended.
struct Record {
    std::string message;
    Log::Severity severity;
    std::string source;
    std::string location;
};

TEST(LogTest, ConsoleLinesOfTheFreeFunctions) {
    // A source is printed as a prefix with a colon, and an empty source drops both. log() supplies
    // "ruzo" as the source, and an empty message still gives a line. Severity and location never
    // appear in the text.
    const struct {
        void (*call)();
        const char* line;
    } cases[] = {
        {[] { ruzo::base::log("M"); }, "ruzo: M\n"},
        {[] { ruzo::base::log_information("hello", "", "loc"); }, "hello\n"},
        {[] { ruzo::base::log_information("info", "ruzo", RUZO_LOG_LOCATION); }, "ruzo: info\n"},
        {[] { ruzo::base::log_warning("careful", "net", "x"); }, "net: careful\n"},
        {[] { ruzo::base::log_error("broken", "gui", "y"); }, "gui: broken\n"},
        {[] { ruzo::base::log(""); }, "ruzo: \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        c.call();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
}

// The log lives for the whole test program and its listeners cannot be
// disconnected, so the listeners below write only while a test points them
// at its own storage.
std::vector<Record>* gRecords = nullptr;
// Filled by two listeners, so it shows which of them ran first for each record.
std::vector<std::string>* gOrder = nullptr;

TEST(LogTest, ListenersGetRecordsAfterTheConsoleInConnectionOrder) {
    std::vector<Record> records;
    std::vector<std::string> order;
    Log::instance().onLog([](const Log::Message& m) {
        if (gRecords) {
            gRecords->push_back(Record{m.message, m.severity, m.source, m.location});
        }
    });
    Log::instance().onLog([](const Log::Message& m) {
        if (gOrder) {
            gOrder->push_back("second:" + m.message);
            // Writing to standard output as well lets the captured text show where this listener
            // runs relative to the console appender.
            std::cout << "second listener\n";
        }
    });
    Log::instance().onLog([](const Log::Message& m) {
        if (gOrder) {
            gOrder->push_back("third:" + m.message);
        }
    });
    gRecords = &records;
    gOrder = &order;

    testing::internal::CaptureStdout();
    ruzo::base::log_information("a", "ruzo", "File: x.cpp@1");
    ruzo::base::log_warning("b", "src", "File: y.cpp@2");
    ruzo::base::log_error("c", "", "");
    ruzo::base::log("d");
    const std::string out = testing::internal::GetCapturedStdout();
    // Both pointers are cleared before the local vectors die, because the listeners remain
    // connected.
    gRecords = nullptr;
    gOrder = nullptr;

    // The console appender comes first, then the later listeners.
    EXPECT_EQ(out, "ruzo: a\nsecond listener\nsrc: b\nsecond listener\nc\nsecond listener\nruzo: d\nsecond listener\n");
    EXPECT_EQ(order, (std::vector<std::string>{"second:a", "third:a", "second:b", "third:b", "second:c",
                                               "third:c", "second:d", "third:d"}));
    ASSERT_EQ(records.size(), 4u);
    // log() takes just a message: its record has information severity, source "ruzo" and an empty
    // location.
    const Record expected[] = {{"a", Log::LS_INFORMATION, "ruzo", "File: x.cpp@1"},
                               {"b", Log::LS_WARNING, "src", "File: y.cpp@2"},
                               {"c", Log::LS_ERROR, "", ""},
                               {"d", Log::LS_INFORMATION, "ruzo", ""}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].message, expected[i].message);
        EXPECT_EQ(records[i].severity, expected[i].severity);
        EXPECT_EQ(records[i].source, expected[i].source);
        EXPECT_EQ(records[i].location, expected[i].location);
    }
}

TEST(LogTest, SeveritiesKeepTheirValues) {
    EXPECT_EQ(Log::LS_INFORMATION, 0);
    EXPECT_EQ(Log::LS_WARNING, 1);
    EXPECT_EQ(Log::LS_ERROR, 2);
    // Two calls must return the same object, or listeners would be attached to a log that others
    // do not use.
    EXPECT_EQ(&Log::instance(), &Log::instance());
}

// Counts listener calls in a plain global, which remains usable in exit handlers after the log has
// been destroyed.
int gListenerCalls = 0;

TEST(LogDeathTest, LogUsedAfterExitIsCreatedAgainWithItsConsoleAppender) {
    // The threadsafe style runs the child as a fresh copy of the program, so the log does not
    // exist yet when the exit handler is registered. A forked child would inherit the log from
    // earlier tests and reverse the order.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern is matched against standard error, hence the dup2 that sends the console lines
    // there. Exit handlers and static destructors run in reverse order of registration. The new
    // log has its console appender but not the listener, so the count stays at 1, from "before
    // exit" alone.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            // Registered before the log exists, so it runs after the log's
            // exit-time destruction.
            std::atexit([] {
                ruzo::base::log("after exit");
                ruzo::base::log_error("still there", "late", "");
                std::cout << "listener calls " << gListenerCalls << std::endl;
            });
            Log::instance().onLog([](const Log::Message&) { ++gListenerCalls; });
            ruzo::base::log("before exit");
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "ruzo: before exit\nruzo: after exit\nlate: still there\nlistener calls 1\n$");
}

// On a terminal the console lines are coloured by severity, the line feed
// in the default colour. Standard output becomes a pseudo-terminal in a
// fresh copy of the program, before anything decides whether it is one.
TEST(LogDeathTest, ConsoleColoursBySeverityOnATerminal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child writes three lines to the slave side and reads them back from the master. Green
    // (32), yellow (33) and red (31) stand for information, warning and error, and the reset comes
    // before each line feed. The pattern allows \r because a terminal may turn a line feed into a
    // carriage return and line feed.
    EXPECT_EXIT(
        {
            int master = -1;
            int slave = -1;
            if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
                std::exit(2);
            }
            std::cout.flush();
            dup2(slave, STDOUT_FILENO);
            ruzo::base::log("M");
            ruzo::base::log_warning("w", "", "");
            ruzo::base::log_error("e", "src", "");
            std::cout.flush();
            std::string text;
            int lines = 0;
            char buffer[512];
            while (lines < 3) {
                // One read may return part of a line or several lines, so the loop counts line
                // feeds and stops at three, or when a read gives nothing.
                const ssize_t n = read(master, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                for (ssize_t i = 0; i < n; ++i) {
                    lines += buffer[i] == '\n';
                    // The escape byte is spelled out as <ESC> so that the pattern can match it as
                    // ordinary text.
                    text += buffer[i] == '\033' ? std::string("<ESC>") : std::string(1, buffer[i]);
                }
            }
            std::cerr << "[" << text << "]" << std::endl;
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "\\[<ESC>\\[1;32mruzo: M<ESC>\\[0m\r?\n<ESC>\\[1;33mw<ESC>\\[0m\r?\n<ESC>\\[1;31msrc: e<ESC>\\[0m\r?\n\\]");
}

} // namespace
