// raf_minimal's application run by the raf module with the test scripting
// plug-in "scriptingLua" (creator "lua") beside the test program.
#include "samples/raf_minimal/RafMinimal.h"

#include "samples/common/Journal.h"
#include "support/AssertRecorder.h"

#include <gtest/gtest.h>

namespace {

typedef std::vector<std::string> Lines;

/// The journal without the plug-in's load note (there only the first time).
Lines journalOfTheRun() {
    Lines lines;
    for (const std::string& line : ruzo::test::exapp::journal()) {
        if (line.compare(0, 5, "load ") != 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

class RafMinimalApp : public testing::Test {
protected:
    void SetUp() override { ruzo::test::exapp::reset(); }
    void TearDown() override { ruzo::test::exapp::reset(); }
};

TEST_F(RafMinimalApp, RunsTheScriptLineOnceAndDeletesTheMachineBeforeReturning) {
    raf_minimal::TheApp app;
    EXPECT_TRUE(ruzo::raf::runApplication(app));
    EXPECT_EQ((Lines{"create scripting", "machine", "execute print('Hello from script!')", "release machine",
                     "release scripting"}),
              journalOfTheRun());
}

TEST_F(RafMinimalApp, WithoutAMachineAssertsExecutesNothingAndFails) {
    ruzo::test::exapp::emptySystems().insert("vm");
    ruzo::test::AssertRecorder asserts;
    raf_minimal::TheApp app;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ruzo::raf::runApplication(app));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(asserts.firedOnce("pVM"));
    EXPECT_NE(std::string::npos, out.find("We need a valid VM!")) << out;
    EXPECT_EQ((Lines{"create scripting", "machine: none", "release scripting"}), journalOfTheRun());
}

TEST_F(RafMinimalApp, OnRunWithoutTheScriptingSystemReportsInsteadOfCrashing) {
    // Outside runApplication the application has no systems.
    raf_minimal::TheApp app;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.onRun());
    EXPECT_EQ("raf_minimal: there is no scripting system \"lua\"\n", testing::internal::GetCapturedStderr());
}

} // namespace
