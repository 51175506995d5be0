// The example application over test plug-ins: the six libraries next to this
// test carry the names the application loads (libscriptingLua.so, ...), so
// they are found before the real plug-ins. Each registers one creator and
// notes what happens in the shared journal.
#include "support/AssertRecorder.h"
#include "Journal.h"
#include "TestApp.h"

#include "base/Exception.h"
#include "base/Library.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ruzo::test::exapp::Flags;
using ruzo::test::exapp::TestApp;
using ruzo::test::exapp::journal;
using ruzo::test::exapp::kAllSystems;
using ruzo::test::exapp::kNoSystem;
using ruzo::test::exapp::notesStartingWith;
using Lines = std::vector<std::string>;

// The journal and the other shared settings last as long as the process, so each test starts from
// reset(). Plug-ins note "load ..." only on their first load in the process; tests here therefore
// compare notes by prefix, or clear the journal first, wherever a library is loaded.
class ExampleApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ruzo::test::exapp::reset(); }
};

// A plug-in that an application owns: it notes its shutdown and deletion.
class NotedPlugin : public ruzo::base::Plugin {
public:
    explicit NotedPlugin(const std::string& name) : mName(name) {}
    ~NotedPlugin() override { ruzo::test::exapp::note("delete " + mName); }
    std::string getVersion() override { return "1"; }
    bool initialise() override { return true; }
    // Noted separately from the deletion, so a test can tell that a plug-in is shut down before it
    // is deleted.
    void shutdown() override { ruzo::test::exapp::note("shutdown " + mName); }

private:
    std::string mName;
};

// The journal is compared after the application is gone, so a stray release would show up as well
// as a stray load or creation.
TEST_F(ExampleApplicationTest, AllFlagsFalseLoadsAndCreatesNothing) {
    {
        TestApp app(kNoSystem);
        app.initialise();
        EXPECT_EQ(0u, app.libraryCount());
        EXPECT_EQ(nullptr, app.getKeyboard());
        EXPECT_EQ(nullptr, app.getMouse());
        EXPECT_FALSE(app.isShutdownRequested());
    }
    EXPECT_EQ(Lines(), journal());
}

// The order of creation is not the order of the constructor's flags, which begins with graphics
// and physics: scripting and its bindings come first.
TEST_F(ExampleApplicationTest, CreatesEachChosenSystemInOrderAndKeepsItsLibrary) {
    TestApp app(kAllSystems);
    app.initialise();
    EXPECT_EQ((Lines{"create scripting", "create bindings", "create graphics", "create physics", "create input",
                     "create audio"}),
              notesStartingWith("create "));
    EXPECT_EQ(6u, app.libraryCount());
    EXPECT_EQ(Lines{"subscribe to graphics shutdown"}, notesStartingWith("subscribe"));
}

