// The order in which the example application loads its plug-ins and creates
// their systems. A library notes its load only the first time the process
// loads it, so this runs in a process of its own, next to the test plug-ins.
#include "Journal.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ExampleApplicationLoad, LoadsEachPluginAndCreatesItsSystemBeforeTheNext) {
    ruzo::test::exapp::reset();
    ruzo::test::exapp::TestApp app(ruzo::test::exapp::kAllSystems);
    testing::internal::CaptureStdout();
    app.initialise();
    EXPECT_EQ("input device: Keyboard\ninput device: Mouse\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ((Lines{"load scripting", "create scripting",
                     "load bindings", "create bindings",
                     "load graphics", "create graphics", "subscribe to graphics shutdown",
                     "load physics", "create physics",
                     "load input", "create input", "activate Keyboard", "activate Mouse",
                     "load audio", "create audio"}),
              ruzo::test::exapp::journal());
}

} // namespace
