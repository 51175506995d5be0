// The raf module with test plug-ins of the real names beside the test
// program (graphicsOgre "ogre3d", physicsOde "ode", scriptingLua "lua") and
// the real input plug-in (inputOgre "ogre") replaying a key script.
#include "RafTestApp.h"

#include "base/Exception.h"
#include "engine/scripting/IScriptingSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

namespace ruzo {
namespace test {
namespace raf {
namespace {

// Runs whole applications through runApplication and judges them by three things: the returned
// result, the text on standard error and the lines in the journal. A test first fills setup(),
// usually with configureAll and a change or two, then calls run() and reads the journal. The
// table-driven groups cover how a run ends, how it fails before or during the loop, and what
// happens when a hook throws. The setup and journal are shared by the whole process, so the
// fixture resets them around each test.
typedef std::vector<std::string> Lines;

// Serves as a filter for notesAmong; the order of the result comes from the journal, not from this
// list.
const Lines kHooks{"onCreateScene", "onEnter", "onStep", "onFrame", "onExit", "onDestroyScene"};

/// Every system the test plug-ins and the input plug-in offer.
void configureAll() {
    // Libraries name plug-ins to load, while the lists below name creators which those plug-ins
    // register, hence the different spellings.
    setup().libraries = {"graphicsOgre", "scriptingLua", "physicsOde", "inputOgre"};
    setup().graphics = {"ogre3d"};
    setup().scripting = {"lua"};
    setup().physics = {"ode"};
    setup().input = {"ogre"};
}

/// The input plug-in replays this script (one event per line).
class InputScript {
public:
    explicit InputScript(const std::string& lines) : mPath(testing::TempDir() + "raf_input_script.txt") {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the variable points to it.
        std::ofstream(mPath) << lines;
        setenv("RUZO_INPUT_SCRIPT", mPath.c_str(), 1);
    }
    ~InputScript() {
        // Without this, later tests in the same process would still be pointed to this script. The
        // file name is fixed, so keep only one InputScript alive at a time.
        unsetenv("RUZO_INPUT_SCRIPT");
        std::remove(mPath.c_str());
    }

private:
    std::string mPath;
};

class RafTest : public testing::Test {
protected:
    void SetUp() override { resetAll(); }
    // Hooks often capture a test's locals by reference; the reset drops them so that none outlives
    // its test in the shared setup.
    void TearDown() override { resetAll(); }

    /// Runs a fresh application; its standard error is kept in mErr.
    bool run() {
        TestApp app;
        // Capturing starts after the application is constructed and ends before it is destroyed,
        // so mErr holds the output of the run alone.
        testing::internal::CaptureStderr();
        const bool ok = ruzo::raf::runApplication(app);
        mErr = testing::internal::GetCapturedStderr();
        return ok;
    }

    int countOf(const std::string& line) const {
        // Counts whole lines only: "camera" does not count "camera near 1".
        return static_cast<int>(std::count(journal().begin(), journal().end(), line));
    }