// Each case sets one flag, in the order graphics, physics, scripting, input, bindings, audio. A
// mix-up of two constructor arguments would create a system other than the one named.
TEST_F(ExampleApplicationTest, OneFlagLoadsOnlyThatSystem) {
    struct Case {
        Flags flags;
        std::string system;
    };
    const Case cases[] = {
        {{true, false, false, false, false, false}, "graphics"},
        {{false, true, false, false, false, false}, "physics"},
        {{false, false, true, false, false, false}, "scripting"},
        {{false, false, false, true, false, false}, "input"},
        {{false, false, false, false, true, false}, "bindings"},
        {{false, false, false, false, false, true}, "audio"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        // SetUp() runs once for the whole test, not once per case, so the notes of the previous
        // case are dropped here.
        ruzo::test::exapp::reset();
        {
            TestApp app(c.flags);
            // The input case prints its device list; capturing keeps that out of the test's own
            // output.
            testing::internal::CaptureStdout();
            app.initialise();
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(1u, app.libraryCount());
            EXPECT_EQ(Lines{"create " + c.system}, notesStartingWith("create "));
        }
        // Looked at only after the inner block has destroyed the application, since that is when
        // the system is released.
        EXPECT_EQ(Lines{"release " + c.system}, notesStartingWith("release "));
    }
}

TEST_F(ExampleApplicationTest, ReleasesSystemsInFixedOrderThenShutsDownPluginsLastFirst) {
    {
        TestApp app(kAllSystems);
        app.initialise();
        // The application takes over these plug-ins and deletes them itself, so the test keeps no
        // pointer to them.
        app.addPlugin(new NotedPlugin("first"));
        app.addPlugin(new NotedPlugin("second"));
        // Drops the load and creation notes, leaving only what the destructor causes. The systems
        // must go before any plug-in is shut down, and each plug-in is deleted before the next one
        // is shut down.
        journal().clear();
    }
    EXPECT_EQ((Lines{"release bindings", "release scripting", "release input", "release graphics",
                     "release physics", "release audio", "shutdown second", "delete second", "shutdown first",
                     "delete first"}),
              journal());
}

TEST_F(ExampleApplicationTest, GraphicsShutdownRequestsShutdown) {
    TestApp app({true, false, false, false, false, false});
    app.initialise();
    EXPECT_FALSE(app.isShutdownRequested());
    // Has to stop the test on failure, because calling an empty std::function throws. It is filled
    // only while a test graphics system lives.
    ASSERT_TRUE(ruzo::test::exapp::graphicsShutdown());
    // The first pair of parentheses fetches the stored function, the second calls it, which fires
    // the signal the application subscribed to in initialise().
    ruzo::test::exapp::graphicsShutdown()();
    EXPECT_TRUE(app.isShutdownRequested());
}

TEST_F(ExampleApplicationTest, RequestShutdownSetsTheFlag) {
    TestApp app(kNoSystem);
    app.requestShutdown();
    EXPECT_TRUE(app.isShutdownRequested());
}

// ---------------------------------------------------------------------------
// The checked getters.

struct GetterCase {
    const char* name;
    Flags flags;
    // Called on both an application without the system and one with it, so the same getter is seen
    // to throw and to succeed.
    std::function<void(TestApp&)> get;
    std::string message;
};

TEST_F(ExampleApplicationTest, CheckedGettersThrowWithoutTheirSystem) {
    const GetterCase cases[] = {
        {"graphics", {true, false, false, false, false, false},
         [](TestApp& a) { a.getGraphicsSystem(); }, "Don't have a graphics system!"},
        {"scripting", {false, false, true, false, false, false},
         [](TestApp& a) { a.getScriptingSystem(); }, "Don't have a scripting system!"},
        {"bindings", {false, false, false, false, true, false},
         [](TestApp& a) { a.getScriptingBindings(); }, "Don't have scripting bindings!"},
    };
    for (const GetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp without(kNoSystem);
        // Initialised with no flags, so the getter throws because the system was not chosen, not
        // because initialise() has yet to run.
        without.initialise();
        try {
            c.get(without);
            ADD_FAILURE() << "no exception";
        } catch (ruzo::Exception& e) {
            EXPECT_EQ(c.message, e.getMessage());
            EXPECT_EQ("", e.getSource());
            // The getters throw from the application's header, so the file recorded in the
            // exception must be that header and the line a real one.
            EXPECT_NE(std::string::npos, e.getFile().find("ExampleApplication.h")) << e.getFile();
            EXPECT_GT(e.getLine(), 0);
        }
        // The application is unchanged and the getter works once the system exists.
        EXPECT_FALSE(without.isShutdownRequested());
        TestApp with(c.flags);
        with.initialise();
        EXPECT_NO_THROW(c.get(with));
    }
}

TEST_F(ExampleApplicationTest, GettersReturnTheCreatedSystems) {
    TestApp app(kAllSystems);
    app.initialise();
    EXPECT_NE(nullptr, dynamic_cast<ruzo::scripting::IScriptingSystem*>(&app.getScriptingSystem()));
    // This and the following calls check that each getter reaches the object made by the test
    // plug-in: no VM, a failed bind, no worlds, and the two devices that reset() lists.
    EXPECT_EQ(nullptr, app.getScriptingSystem().createVM()); // the test system's answer
    EXPECT_FALSE(app.getScriptingBindings().bind(nullptr));
    EXPECT_EQ(nullptr, app.getGraphicsSystem().createWorld());
    EXPECT_EQ(nullptr, app.getPhysicsSystem().createWorld());
    EXPECT_EQ(2u, app.getInputSystem().getDevices().size());
}

// ---------------------------------------------------------------------------
// Input devices.

struct InputCase {
    // Also becomes part of the generated test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<std::string, int>> devices;
    std::string keyboard; // the device that becomes mKeyboard
    std::string mouse;    // the device that becomes mMouse
};

// Google Test finds this by argument type and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class InputDevices : public ExampleApplicationTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputDevices, PrintsEveryDeviceAndAttachesTheLastKeyboardAndMouse) {
    const InputCase& c = GetParam();
    // Replaces the default list from SetUp(), and must come before initialise(), which is when the
    // application asks for the devices.
    ruzo::test::exapp::inputDevices() = c.devices;
    TestApp app({false, false, false, true, false, false});
    testing::internal::CaptureStdout();
    app.initialise();
    const std::string out = testing::internal::GetCapturedStdout();

    // Builds the expected output from the list itself. With "Keyboard 1", "Keyboard 2" and
    // "Mouse", three lines are printed and all three devices are activated, yet "Keyboard 2" is
    // the keyboard that stays attached.
    std::string expected;
    Lines activated;
    for (const auto& device : c.devices) {
        expected += "input device: " + device.first + "\n";
        // Other types, such as 1 for the joystick or 7 for the wheel, are printed but must not be
        // activated.
        if (device.second == 0 || device.second == 2) {
            activated.push_back("activate " + device.first);
        }
    }
    EXPECT_EQ(expected, out);
    EXPECT_EQ(activated, notesStartingWith("activate "));
    // These two end the test on a null device, since the names are read through the pointers
    // below.
    ASSERT_NE(nullptr, app.getKeyboard());
    ASSERT_NE(nullptr, app.getMouse());
    EXPECT_EQ(c.keyboard, app.getKeyboard()->getName());
    EXPECT_EQ(c.mouse, app.getMouse()->getName());
    // The generators must listen to the very devices the application hands out, not to an earlier
    // keyboard or mouse from the list.
    EXPECT_EQ(app.getKeyboard(), app.keyboardEvents().getDevice());
    EXPECT_EQ(app.getMouse(), app.mouseEvents().getDevice());
}

