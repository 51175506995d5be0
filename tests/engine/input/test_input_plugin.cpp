// The input plug-in loaded by name, driven by input scripts
// (RUZO_INPUT_SCRIPT), as the programs use it: the device list, activation,
// an update per frame, then the event generators and the action map.
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/input/ActionMap.h"
#include "engine/input/EventGenerators.h"
#include "engine/input/IInputSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ruzo::input;
using ruzo::SharedPtr;
using ruzo::math::Vector3;

// Fixture for scripted runs: start() writes a script and wires the generators to callbacks,
// frame() steps it, and the tests compare the strings gathered in log with the expected order of
// events. Tests that need another set-up skip start() and create a system of their own, which
// leaves the keyboard and mouse members null.
class InputPluginTest : public ::testing::Test {
protected:
    // Loading the library is what makes create<IInputSystem>() find an implementation, so it has
    // to happen before the first test body. The null check keeps one load for the whole suite.
    static void SetUpTestSuite() {
        if (!sLibrary) {
            sLibrary = std::make_shared<ruzo::base::Library>("inputOgre");
        }
    }
    // Runs while the fixture's members still exist. The next test in this process uses the same
    // path, so both the variable and the file are cleared to keep one script from reaching another
    // test.
    void TearDown() override {
        unsetenv("RUZO_INPUT_SCRIPT");
        std::remove(mPath.c_str());
    }

    /// A new input system reading the script text, with both devices active.
    void start(const std::string& script) {
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before the system is created.
        std::ofstream(mPath.c_str()) << script;
        setenv("RUZO_INPUT_SCRIPT", mPath.c_str(), 1);
        system = ruzo::templates::create<IInputSystem>();
        ASSERT_TRUE(system);
        keyboard = system->activateDevice("Keyboard");
        mouse = system->activateDevice("Mouse");
        ASSERT_TRUE(keyboard && mouse);
        keys.attachDevice(keyboard);
        buttons.attachDevice(mouse);
        // Each event becomes one string, for example "down 17" for W, so a single list shows both
        // the kind and the order of events.
        keys.subscribeToKeyDown([this](const KeyboardEvent& e) { log.push_back("down " + std::to_string(e.getKeyCode())); });
        keys.subscribeToKeyUp([this](const KeyboardEvent& e) { log.push_back("up " + std::to_string(e.getKeyCode())); });
        buttons.subscribeToMouseButtonDown([this](MouseButton b) { log.push_back("bdown " + std::to_string(b)); });
        buttons.subscribeToMouseButtonUp([this](MouseButton b) { log.push_back("bup " + std::to_string(b)); });
        buttons.subscribeToMouseMoved([this](const Vector3& d) {
            log.push_back("moved " + std::to_string(int(d.x)) + " " + std::to_string(int(d.y)) + " " + std::to_string(int(d.z)));
        });
    }

    /// One frame as the programs run it: the system, then the generators.
    void frame() {
        // The system goes first because it fills the devices that the generators then read. Within
        // one frame the mouse strings come before the key strings.
        system->update();
        buttons.update();
        keys.update();
    }

    static SharedPtr<ruzo::base::Library> sLibrary;
    // The process id keeps test processes running side by side from sharing a script file.
    std::string mPath = ::testing::TempDir() + "ruzo_test_input_script_" + std::to_string(getpid()) + ".txt";
    // The generators outlive the system, as in the example application.
    KeyboardEventGenerator keys;
    MouseEventGenerator buttons;
    // Members are destroyed in reverse order of declaration, so this line has to stay below the
    // two generators for them to outlive the system.
    SharedPtr<IInputSystem> system;
    // Both devices belong to the system; these pointers must not be used after system is reset.
    KeyboardDevice* keyboard = nullptr;
    MouseDevice* mouse = nullptr;
    std::vector<std::string> log;
};

SharedPtr<ruzo::base::Library> InputPluginTest::sLibrary;

TEST_F(InputPluginTest, RegistersUnderOgreAsTheDefault) {
    const std::vector<std::string> ids = IInputSystem::getRegistry().getIdentifiers();
    ASSERT_EQ(ids, std::vector<std::string>{"ogre"});
    EXPECT_TRUE(ruzo::templates::create<IInputSystem>("ogre"));
}

