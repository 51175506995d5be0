// The order in which the raf module loads libraries and creates systems, in
// a process of its own: a library notes its loading only the first time.
#include "RafTestApp.h"

#include <gtest/gtest.h>

namespace ruzo {
namespace test {
namespace raf {
namespace {

TEST(RafLoad, LoadsEveryLibraryInListOrderThenCreatesTheSystemsKindByKind) {
    resetAll();
    // Libraries in an order unlike the systems' kinds.
    setup().libraries = {"physicsOde", "scriptingLua", "graphicsOgre"};
    setup().physics = {"ode"};
    setup().scripting = {"lua"};
    setup().graphics = {"ogre3d"};
    setup().onRun = [](ruzo::raf::Application&) {
        note("onRun");
        return true;
    };
    TestApp app;
    EXPECT_TRUE(ruzo::raf::runApplication(app));
    EXPECT_EQ((std::vector<std::string>{"load physics", "load scripting", "load graphics", "create graphics",
                                        "create scripting", "create physics", "subscribe to graphics shutdown",
                                        "onInitialise", "onRun", "onShutdown", "release scripting",
                                        "release graphics", "release physics"}),
              journal());
}

} // namespace
} // namespace raf
} // namespace test
} // namespace ruzo