// Between them the lists cover a device to be skipped, two of one kind, two of a kind with another
// in between, and a mouse listed before the keyboard.
INSTANTIATE_TEST_SUITE_P(
    Lists, InputDevices,
    ::testing::Values(
        InputCase{"KeyboardJoystickMouse", {{"Keyboard", 0}, {"Joystick", 1}, {"Mouse", 2}}, "Keyboard", "Mouse"},
        InputCase{"TwoKeyboards", {{"Keyboard 1", 0}, {"Keyboard 2", 0}, {"Mouse", 2}}, "Keyboard 2", "Mouse"},
        InputCase{"MiceAroundAKeyboard", {{"Mouse 1", 2}, {"Keyboard", 0}, {"Mouse 2", 2}}, "Keyboard", "Mouse 2"},
        InputCase{"OtherKindsFirst", {{"Pad", 1}, {"Wheel", 7}, {"Mouse", 2}, {"Keyboard", 0}}, "Keyboard",
                  "Mouse"}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST_F(ExampleApplicationTest, MissingMouseIsReportedAndTheMouseGeneratorStaysEmpty) {
    ruzo::test::exapp::inputDevices() = {{"Keyboard", 0}};
    // In place before initialise(), so the missing mouse is recorded and the run goes on to the
    // checks below.
    ruzo::test::AssertRecorder asserts;
    TestApp app({false, false, false, true, false, false});
    testing::internal::CaptureStdout();
    app.initialise();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(asserts.firedOnce("mMouse")) << asserts.asked.size();
    EXPECT_NE(nullptr, app.getKeyboard());
    EXPECT_EQ(nullptr, app.mouseEvents().getDevice());
    app.mouseEvents().update(); // nothing attached: nothing happens
}

// The devices belong to the input system, which goes before the event
// generators: a generator must neither use a device that is gone nor touch
// it when it is destroyed (AddressSanitizer reports either).
TEST_F(ExampleApplicationTest, EventGeneratorsOutliveTheInputSystemAndItsDevices) {
    // Held by pointer so that the test decides when the application is destroyed, after its
    // systems have been released.
    auto app = std::make_unique<TestApp>(Flags{false, false, false, true, false, false});
    testing::internal::CaptureStdout();
    app->initialise();
    testing::internal::GetCapturedStdout();
    int keyDowns = 0;
    app->keyboardEvents().subscribeToKeyDown([&](const ruzo::input::KeyboardEvent&) { ++keyDowns; });
    // The key press is injected into a started frame and reaches the subscriber only when the
    // generator's update() runs, which brings the count to 1.
    app->getKeyboard()->beginFrame();
    app->getKeyboard()->injectKeyDown(ruzo::input::KC_ESCAPE);
    app->keyboardEvents().update();
    EXPECT_EQ(1, keyDowns);

    // Destroys the input system, and the devices with it, while the generators live on. They must
    // have let go of their devices by the time this returns.
    app->releaseSystems();
    EXPECT_EQ(Lines{"release input"}, notesStartingWith("release "));
    EXPECT_EQ(nullptr, app->keyboardEvents().getDevice());
    EXPECT_EQ(nullptr, app->mouseEvents().getDevice());
    // With no device attached these updates deliver nothing, so the earlier key press is not
    // reported twice and the count stays at 1.
    app->keyboardEvents().update();
    app->mouseEvents().update();
    EXPECT_EQ(1, keyDowns);
    // Destroys the generators after their devices are gone. Doing it here also ends the
    // subscription before keyDowns, which it refers to and which was declared after the
    // application, goes out of scope.
    app.reset();
}

// ---------------------------------------------------------------------------
// A creator that yields nothing: error-level for the checked systems (the
// default handler then stops the program), nothing for audio.

struct EmptyCase {
    // Serves as the key for emptySystems() and as the generated test's name, so it must match the
    // name the plug-in's creator was given.
    const char* system;
    Flags flags;
    const char* member;
    // Goes into a regular expression as it stands, which is why the full stops in the cases are
    // escaped.
    const char* message;
};

void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.system; }

class EmptySystem : public ExampleApplicationTest, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(EmptySystem, IsAnErrorLevelAssertion) {
    const EmptyCase& c = GetParam();
    // Set before the death test starts, so the child process has it too and its creator yields
    // nothing.
    ruzo::test::exapp::emptySystems().insert(c.system);
    // For scripting this asks for the error-level heading, then "Expression: mScriptingSystem",
    // then "Error: Cannot create scripting system.", in that order.
    const std::string pattern =
        std::string("ERRORLEVEL ASSERTION FAILED.*Expression: ") + c.member + ".*Error: " + c.message;
    // The block runs in a child process, so neither the abort nor the redirected stream affects
    // this one. Should initialise() return, the child exits with 0 instead of dying by SIGABRT,
    // and the test fails.
    EXPECT_EXIT(
        {
            // The report goes to standard output; the death test reads errors.
            std::cout.rdbuf(std::cerr.rdbuf());
            // "Continue" is answered: a debug-level assertion would go on,
            // an error-level one stops the program all the same.
            ruzo::test::AssertRecorder asserts;
            TestApp app(c.flags);
            app.initialise();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), pattern);
}

// Each case turns on only the system under test, so no other system's assertion can end the child
// first. Audio has no case because its pointer is not checked.
INSTANTIATE_TEST_SUITE_P(
    Systems, EmptySystem,
    ::testing::Values(
        EmptyCase{"scripting", {false, false, true, false, false, false}, "mScriptingSystem",
                  "Cannot create scripting system\\."},
        EmptyCase{"bindings", {false, false, false, false, true, false}, "mScriptingBindings",
                  "Cannot create scripting bindings object\\."},
        EmptyCase{"physics", {false, true, false, false, false, false}, "mPhysicsSystem",
                  "Cannot create physics system\\."},
        EmptyCase{"input", {false, false, false, true, false, false}, "mInputSystem",
                  "Cannot create input system\\."},
        // Without a graphics system there is nothing to subscribe to: the
        // report comes instead of a call through an empty pointer.
        EmptyCase{"graphics", {true, false, false, false, false, false}, "mGraphicsSystem",
                  "Cannot create graphics system\\."}),
    [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.system); });

TEST_F(ExampleApplicationTest, EmptyAudioSystemIsNotChecked) {
    ruzo::test::exapp::emptySystems().insert("audio");
    ruzo::test::AssertRecorder asserts;
    {
        TestApp app({false, false, false, false, false, true});
        app.initialise();
        // The library is loaded and kept even though its creator made no system.
        EXPECT_EQ(1u, app.libraryCount());
    }
    EXPECT_TRUE(asserts.asked.empty());
    EXPECT_EQ(Lines{"create audio: none"}, notesStartingWith("create "));
    // Checked once the application is gone: no audio system ever existed, so its destruction has
    // nothing to release.
    EXPECT_EQ(Lines(), notesStartingWith("release "));
}

} // namespace