    std::string mErr;
};

TEST_F(RafTest, HooksComeInOrderAndEachFrameStepsThePhysicsAndRendersAfterOnFrame) {
    configureAll();
    // The state counts up in onFrame and asks to quit once the count reaches 3, so exactly three
    // frames run.
    setup().quitAtFrame = 3;
    ASSERT_TRUE(run()) << mErr;
    EXPECT_EQ("", mErr);
    const Lines frame{"onStep", "onFrame", "physics step", "render"};
    // Worlds come before the camera, and the camera before its viewport; only then does the state
    // see its first hook.
    Lines expected{"onInitialise", "createMainState", "graphics world", "physics world", "camera",
                   "viewport of the camera", "onCreateScene", "onEnter"};
    for (int i = 0; i < 3; ++i) {
        expected.insert(expected.end(), frame.begin(), frame.end());
    }
    for (const char* line : {"onExit", "onDestroyScene", "onShutdown"}) {
        expected.push_back(line);
    }
    // The expected lines double as the filter. Repeated entries do no harm, because notesAmong
    // takes a journal line once, at its first match. Lines not listed here, such as "camera near
    // 1", are left out.
    Lines among = expected;
    EXPECT_EQ(expected, notesAmong(among));
}

TEST_F(RafTest, DefaultCameraLooksAtTheOriginFromAboveAndBehind) {
    configureAll();
    setup().quitAtFrame = 1;
    ASSERT_TRUE(run()) << mErr;
    // Reads the journal directly instead of filtering it, so the six lines must follow each other
    // with nothing in between.
    const auto at = std::find(journal().begin(), journal().end(), "camera");
    ASSERT_NE(journal().end(), at);
    EXPECT_EQ((Lines{"camera", "camera near 1", "camera far 10000", "camera at 0 50 200", "camera looks at 0 0 0",
                     "viewport of the camera"}),
              Lines(at, at + 6));
}

TEST_F(RafTest, TeardownReleasesStateWorldsAndSystemsInOrder) {
    configureAll();
    setup().quitAtFrame = 1;
    ASSERT_TRUE(run()) << mErr;
    // Objects go before what they were made from: the state, then viewport and camera, then the
    // worlds, and last the systems that made the worlds.
    EXPECT_EQ((Lines{"onDestroyScene", "state destroyed", "release viewport", "release camera",
                     "release physics world", "release graphics world", "release scripting", "release graphics",
                     "release physics"}),
              notesAmong({"onDestroyScene", "state destroyed", "release viewport", "release camera",
                          "release physics world", "release graphics world", "release scripting", "release graphics",
                          "release physics"}));
}

TEST_F(RafTest, StateSeesTheWorldsCameraKeyboardAndSystemsOfItsRun) {
    configureAll();
    setup().quitAtFrame = 1;
    // Proves that the hook was reached; otherwise the expectations inside it could be skipped and
    // the test would still pass.
    bool checked = false;
    setup().onHook = [&](const std::string& hook, int, ruzo::raf::RtMainState& state) {
        if (hook != "onCreateScene") {
            return;
        }
        checked = true;
        ruzo::raf::Application& app = state.getApp();
        EXPECT_NE(nullptr, state.getGraphicalWorld());
        EXPECT_NE(nullptr, state.getPhysicalWorld());
        EXPECT_NE(nullptr, state.getDefaultCamera());
        EXPECT_EQ(state.getDefaultCamera(), state.onGetDefaultCamera());
        // A failed ASSERT leaves only this hook, not the test, but it keeps the next line from
        // using a null keyboard.
        ASSERT_NE(nullptr, app.getKeyboard());
        EXPECT_EQ("Keyboard", app.getKeyboard()->getName());
        ASSERT_NE(nullptr, app.getMouse());
        EXPECT_NE(nullptr, app.getScriptingSystem("lua"));
        EXPECT_EQ(nullptr, app.getScriptingSystem("python"));
        EXPECT_NE(nullptr, app.getGraphicsSystem("ogre3d"));
        EXPECT_NE(nullptr, app.getPhysicsSystem("ode"));
        EXPECT_NE(nullptr, app.getInputSystem("ogre"));
    };
    ASSERT_TRUE(run()) << mErr;
    EXPECT_TRUE(checked);
}

TEST_F(RafTest, WithoutGraphicsOrPhysicsTheStateRunsWithNullWorlds) {
    // Leaves configureAll out on purpose of the case: with only scripting listed there is no
    // graphics, physics or input system to build from.
    setup().libraries = {"scriptingLua"};
    setup().scripting = {"lua"};
    setup().quitAtFrame = 2;
    setup().onHook = [](const std::string& hook, int, ruzo::raf::RtMainState& state) {
        if (hook == "onEnter") {
            EXPECT_EQ(nullptr, state.getGraphicalWorld());
            EXPECT_EQ(nullptr, state.getPhysicalWorld());
            EXPECT_EQ(nullptr, state.getDefaultCamera());
            EXPECT_EQ(nullptr, state.onGetDefaultViewport());
            EXPECT_EQ(nullptr, state.getApp().getKeyboard());
        }
    };
    ASSERT_TRUE(run()) << mErr;
    // Both frames still run; only the rendering drops out, as there is no world to render.
    EXPECT_EQ(2, countOf("onFrame"));
    EXPECT_EQ(0, countOf("render"));
}

// How a run ends: each ending stops the frames where it should, and the
// state still gets onExit and onDestroyScene.
struct Ending {
    const char* name;
    // Null means that no script is installed for the run.
    const char* inputScript;
    // 0 turns this ending off, as in Setup.
    int quitAtFrame;
    // 0 turns it off too: onFrame reports frames from 1 upwards, so the comparison never holds.
    int shutdownAtFrame;
    int frames;
};

class RafEnding : public RafTest, public testing::WithParamInterface<Ending> {};

TEST_P(RafEnding, EndsAfterTheExpectedFrameAndExitsTheState) {
    const Ending& e = GetParam();
    configureAll();
    // Declared outside the if so that the script stays in place during the run and is removed when
    // the test ends.
    std::unique_ptr<InputScript> script;
    if (e.inputScript) {
        script.reset(new InputScript(e.inputScript));
    }
    setup().quitAtFrame = e.quitAtFrame;
    setup().onHook = [&](const std::string& hook, int frame, ruzo::raf::RtMainState& state) {
        if (hook == "onEnter") {
            // Switched on for every row, so the rows without Escape also show that this setting
            // alone does not end a run.
            state.enableInstantQuitByKey(1);
        }
        if (hook == "onFrame" && frame == e.shutdownAtFrame) {
            ASSERT_TRUE(exapp::graphicsShutdown());
            // The first pair of parentheses fetches the notification, the second fires it, in the
            // middle of the frame.
            exapp::graphicsShutdown()();
        }
    };
    ASSERT_TRUE(run()) << mErr;
    EXPECT_EQ("", mErr);
    EXPECT_EQ(e.frames, countOf("onFrame"));
    // Equal counts mean that each started frame was also rendered, even the one in which the
    // shutdown was fired.
    EXPECT_EQ(e.frames, countOf("render"));
    EXPECT_EQ((Lines{"onExit", "onDestroyScene", "state destroyed"}),
              notesAmong({"onExit", "onDestroyScene", "state destroyed"}));
}

// In the rows with quitAtFrame 0, an ending that fails to work runs into kMaxFrames, so the test
// fails with 200 frames instead of hanging. The last argument turns each row's name into part of
// the test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Endings, RafEnding,
    testing::Values(
        // Escape goes down in the fourth input update: that update's frame
        // is not run.
        Ending{"EscapeFromTheInputScript", "4f keydown ESCAPE\n", 0, 0, 3},
        Ending{"EscapePressedAndReleasedInOneUpdate", "2f key ESCAPE\n", 0, 0, 1},
        Ending{"OtherKeysDoNotQuit", "2f key W\n3f key SPACE\n", 5, 0, 5},
        Ending{"OnQuitRequested", nullptr, 4, 0, 4},
        // The notification ends the run after the frame it came in.
        Ending{"GraphicsShutdownNotification", nullptr, 0, 2, 2}),
    [](const testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// What makes a run fail: runApplication returns false with one report line,
// and whatever was made before is released.
struct Failing {
    const char* name;
    // Runs after configureAll, so a row spells out just the one thing that differs from a working
    // setup.
    std::function<void()> configure;
    const char* report;  // a regular expression for standard error
    // Lines that must appear exactly once; an empty list leaves only the create and release counts
    // to check.
    Lines released;
};

class RafFailure : public RafTest, public testing::WithParamInterface<Failing> {};

TEST_P(RafFailure, ReportsAndReleasesWhatWasMade) {
    configureAll();
    GetParam().configure();
    EXPECT_FALSE(run());
    // The expression must match the whole text, and a dot does not match a line break, so an
    // additional report line makes this fail.
    EXPECT_TRUE(std::regex_match(mErr, std::regex(GetParam().report))) << mErr;
    for (const std::string& line : GetParam().released) {
        EXPECT_EQ(1, countOf(line)) << line;
    }
    // Also holds when the run failed before creating anything: both counts are then 0.
    EXPECT_EQ(countOf("create graphics"), countOf("release graphics"));
    EXPECT_EQ(countOf("create scripting"), countOf("release scripting"));
}


// The released lists show how far each run got. With the unknown physics id, graphics and
// scripting already exist and must be released; with the empty scripting creator, only graphics is
// named. The missing library is inserted second, after one that loads. A false result from onRun
// is the application's own answer, so its expected report is empty.
INSTANTIATE_TEST_SUITE_P(
    Failures, RafFailure,
    testing::Values(
        Failing{"MissingLibrary", [] { setup().libraries.insert(setup().libraries.begin() + 1, "noSuchPlugin"); },
                "raf: cannot load the library \"noSuchPlugin\": Couldn't load library noSuchPlugin\\. \\(.*\\)\n",
                {}},
        Failing{"UnknownCreatorId", [] { setup().physics = {"bullet"}; },
                "raf: no physics creator \"bullet\" is registered \\(is its plug-in among the libraries\\?\\)\n",
                {"release graphics", "release scripting"}},
        Failing{"CreatorMakesNoSystem", [] { exapp::emptySystems().insert("scripting"); },
                "raf: the scripting creator \"lua\" made no system\n", {"release graphics"}},
        Failing{"CreatorThrows", [] { exapp::emptySystems().insert("graphics:throw"); },
                "raf: cannot create the graphics system \"ogre3d\": graphics: cannot open the X display :99 "
                "\\(.*RafGraphics\\.cpp:[0-9]+\\)\n",
                {}},
        Failing{"NoMainState", [] { setup().withState = false; },
                "raf: the application has no main state \\(createMainState returned null\\)\n",
                {"release graphics", "release scripting"}},
        Failing{"MainStateIsNoRtMainState", [] { setup().plainState = true; },
                "raf: the main state is not a ruzo::raf::RtMainState; it cannot be run\n",
                {"state destroyed", "release graphics"}},
        Failing{"OnInitialiseFails", [] { setup().initialiseResult = false; }, "raf: onInitialise returned false\n",
                {"release graphics"}},
        Failing{"OnRunReturnsFalse", [] { setup().onRun = [](ruzo::raf::Application&) { return false; }; }, "",
                {"release graphics"}}),
    [](const testing::TestParamInfo<Failing>& info) { return std::string(info.param.name); });

// Exceptions from the state's hooks: reported with the hook's name, the
// state still exited and destroyed as far as it got, everything released.
struct Throwing {
    const char* name;
    const char* hook;
    bool standard;  // std::runtime_error rather than ruzo::Exception
    Lines hooks;    // the hooks called, in order
};

class RafThrowingHook : public RafTest, public testing::WithParamInterface<Throwing> {};

TEST_P(RafThrowingHook, IsReportedAndTheRunUnwinds) {
    const Throwing& t = GetParam();
    configureAll();
    // Ends the loop after three frames should a throw fail to stop it; the list of hooks would
    // then show the additional calls.
    setup().quitAtFrame = 3;
    setup().onHook = [&](const std::string& hook, int frame, ruzo::raf::RtMainState&) {
        // Each row's hook throws on its first call: the frame is 0 before the first onFrame,
        // onStep included, and 1 inside it.
        if (hook == t.hook && frame <= 2) {
            if (t.standard) {
                throw std::runtime_error("the hook failed");
            }
            RUZO_EXCEPT("the hook failed");
        }
    };
    EXPECT_FALSE(run());
    // RUZO_EXCEPT adds the file and line of the throw to the message; a std::runtime_error carries
    // only its text.
    const std::string where = t.standard ? "" : " \\(.*test_raf\\.cpp:[0-9]+\\)";
    EXPECT_TRUE(std::regex_match(mErr, std::regex(std::string("raf: ") + t.hook + " failed: the hook failed" + where +
                                                  "\n")))
        << mErr;
    // A hook called twice would be listed twice, so this also shows that no second frame was
    // started.
    EXPECT_EQ(t.hooks, notesAmong(kHooks));
    EXPECT_EQ(1, countOf("state destroyed"));
    for (const char* line : {"release graphics world", "release physics world", "release graphics",
                             "release scripting", "release physics"}) {
        EXPECT_EQ(1, countOf(line)) << line;
    }
}

// Clean-up mirrors what was completed: onExit is called only if onEnter returned, and
// onDestroyScene only if onCreateScene returned. A throw in onEnter therefore gives onDestroyScene
// without onExit, and one in onCreateScene gives neither.
INSTANTIATE_TEST_SUITE_P(
    Hooks, RafThrowingHook,
    testing::Values(
        Throwing{"OnFrame", "onFrame", false, {"onCreateScene", "onEnter", "onStep", "onFrame", "onExit", "onDestroyScene"}},
        Throwing{"OnFrameStandard", "onFrame", true,
                 {"onCreateScene", "onEnter", "onStep", "onFrame", "onExit", "onDestroyScene"}},
        Throwing{"OnCreateScene", "onCreateScene", false, {"onCreateScene"}},
        Throwing{"OnEnter", "onEnter", false, {"onCreateScene", "onEnter", "onDestroyScene"}},
        Throwing{"OnStep", "onStep", true, {"onCreateScene", "onEnter", "onStep", "onExit", "onDestroyScene"}}),
    [](const testing::TestParamInfo<Throwing>& info) { return std::string(info.param.name); });

TEST_F(RafTest, HookThrowingWhileTheRunEndsIsReportedAfterTheFirst) {
    configureAll();
    setup().onHook = [](const std::string& hook, int, ruzo::raf::RtMainState&) {
        // onFrame throws in the first frame; leaving the state then calls onExit, which throws
        // while the first exception is still being dealt with.
        if (hook == "onFrame" || hook == "onExit") {
            RUZO_EXCEPT(hook + " broke");
        }
    };
    EXPECT_FALSE(run());
    // The onExit line is printed first although onFrame threw earlier: it is written during the
    // unwinding, the original failure at the end.
    EXPECT_TRUE(std::regex_match(mErr, std::regex("raf: onExit failed while the run was ending: onExit broke \\(.*\\)\n"
                                                  "raf: onFrame failed: onFrame broke \\(.*\\)\n")))
        << mErr;
    // The failure in onExit must not keep the scene from being destroyed.
    EXPECT_EQ(1, countOf("onDestroyScene"));
}

TEST_F(RafTest, OnRunReplacesTheLoopAndItsResultIsTheRunsResult) {
    for (bool result : {true, false}) {
        // SetUp ran once for the whole test, so the second pass needs its own reset to avoid
        // counting the first pass's lines.
        resetAll();
        configureAll();
        setup().onRun = [result](ruzo::raf::Application& app) {
            scripting::IScriptingSystem* lua = app.getScriptingSystem("lua");
            EXPECT_NE(nullptr, lua);
            // A failed EXPECT does not stop the function, so the pointer is checked again before
            // use.
            if (lua) {
                // The machine is destroyed at the end of this block, which puts "release machine"
                // ahead of "onShutdown" and of the release of its system.
                std::unique_ptr<scripting::IVM> vm(lua->createVM());
                vm->execute("print(1)");
            }
            return result;
        };
        EXPECT_EQ(result, run());
        EXPECT_EQ("", mErr);
        // The main state belongs to the default onRun; replacing that means none is asked for.
        EXPECT_EQ(0, countOf("createMainState"));
        // The same lines are expected for both results: a run that returned false is still shut
        // down.
        EXPECT_EQ((Lines{"onInitialise", "execute print(1)", "release machine", "onShutdown", "release scripting"}),
                  notesAmong({"onInitialise", "execute print(1)", "release machine", "onShutdown",
                              "release scripting"}));
    }
}

TEST_F(RafTest, ExtraObjectIsReleasedWithTheRun) {
    configureAll();
    setup().extraObject = std::make_shared<int>(7);
    // Watches the object without keeping it alive, so expired() tells when the last owner let go.
    std::weak_ptr<void> watch = setup().extraObject;
    setup().onRun = [&](ruzo::raf::Application& app) {
        // Drops the setup's share in the middle of the run; the object surviving this shows that
        // the application holds its own.
        setup().extraObject.reset();
        EXPECT_FALSE(watch.expired());
        EXPECT_EQ(7, *std::static_pointer_cast<int>(app.getExtraObject()));
        return true;
    };
    // Does not use run(), because the application must still exist afterwards to be asked for its
    // object and system.
    TestApp app;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(ruzo::raf::runApplication(app));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // The application is still alive here, so it was the end of the run that released the object,
    // not the destructor.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(nullptr, app.getScriptingSystem("lua"));
    EXPECT_EQ(nullptr, app.getExtraObject());
}

TEST_F(RafTest, AnApplicationRunsAgainWithAFreshStateAndSystems) {
    configureAll();
    setup().quitAtFrame = 1;
    // One object for both runs. Each run gets a new state whose frame count starts at 0, so
    // quitAtFrame 1 applies to both.
    TestApp app;
    EXPECT_TRUE(ruzo::raf::runApplication(app));
    EXPECT_TRUE(ruzo::raf::runApplication(app));
    EXPECT_EQ(2, countOf("create graphics"));
    EXPECT_EQ(2, countOf("release graphics"));
    EXPECT_EQ(2, countOf("state destroyed"));
}

TEST_F(RafTest, AnApplicationThatIsRunningCannotBeRunAgainFromInside) {
    configureAll();
    setup().onRun = [](ruzo::raf::Application& app) {
        // The refused inner call returns false and leaves its line on standard error, which the
        // outer run's capture collects.
        const bool inner = ruzo::raf::runApplication(app);
        // The outer run is untouched: its systems are still there.
        return !inner && app.getScriptingSystem("lua") != nullptr;
    };
    EXPECT_TRUE(run());
    EXPECT_EQ("raf: runApplication: the application is already running\n", mErr);
    // One creation in total: the inner call was turned away before it made any system.
    EXPECT_EQ(1, countOf("create graphics"));
}

TEST_F(RafTest, ScriptBindersComeFromTheExtraSystems) {
    configureAll();
    setup().libraries.push_back("scriptingBindingsLua");
    setup().binders = {"test"};
    // The lookup's outcome becomes the result of the run, so a missing binder shows up as run()
    // returning false.
    setup().onRun = [](ruzo::raf::Application& app) { return app.getScriptingBindings("test") != nullptr; };
    EXPECT_TRUE(run()) << mErr;
    // The bindings must be released before the scripting system.
    EXPECT_EQ((Lines{"create bindings", "release bindings", "release scripting"}),
              notesAmong({"create bindings", "release bindings", "release scripting"}));
}

TEST_F(RafTest, ExtraFlagLogsTheStagesOfTheRun) {
    configureAll();
    setup().verbose = true;
    setup().quitAtFrame = 1;
    testing::internal::CaptureStdout();
    // EXPECT rather than ASSERT: leaving here would skip the next line and keep the capture of
    // standard output open, and googletest allows only one at a time. Standard error is captured
    // separately inside run().
    EXPECT_TRUE(run()) << mErr;
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* text : {"loaded the library graphicsOgre", "created the input system ogre", "running the main state"}) {
        // Looks for fragments, so other log lines and their order do not matter.
        EXPECT_NE(std::string::npos, out.find(text)) << text << " in\n" << out;
    }
}

} // namespace
} // namespace raf
} // namespace test
} // namespace ruzo
