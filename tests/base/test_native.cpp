/*
 * Exercises the platform layer's free functions: clock, application directory, library loading,
 * critical sections, console output and assertion dialog. The program runs in two modes: normally
 * it is a Google Test runner, but with --print-application-dir it prints one path and exits. The
 * long-path test relies on the second mode, starting a copy of this executable through the shell.
 * Tests that provoke failed assertions install a process-wide hook that answers in place of the
 * dialog, and set it back to null before they end.
 */
#include "base/Exception.h"
#include "base/native/Native.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <chrono>
#include <climits>
#include <string>
#include <thread>

namespace {

using namespace ruzo::native;

TEST(NativeClockTest, StartsNearZeroAndNeverGoesBack) {
    const float first = getTime();
    EXPECT_GE(first, 0.0f);
    EXPECT_LT(first, 60.0f);
    float last = first;
    for (int i = 0; i < 100000; ++i) {
        const float now = getTime();
        // Equal readings are allowed, since two close calls can round to the same float. ASSERT
        // ends the test at the first step back instead of reporting up to 100000 of them.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(NativeClockTest, MeasuresSleeps) {
    const float before = getTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const float elapsed = getTime() - before;
    // The lower bound leaves 5 ms for rounding; the upper one is wide because a busy machine may
    // wake the thread late.
    EXPECT_GE(elapsed, 0.045f);
    EXPECT_LT(elapsed, 5.0f);
}

TEST(NativeClockTest, KeepsFrameResolutionAfterDaysOfUptime) {
    // A frame of 1/60 s, read after 0 s, 1 day and 30 days of uptime: a
    // clock that rounded the absolute time to float first would read 0 or a
    // multiple of 1/8 s here.
    const long long frameNs = 16666667;
    for (long long uptimeNs : {0LL, 86400LL * 1000000000LL, 30LL * 86400LL * 1000000000LL}) {
        const long long start = uptimeNs;
        // The subtraction has to happen in integer nanoseconds, with only the difference turned
        // into float: 16666667 ns is 0.0166667 s whatever the start.
        EXPECT_NEAR(detail::secondsBetween(start, start + frameNs), 1.0f / 60.0f, 1e-7f) << uptimeNs;
        // Starts five seconds earlier, so for zero uptime the start is negative. The tolerance is
        // wider because floats near 5 lie further apart than floats near 1/60.
        EXPECT_NEAR(detail::secondsBetween(start - 5000000000LL, start + frameNs), 5.0f + 1.0f / 60.0f, 1e-5f);
    }
}

TEST(NativeApplicationDirTest, IsTheExecutablesFolder) {
    const char* first = getApplicationDir();
    EXPECT_STREQ(first, RUZO_TEST_EXE_DIR);
    // Compares addresses, not text: repeated calls must hand back the same buffer.
    EXPECT_EQ(first, getApplicationDir());
    const std::string dir = first;
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
}

TEST(NativeApplicationDirTest, LongPathIsNotCut) {
    // A copy of this program in a folder whose path is far longer than 260
    // characters prints its application directory.
    std::string dir = testing::TempDir() + "ruzo_long_path";
    // Results are ignored because the folders may remain from an earlier run; a real failure shows
    // when the copy is started.
    mkdir(dir.c_str(), 0700);
    for (int i = 0; i < 12; ++i) {
        dir += "/a_rather_long_folder_name_number_" + std::to_string(i);
        mkdir(dir.c_str(), 0700);
    }
    // Ten levels add 35 characters each and two add 36, so the path grows by 422 whatever the
    // temporary folder is.
    ASSERT_GT(dir.size(), 400u);
    const std::string copy = dir + "/test_base_native";
    {
        // The inner scope closes the copy before it is started, because Linux refuses to execute a
        // file that is still open for writing.
        std::ifstream in("/proc/self/exe", std::ios::binary);
        std::ofstream out(copy, std::ios::binary);
        out << in.rdbuf();
    }
    // A file made by a stream has no execute permission.
    chmod(copy.c_str(), 0700);
    const std::string output = dir + "/out.txt";
    // The output goes to a file because std::system hands back just the exit status. The quotes
    // keep a space in the path from splitting the command.
    const std::string command = "'" + copy + "' --print-application-dir > '" + output + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream result(output);
    std::string printed;
    std::getline(result, printed);
    EXPECT_EQ(printed, dir);
    std::remove(copy.c_str());
    std::remove(output.c_str());
}

TEST(NativeLibraryTest, MissingLibraryThrowsTheExactText) {
    // A bare name, an absolute path and a complete file name: the message must quote each as it
    // was passed, not as a resolved file name.
    for (const char* name : {"noSuchPlugin", "/nowhere/libx.so", "libnothing.so"}) {
        try {
            library_Load(name);
            FAIL() << name;
        } catch (ruzo::Exception& e) {
            EXPECT_EQ(e.getMessage(), std::string("Couldn't load library ") + name + ".");
            EXPECT_EQ(e.getSource(), "");
            EXPECT_FALSE(e.getFile().empty());
            EXPECT_GT(e.getLine(), 0);
        }
    }
}

TEST(NativeLibraryTest, LoadsByPathAndByBareNameNextToLibbase) {
    // The test libraries are built next to libbase.so.
    for (const char* name : {RUZO_TEST_LIB, "ruzo_test_lib"}) {
        void* lib = library_Load(name);
        ASSERT_NE(lib, nullptr) << name;
        auto own = reinterpret_cast<int (*)()>(library_GetSymbol(lib, "ruzo_test_own"));
        ASSERT_NE(own, nullptr);
        // The library adds 1 to the 7 its dependency returns, so 8 also shows that the dependency
        // was loaded and bound.
        EXPECT_EQ(own(), 8);
        // For a variable the lookup gives its address, so the value is read through the pointer.
        auto* data = static_cast<int*>(library_GetSymbol(lib, "ruzo_test_data"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(*data, 42);
        library_Free(lib);
    }
}

TEST(NativeLibraryTest, MissingAndDependencyOnlySymbolsAreNotFound) {
    void* lib = library_Load(RUZO_TEST_LIB);
    EXPECT_EQ(library_GetSymbol(lib, "no_such_symbol"), nullptr);
    // dlsym on a handle also searches the library's dependencies, so a bare lookup would find this
    // symbol; the wrapper has to turn such a hit into null.
    EXPECT_EQ(library_GetSymbol(lib, "ruzo_test_dep_only"), nullptr);
    // A libc symbol is not the library's own either.
    EXPECT_EQ(library_GetSymbol(lib, "printf"), nullptr);
    library_Free(lib);
}

TEST(NativeLibraryTest, NullArgumentsAssertAndGiveNull) {
    // 8 lets the caller carry on with the assertion's flag left clear, as the table in
    // EndValuesMapToResultsAndFlag shows.
    ruzo::native::detail::setAssertDialogHook([](const std::string&) { return 8; });
    testing::internal::CaptureStdout();
    EXPECT_EQ(library_Load(nullptr), nullptr);
    EXPECT_EQ(library_GetSymbol(nullptr, "x"), nullptr);
    void* lib = library_Load(RUZO_TEST_LIB);
    EXPECT_EQ(library_GetSymbol(lib, nullptr), nullptr);
    library_Free(nullptr);
    library_Free(lib);
    const std::string out = testing::internal::GetCapturedStdout();
    ruzo::native::detail::setAssertDialogHook(nullptr);
    // Each report names the argument that was null, then its message.
    for (const auto& report : {std::make_pair("filename", "Invalid filename."),
                               std::make_pair("library", "Invalid library handle."),
                               std::make_pair("function", "Invalid library function.")}) {
        // Finds the first report for this argument, then the end of its File line; the Debug line
        // must follow directly. A null library handle is passed more than once, and the first
        // matching report is enough.
        const std::string::size_type at = out.find(std::string("Expression: ") + report.first + "\nFile: ");
        ASSERT_NE(at, std::string::npos) << report.first << " in\n" << out;
        const std::string::size_type line = out.find('\n', out.find("\nFile: ", at) + 1);
        EXPECT_EQ(out.compare(line + 1, std::string("Debug: ").size() + std::string(report.second).size(),
                              std::string("Debug: ") + report.second),
                  0)
            << report.first << " in\n" << out;
    }
}

TEST(NativeCriticalSectionTest, NestedEnterByOneThread) {
    void* cs = criticalSection_Create();
    criticalSection_Enter(cs);
    criticalSection_Enter(cs);
    criticalSection_Leave(cs);
    criticalSection_Leave(cs);
    bool entered = false;
    // The check needs a second thread: the owner could enter again even with a level still held,
    // which would prove nothing.
    std::thread other([&] {
        criticalSection_Enter(cs);
        entered = true;
        criticalSection_Leave(cs);
    });
    other.join();
    EXPECT_TRUE(entered);
    criticalSection_Delete(cs);
}

TEST(NativeConsoleTest, LineFormats) {
    // An empty source drops the colon as well, while an empty message keeps the prefix. The
    // severity leaves no trace in the line.
    const struct {
        const char* message;
        DebugLog::Severity severity;
        const char* source;
        const char* line;
    } cases[] = {
        {"M", DebugLog::DL_INFORMATION, "S", "S: M\n"},
        {"M", DebugLog::DL_WARNING, "", "M\n"},
        {"", DebugLog::DL_ERROR, "ruzo", "ruzo: \n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        debug_Log(c.message, c.severity, c.source);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    testing::internal::CaptureStdout();
    debug_Print("no line feed");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "no line feed");
}

TEST(NativeDialogTest, EndValuesMapToResultsAndFlag) {
    // Of these values, 2 and 6 give false, 8 and 12 give true, and the larger of each pair also
    // sets the flag.
    const struct {
        int endValue;
        bool result;
        bool flagSet;
    } cases[] = {{2, false, false}, {6, false, true}, {8, true, false}, {12, true, true}};
    for (const auto& c : cases) {
        ruzo::native::detail::setAssertDialogHook([&](const std::string&) { return c.endValue; });
        bool flag = false;
        EXPECT_EQ(debug_AssertFailed("m", "c", "f", 1, flag), c.result) << c.endValue;
        EXPECT_EQ(flag, c.flagSet) << c.endValue;
    }
    // The flag is never cleared.
    bool flag = true;
    ruzo::native::detail::setAssertDialogHook([](const std::string&) { return 2; });
    debug_AssertFailed("m", "c", "f", 1, flag);
    EXPECT_TRUE(flag);
    ruzo::native::detail::setAssertDialogHook(nullptr);
}

TEST(NativeDialogTest, DialogText) {
    std::string asked;
    ruzo::native::detail::setAssertDialogHook([&](const std::string& text) {
        asked = text;
        return 8;
    });
    bool flag = false;
    debug_AssertFailed("msg", "cond", "file.cpp", 77, flag);
    // The hook holds a reference to the local string, so it must be gone before the test returns.
    ruzo::native::detail::setAssertDialogHook(nullptr);
    EXPECT_EQ(asked, "An ASSERT() failed under the following circumstances:\n\nMessage:\tmsg\nCondition:\tcond\n"
                     "File:\t\tfile.cpp\nLine:\t\t77");
}

} // namespace

int main(int argc, char** argv) {
    // Handled before Google Test starts, so that the path is the first line of output, which is
    // the line LongPathIsNotCut reads back.
    if (argc == 2 && std::string(argv[1]) == "--print-application-dir") {
        std::printf("%s\n", ruzo::native::getApplicationDir());
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