TEST_F(InputPluginTest, DeviceListAndActivation) {
    const SharedPtr<IInputSystem> input = ruzo::templates::create<IInputSystem>();
    const IInputSystem::DeviceList devices = input->getDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "Keyboard");
    EXPECT_EQ(devices[0].type, 0);
    EXPECT_EQ(devices[1].name, "Mouse");
    EXPECT_EQ(devices[1].type, 2);
    KeyboardDevice* k = input->activateDevice("Keyboard");
    KeyboardDevice* again = input->activateDevice("Keyboard");
    MouseDevice* m = input->activateDevice("Mouse");
    // The kind asked for follows from the pointer type on the left. A keyboard requested as a
    // MouseDevice gives null instead of a wrongly typed pointer.
    MouseDevice* wrongKind = input->activateDevice("Keyboard");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k, again);
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(wrongKind, nullptr);
    EXPECT_FALSE(input->activateDevice("Joystick"));
    EXPECT_FALSE(input->activateDevice("keyboard")); // names are exact
    EXPECT_EQ(k->getName(), "Keyboard");
}

TEST_F(InputPluginTest, WithoutScriptOrWindowNothingHappens) {
    // The variable may be set in the environment the tests were started from.
    unsetenv("RUZO_INPUT_SCRIPT");
    const SharedPtr<IInputSystem> input = ruzo::templates::create<IInputSystem>();
    KeyboardDevice* k = input->activateDevice("Keyboard");
    MouseDevice* m = input->activateDevice("Mouse");
    for (int i = 0; i < 5; ++i) {
        input->update();
    }
    EXPECT_TRUE(k->getEvents().empty());
    EXPECT_TRUE(m->getEvents().empty());
    // The frame count rises with each update, even when no event arrives: five updates give 5.
    EXPECT_EQ(k->getFrame(), 5u);
}

TEST_F(InputPluginTest, PressGivesOneKeyDownAndStaysDownUntilItsUp) {
    start("# W held over frames 2 to 5, Escape tapped at 7\n"
          "2f keydown W\n"
          "6f keyup W\n"
          "7f key ESCAPE\n");
    std::vector<bool> held;
    for (int i = 1; i <= 9; ++i) {
        frame();
        held.push_back(keyboard->isKeyDown(KC_W));
        EXPECT_EQ(keyboard->isKeyDown(KC_ESCAPE), i == 7) << "frame " << i;
    }
    // The down event counts in its own frame and so does the up event: 2f to 6f reads as held
    // after frames 2, 3, 4 and 5. The Escape tap is released one update later, at frame 8.
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, true, false, false, false, false}));
    EXPECT_EQ(log, (std::vector<std::string>{"down 17", "up 17", "down 1", "up 1"}));
}

TEST_F(InputPluginTest, TapsAtTheSameTimeArePlayedOneAfterTheOther) {
    // Each tap is released at the next update, and the next press of the
    // same key or button waits for that release; other keys do not wait.
    start("2f key D\n"
          "2f key D\n"
          "2f key A\n"
          "6f click 1\n"
          "6f click 1\n");
    std::vector<bool> held;
    for (int i = 1; i <= 9; ++i) {
        frame();
        held.push_back(keyboard->isKeyDown(KC_D));
    }
    // D reads as down after frames 2 and 3, which looks like one long press. The second tap shows
    // only in the log, where "up 32" stands between two "down 32": release and new press fall in
    // the same update.
    EXPECT_EQ(held, (std::vector<bool>{false, true, true, false, false, false, false, false, false}));
    EXPECT_EQ(log, (std::vector<std::string>{"down 32", "up 32", "down 32", "down 30", "up 32", "up 30", "bdown 1",
                                             "bup 1", "bdown 1", "bup 1"}));
}

TEST_F(InputPluginTest, MouseMovesRelativeAndButtons) {
    start("1f move 10 -4\n"
          "1f move 2 1 120\n"
          "2f buttondown 0\n"
          "3f click 3\n"
          "4f buttonup 0\n");
    frame();
    // Moves of one frame add up: 10 + 2, -4 + 1 and 0 + 120. The log still receives them as two
    // separate events.
    EXPECT_EQ(mouse->getRelativeMovement(), Vector3(12, -3, 120));
    frame();
    EXPECT_EQ(mouse->getRelativeMovement(), Vector3::kZero); // movement is per update
    // The position keeps the sum of the movements, while the relative movement has gone back to
    // zero.
    EXPECT_EQ(mouse->getPosition(), Vector3(12, -3, 120));
    EXPECT_TRUE(mouse->isButtonDown(0));
    frame();
    EXPECT_TRUE(mouse->isButtonDown(3));
    frame();
    EXPECT_FALSE(mouse->isButtonDown(0));
    EXPECT_FALSE(mouse->isButtonDown(3));
    // At frame 4 the release of the clicked button 3 comes before the scripted release of button
    // 0.
    EXPECT_EQ(log, (std::vector<std::string>{"moved 10 -4 0", "moved 2 1 120", "bdown 0", "bdown 3", "bup 3", "bup 0"}));
}

