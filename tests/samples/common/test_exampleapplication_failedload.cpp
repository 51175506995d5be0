// A library that cannot be loaded after the scripting system was created.
// Next to this test lie the test "scriptingLua" plug-in and a file
// libscriptingBindingsLua.so that is not a shared library.
#include "Journal.h"
#include "TestApp.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ExampleApplicationFailedLoad, KeepsTheSystemsCreatedBeforeAndReleasesThemNormally) {
    ruzo::test::exapp::reset();
    {
        ruzo::test::exapp::TestApp app({false, false, true, false, true, false});
        try {
            app.initialise();
            ADD_FAILURE() << "initialise did not throw";
        } catch (ruzo::Exception& e) {
            EXPECT_EQ("Couldn't load library scriptingBindingsLua.", e.getMessage());
        }
        EXPECT_EQ((Lines{"load scripting", "create scripting"}), ruzo::test::exapp::journal());
        EXPECT_EQ(1u, app.libraryCount());
        EXPECT_NO_THROW(app.getScriptingSystem());
        EXPECT_THROW(app.getScriptingBindings(), ruzo::Exception);
    }
    EXPECT_EQ((Lines{"load scripting", "create scripting", "release scripting"}), ruzo::test::exapp::journal());
}

} // namespace