TEST_F(InputPluginTest, EventsBySecondsSinceTheFirstUpdate) {
    // A time with "s" or without a suffix is in seconds, while "f" counts updates.
    start("0 keydown S\n"
          "0.05s keydown U\n"
          "1000 keyup S\n");
    frame();
    EXPECT_TRUE(keyboard->isKeyDown(KC_S));
    // U comes once 50 ms have passed; S is released only after 1000 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The 10 s limit makes a missing event fail the checks below instead of hanging the run.
    while (!keyboard->isKeyDown(KC_U) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    EXPECT_TRUE(keyboard->isKeyDown(KC_U));
    EXPECT_TRUE(keyboard->isKeyDown(KC_S));
    EXPECT_EQ(log, (std::vector<std::string>{"down 31", "down 22"}));
}

TEST_F(InputPluginTest, UnreadableLinesAreSkipped) {
    // Six lines are skipped: unknown key, unreadable time, frame 0 (frames count from 1), unknown
    // command, a move with one value and button 9. The valid last line shows that reading goes on
    // after them.
    start("1f keydown NOSUCHKEY\n"
          "x keydown W\n"
          "0f keydown W\n"
          "1f jump 3\n"
          "1f move 1\n"
          "1f buttondown 9\n"
          "1f keydown R\n");
    frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down 19"}));
}

TEST_F(InputPluginTest, InactiveDevicesReportNothing) {
    // Written by hand because start() would activate both devices before the first update.
    std::ofstream(mPath.c_str()) << "1f keydown W\n1f move 5 5\n";
    setenv("RUZO_INPUT_SCRIPT", mPath.c_str(), 1);
    const SharedPtr<IInputSystem> input = ruzo::templates::create<IInputSystem>();
    input->update();
    // Frame 1 has passed by now, so the W press is not made up for on activation.
    KeyboardDevice* k = input->activateDevice("Keyboard");
    EXPECT_FALSE(k->isKeyDown(KC_W));
}

TEST_F(InputPluginTest, GeneratorsOutliveTheSystem) {
    start("1f keydown W\n2f keyup W\n");
    frame();
    system.reset(); // the devices go with the system
    // Destroying the system clears the generators' device pointers, so the updates below do
    // nothing and no "up 17" is made up for the held key.
    EXPECT_EQ(keys.getDevice(), nullptr);
    EXPECT_EQ(buttons.getDevice(), nullptr);
    keys.update();
    buttons.update();
    EXPECT_EQ(log, (std::vector<std::string>{"down 17"}));
}

TEST_F(InputPluginTest, PressedModeTogglesOncePerPress) {
    // The vehicle demo: T (pressed mode) switches vehicles, the arrows (held
    // mode) steer the active one, from the map's update each frame.
    start("2f keydown T\n"
          "3f keydown LEFT\n"
          "5f keyup T\n"
          "6f keyup LEFT\n"
          "7f key T\n"
          "9f keydown T\n");
    ActionMap map;
    const ActionId toggle(ACTIONID_USER + 2, "test_toggle_vehicle");
    int toggles = 0;
    int steering = 0;
    // Code 20 is T. The last argument selects the mode: 2 fires once per press, 0 on each update
    // while the key is down.
    map.reg(toggle, new KeyboardActionCondition(keyboard, 20, 2));
    map.subscribeToActionIdV(toggle, [&] { ++toggles; });
    map.reg(ACTIONID_LEFT, new KeyboardActionCondition(keyboard, KC_LEFT, 0));
    map.subscribeToActionIdV(ACTIONID_LEFT, [&] { ++steering; });
    std::vector<int> togglesSeen;
    for (int i = 1; i <= 10; ++i) {
        frame();
        map.update();
        togglesSeen.push_back(toggles);
    }
    // T goes down at frames 2, 7 and 9. Holding it through frames 3 and 4, or 10, adds nothing.
    EXPECT_EQ(togglesSeen, (std::vector<int>{0, 1, 1, 1, 1, 1, 2, 2, 3, 3}));
    EXPECT_EQ(steering, 3); // frames 3, 4 and 5
}

} // namespace
