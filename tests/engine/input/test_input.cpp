// The input interface library without a plug-in: key names, devices, the
// event generators and the action map, fed by hand.
#include "engine/input/ActionMap.h"
#include "engine/input/EventGenerators.h"
#include "engine/input/Devices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ruzo::input;
using ruzo::math::Vector3;

// Feeds keyboard and mouse devices by hand and checks what reaches the subscribers. One input
// update has a fixed order: beginFrame() drops the events of the last update, the inject calls add
// new ones, and then update() on a generator or an action map reads them. Generators pass the
// events on as signals, once per input update, while an action map asks its conditions and fires
// the actions whose conditions hold. Neither keeps a device alive, and both must cope with one
// that has gone. Binding files end in the same conditions, so the last tests check them by
// counting and firing actions.
TEST(KeyCodeTest, ProgramsScanCodes) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{1, "ESCAPE"}, {17, "W"}, {19, "R"}, {20, "T"}, {22, "U"}, {28, "RETURN"}, {31, "S"},
                 {42, "LSHIFT"}, {48, "B"}, {54, "RSHIFT"}, {200, "UP"}, {201, "PGUP"}, {203, "LEFT"},
                 {205, "RIGHT"}, {208, "DOWN"}, {209, "PGDOWN"}};
    for (const auto& c : cases) {
        EXPECT_EQ(keyName(c.code), c.name);
        // Starts at a value that is no key code, so a parser that reports success without writing
        // the result is caught.
        KeyCode parsed = -1;
        ASSERT_TRUE(parseKeyCode(c.name, parsed)) << c.name;
        EXPECT_EQ(parsed, c.code);
    }
}

// A name may be in either case and may carry the KC_ prefix; a plain number from 0 to 255 is a
// scan code. The prefix decides the ambiguous case: "1" is scan code 1, while "KC_1" is the key
// named 1, whose code is 2.
TEST(KeyCodeTest, ParsingForms) {
    const struct {
        const char* text;
        bool ok;
        int code;
    } cases[] = {{"escape", true, 1},  {"KC_ESCAPE", true, 1}, {"kc_up", true, 200}, {"1", true, 1},
                 {"KC_1", true, 2},    {"255", true, 255},     {"256", false, 0},    {"", false, 0},
                 {"NOPE", false, 0},   {"-1", false, 0},       {"12a", false, 0},    {"0", true, 0}};
    for (const auto& c : cases) {
        // A marker value: a failed parse must leave the caller's variable as it was.
        KeyCode key = -7;
        EXPECT_EQ(parseKeyCode(c.text, key), c.ok) << c.text;
        EXPECT_EQ(key, c.ok ? c.code : -7) << c.text;
    }
    // A code without a name comes back as its decimal number, a form that parseKeyCode() accepts.
    EXPECT_EQ(keyName(250), "250");
}

// Events last for one update, while the key state and the press and release counts run on. W goes
// down in the first update, then up, down and up again in the second: two presses and two releases
// in total, but only three events in the second update.
TEST(KeyboardDeviceTest, StateCountsAndEvents) {
    KeyboardDevice keyboard;
    EXPECT_EQ(keyboard.getType(), DT_KEYBOARD);
    keyboard.beginFrame();
    keyboard.injectKeyDown(KC_W, 'w');
    keyboard.injectKeyDown(KC_W, 'w'); // auto-repeat: ignored
    keyboard.injectKeyUp(KC_S);        // not down: ignored
    keyboard.injectKeyDown(999);       // out of range: ignored
    EXPECT_TRUE(keyboard.isKeyDown(KC_W));
    EXPECT_FALSE(keyboard.isKeyDown(999));
    EXPECT_FALSE(keyboard.isKeyDown(-1));
    ASSERT_EQ(keyboard.getEvents().size(), 1u);
    EXPECT_TRUE(keyboard.getEvents()[0].down);
    EXPECT_EQ(keyboard.getEvents()[0].event.getText(), static_cast<unsigned>('w'));
    keyboard.beginFrame();
    EXPECT_TRUE(keyboard.getEvents().empty());
    EXPECT_TRUE(keyboard.isKeyDown(KC_W)); // held across updates
    keyboard.injectKeyUp(KC_W);
    keyboard.injectKeyDown(KC_W);
    // Releases by the device itself count like injected ones: this call adds the second release
    // and the third event.
    keyboard.releaseAll();
    EXPECT_FALSE(keyboard.isKeyDown(KC_W));
    EXPECT_EQ(keyboard.getPressCount(KC_W), 2u);
    EXPECT_EQ(keyboard.getReleaseCount(KC_W), 2u);
    EXPECT_EQ(keyboard.getEvents().size(), 3u);
    EXPECT_EQ(keyboard.getFrame(), 2u);
}

// The relative movement is the sum within one update: (3, -2, 0) + (1, 1, 120) = (4, -1, 120).
// beginFrame() resets it to zero, but the position and the button state carry over.
TEST(MouseDeviceTest, RelativeMovementPerUpdateAndButtons) {
    MouseDevice mouse;
    EXPECT_EQ(mouse.getType(), DT_MOUSE);
    mouse.beginFrame();
    mouse.injectMove(Vector3(3, -2, 0));
    mouse.injectMove(Vector3(1, 1, 120));
    mouse.injectMove(Vector3::kZero); // no event for no movement
    mouse.injectButtonDown(0);
    mouse.injectButtonDown(8); // no such button
    EXPECT_EQ(mouse.getRelativeMovement(), Vector3(4, -1, 120));
    // Two moves and one button press; the zero move and the unknown button leave no event.
    EXPECT_EQ(mouse.getEvents().size(), 3u);
    EXPECT_TRUE(mouse.isButtonDown(0));
    EXPECT_FALSE(mouse.isButtonDown(8));
    mouse.beginFrame();
    EXPECT_EQ(mouse.getRelativeMovement(), Vector3::kZero);
    EXPECT_EQ(mouse.getPosition(), Vector3(4, -1, 120));
    EXPECT_TRUE(mouse.isButtonDown(0));
}

// The conversion checks the device's kind and yields null for the wrong one, so callers must test
// the result. The temporary DevicePtr may die at once, because the pointer it gives refers to a
// device the test owns.
TEST(DevicePtrTest, ConvertsToItsOwnKindOnly) {
    KeyboardDevice keyboard;
    MouseDevice mouse;
    KeyboardDevice* k = DevicePtr(&keyboard);
    MouseDevice* notMouse = DevicePtr(&keyboard);
    MouseDevice* m = DevicePtr(&mouse);
    InputDevice* any = DevicePtr(&mouse);
    EXPECT_EQ(k, &keyboard);
    EXPECT_EQ(notMouse, nullptr);
    EXPECT_EQ(m, &mouse);
    EXPECT_EQ(any, &mouse);
    EXPECT_FALSE(DevicePtr());
    EXPECT_TRUE(DevicePtr(&mouse));
}

// Records what the generators deliver, as text.
struct Recorder {
    // Keyboard and mouse lines share one list, so a test can also check the order between the two
    // generators.
    std::vector<std::string> lines;
    void key(const char* what, const KeyboardEvent& e) { lines.push_back(std::string(what) + " " + std::to_string(e.getKeyCode())); }
    void button(const char* what, MouseButton b) { lines.push_back(std::string(what) + " " + std::to_string(b)); }
    void moved(const Vector3& d) {
        // The cast to int keeps the text short: 5 instead of 5.000000. It drops fractions, so
        // tests use whole numbers.
        lines.push_back("moved " + std::to_string(int(d.x)) + " " + std::to_string(int(d.y)) + " " + std::to_string(int(d.z)));
    }
};

// A generator delivers what happened in the current input update, in the order it was injected,
// and a repeated update() without a new beginFrame() delivers nothing.
TEST(EventGeneratorTest, DeliversEachUpdateOnceInOrder) {
    KeyboardDevice keyboard;
    MouseDevice mouse;
    KeyboardEventGenerator keys;
    MouseEventGenerator buttons;
    Recorder r;
    keys.subscribeToKeyDown([&](const KeyboardEvent& e) { r.key("down", e); });
    keys.subscribeToKeyUp([&](const KeyboardEvent& e) { r.key("up", e); });
    buttons.subscribeToMouseButtonDown([&](MouseButton b) { r.button("bdown", b); });
    buttons.subscribeToMouseButtonUp([&](MouseButton b) { r.button("bup", b); });
    buttons.subscribeToMouseMoved([&](const Vector3& d) { r.moved(d); });
    keys.update(); // nothing attached
    keys.attachDevice(&keyboard);
    buttons.attachDevice(&mouse);

    keyboard.beginFrame();
    mouse.beginFrame();
    keyboard.injectKeyDown(KC_R);
    keyboard.injectKeyDown(KC_ESCAPE);
    mouse.injectMove(Vector3(5, 6, 0));
    mouse.injectButtonDown(3);
    keys.update();
    buttons.update();
    keys.update(); // the same input update again: nothing new
    buttons.update();
    // The keyboard lines come first only because keys.update() is called before buttons.update().
    EXPECT_EQ(r.lines, (std::vector<std::string>{"down 19", "down 1", "moved 5 6 0", "bdown 3"}));

    r.lines.clear();
    for (int frame = 0; frame < 3; ++frame) { // held: no further key-downs
        keyboard.beginFrame();
        keys.update();
    }
    EXPECT_TRUE(r.lines.empty());
    keyboard.beginFrame();
    mouse.beginFrame();
    keyboard.injectKeyUp(KC_R);
    keyboard.injectKeyDown(KC_T); // a tap inside one update gives both events
    keyboard.injectKeyUp(KC_T);
    mouse.injectButtonUp(3);
    keys.update();
    buttons.update();
    // Reading the key state after the update would miss the tap on T, since the key is already up
    // again; the event list keeps both halves.
    EXPECT_EQ(r.lines, (std::vector<std::string>{"up 19", "down 20", "up 20", "bup 3"}));
}

// The key press is still undelivered when the keyboard is destroyed, so the generator must drop
// its device as well as the pending events.
TEST(EventGeneratorTest, OutlivesItsDevicesAndDetaches) {
    KeyboardEventGenerator keys;
    MouseEventGenerator buttons;
    int calls = 0;
    keys.subscribeToKeyDown([&](const KeyboardEvent&) { ++calls; });
    {
        std::unique_ptr<KeyboardDevice> keyboard(new KeyboardDevice);
        std::unique_ptr<MouseDevice> mouse(new MouseDevice);
        keys.attachDevice(keyboard.get());
        buttons.attachDevice(mouse.get());
        EXPECT_EQ(keys.getDevice(), keyboard.get());
        keyboard->beginFrame();
        keyboard->injectKeyDown(KC_A);
    }
    // The devices are gone: the generators neither read nor deliver.
    EXPECT_EQ(keys.getDevice(), nullptr);
    EXPECT_EQ(buttons.getDevice(), nullptr);
    keys.update();
    buttons.update();
    EXPECT_EQ(calls, 0);

    KeyboardDevice other;
    keys.attachDevice(&other);
    other.beginFrame();
    other.injectKeyDown(KC_B);
    // Detaching before update() holds the event back, but the device still has it.
    keys.attachDevice(nullptr);
    keys.update();
    EXPECT_EQ(calls, 0);
    keys.attachDevice(&other); // re-attached: the current update is delivered
    keys.update();
    EXPECT_EQ(calls, 1);
}

// Handlers run in the order of subscription. The result of the second subscription is thrown away
// and the handler stays connected, since a plain signals2 connection does not disconnect when it
// goes out of scope.
TEST(EventGeneratorTest, DisconnectedHandlerIsNotCalled) {
    KeyboardDevice keyboard;
    KeyboardEventGenerator keys;
    keys.attachDevice(&keyboard);
    std::vector<int> order;
    boost::signals2::connection first = keys.subscribeToKeyDown([&](const KeyboardEvent&) { order.push_back(1); });
    keys.subscribeToKeyDown([&](const KeyboardEvent&) { order.push_back(2); });
    keyboard.beginFrame();
    keyboard.injectKeyDown(KC_A);
    keys.update();
    first.disconnect();
    keyboard.beginFrame();
    keyboard.injectKeyDown(KC_B);
    keys.update();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
}

// ---------------------------------------------------------------- actions

TEST(ActionIdTest, NumbersNamesAndOrder) {
    // Constructing an id with a name is what lets findByName() find it later.
    static const ActionId brake(ACTIONID_USER + 1, "test_brake");
    EXPECT_EQ(brake.id(), ACTIONID_USER.id() + 1);
    EXPECT_EQ(brake.name(), "test_brake");
    EXPECT_TRUE(ACTIONID_USER < brake);
    EXPECT_FALSE(brake < ACTIONID_USER);
    int id = 0;
    ASSERT_TRUE(ActionId::findByName("test_brake", id));
    EXPECT_EQ(id, brake.id());
    ASSERT_TRUE(ActionId::findByName("strafe_left", id));
    EXPECT_EQ(id, ACTIONID_STRAFE_LEFT.id());
    EXPECT_FALSE(ActionId::findByName("no_such_action", id));
    const ActionId builtins[] = {ACTIONID_LEFT, ACTIONID_RIGHT, ACTIONID_FORWARD, ACTIONID_REVERSE, ACTIONID_STRAFE_LEFT,
                                 ACTIONID_STRAFE_RIGHT, ACTIONID_UP, ACTIONID_DOWN};
    // The built-in actions must stay below ACTIONID_USER, so that a program can number its own
    // actions upwards from there without a clash.
    for (const ActionId& a : builtins) {
        EXPECT_TRUE(a < ACTIONID_USER) << a.name();
    }
}

class ActionMapTest : public ::testing::Test {
protected:
    // One input update with the given key events ('+' down, '-' up).
    void frame(const std::vector<std::pair<char, KeyCode>>& events = {}) {
        // The order matters: beginFrame() after the injections would throw the events away, and
        // the map has to look last to see them.
        keyboard.beginFrame();
        for (const auto& e : events) {
            if (e.first == '+') {
                keyboard.injectKeyDown(e.second);
            } else {
                keyboard.injectKeyUp(e.second);
            }
        }
        map.update();
    }
    void count(const ActionId& action) {
        // The action is captured by value because the handler runs long after count() has
        // returned.
        map.subscribeToActionIdV(action, [this, action] { fired.push_back(action.id()); });
    }

    // Declared before the map, so it is destroyed after it and outlives the conditions that point
    // to it.
    KeyboardDevice keyboard;
    ActionMap map;
    std::vector<int> fired;
};

// Held fires on every map update while the key is down, pressed on the one that sees it go down,
// released on the one that sees it go up. An unknown mode such as 7 is accepted but never fires.
TEST_F(ActionMapTest, ModesAcrossAPressHeldForFrames) {
    const struct {
        int mode;
        std::vector<int> firesPerFrame; // down, held, held, up, idle
    } cases[] = {{KAM_HELD, {1, 1, 1, 0, 0}}, {KAM_RELEASED, {0, 0, 0, 1, 0}}, {KAM_PRESSED, {1, 0, 0, 0, 0}}, {7, {0, 0, 0, 0, 0}}};
    for (const auto& c : cases) {
        // A new map and keyboard for each mode, so no key state or binding carries over to the
        // next case.
        ActionMap local;
        KeyboardDevice kb;
        int fires = 0;
        local.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&kb, KC_T, c.mode));
        local.subscribeToActionIdV(ACTIONID_FORWARD, [&] { ++fires; });
        std::vector<int> seen;
        const std::vector<std::vector<std::pair<char, KeyCode>>> frames = {{{'+', KC_T}}, {}, {}, {{'-', KC_T}}, {}};
        for (const auto& f : frames) {
            fires = 0;
            kb.beginFrame();
            for (const auto& e : f) {
                e.first == '+' ? kb.injectKeyDown(e.second) : kb.injectKeyUp(e.second);
            }
            local.update();
            local.update(); // a second map update in the same frame adds nothing new
            seen.push_back(fires);
        }
        // The table counts one map update per frame, but the loop makes two. Pressed and released
        // still fire once, as the second update finds no new change; only held doubles, from 1 to
        // 2.
        std::vector<int> expected = c.firesPerFrame;
        if (c.mode == KAM_HELD) {
            expected = {2, 2, 2, 0, 0}; // held: every map update while down
        }
        EXPECT_EQ(seen, expected) << "mode " << c.mode;
    }
}

// The key is already up when the map looks, so the held mode cannot rely on the current state
// alone: a press within the update still has to count. The empty second frame adds nothing, which
// shows that the tap is used up.
TEST_F(ActionMapTest, TapWithinOneUpdateFiresHeldAndPressedOnce) {
    map.reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_HELD));
    map.reg(ACTIONID_RIGHT, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_PRESSED));
    map.reg(ACTIONID_UP, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_RELEASED));
    count(ACTIONID_LEFT);
    count(ACTIONID_RIGHT);
    count(ACTIONID_UP);
    frame({{'+', KC_LEFT}, {'-', KC_LEFT}});
    frame();
    EXPECT_EQ(fired, (std::vector<int>{ACTIONID_LEFT.id(), ACTIONID_RIGHT.id(), ACTIONID_UP.id()}));
}

// A condition counts presses from its registration on. Otherwise a binding made while its key is
// held, as in a mode switch, would fire at once.
TEST_F(ActionMapTest, KeyHeldAtRegistrationIsNoNewPress) {
    frame({{'+', KC_T}});
    map.reg(ACTIONID_JUMP, new KeyboardActionCondition(&keyboard, KC_T, KAM_PRESSED));
    count(ACTIONID_JUMP);
    frame();
    EXPECT_TRUE(fired.empty());
    frame({{'-', KC_T}});
    frame({{'+', KC_T}});
    EXPECT_EQ(fired.size(), 1u);
}

// Two conditions for one action count as "either key", not as two triggers. The order of firing
// follows registration and not the keyboard: Left goes down first, yet the forward action fires
// first.
TEST_F(ActionMapTest, ActionFiresOnceWhateverNumberOfConditionsHold) {
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_UP, KAM_HELD));
    map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_W, KAM_HELD));
    map.reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_HELD));
    count(ACTIONID_FORWARD);
    count(ACTIONID_LEFT);
    frame({{'+', KC_LEFT}, {'+', KC_W}, {'+', KC_UP}});
    // in the order of the first holding condition
    EXPECT_EQ(fired, (std::vector<int>{ACTIONID_FORWARD.id(), ACTIONID_LEFT.id()}));
    EXPECT_EQ(map.getConditionCount(), 3u);
}

// A copied connection names the same condition as the original, so disconnecting through the copy
// also ends the original. It is possible on a const object because it changes the map's binding
// and not the handle.
TEST_F(ActionMapTest, DisconnectRemovesOnlyItsCondition) {
    ConditionConnection a = map.reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_HELD));
    ConditionConnection b = map.reg(ACTIONID_RIGHT, new KeyboardActionCondition(&keyboard, KC_RIGHT, KAM_HELD));
    count(ACTIONID_LEFT);
    count(ACTIONID_RIGHT);
    EXPECT_TRUE(a.connected());
    const ConditionConnection copy = a;
    copy.disconnect();
    EXPECT_FALSE(a.connected());
    a.disconnect(); // twice: nothing
    EXPECT_TRUE(b.connected());
    frame({{'+', KC_LEFT}, {'+', KC_RIGHT}});
    EXPECT_EQ(fired, (std::vector<int>{ACTIONID_RIGHT.id()}));
    EXPECT_EQ(map.getConditionCount(), 1u);
    // A null condition is refused and adds no binding. The handle returned acts like a
    // default-constructed one: not connected, and disconnecting it does nothing.
    EXPECT_FALSE(map.reg(ACTIONID_LEFT, nullptr).connected());
    EXPECT_FALSE(ConditionConnection().connected());
    ConditionConnection().disconnect();
}

// The map's list of conditions changes while update() is working through it. The actions due are
// therefore settled before handlers run: Up still fires forward in the frame in which the toggle
// removes its binding.
TEST_F(ActionMapTest, HandlersMayRebindDuringUpdate) {
    // The vehicle toggle: a pressed-mode handler that drops the bindings and
    // makes new ones from inside the map's update.
    std::vector<ConditionConnection> bindings;
    int toggles = 0;
    bindings.push_back(map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_UP, KAM_HELD)));
    map.reg(ACTIONID_USER, new KeyboardActionCondition(&keyboard, KC_T, KAM_PRESSED));
    map.subscribeToActionIdV(ACTIONID_USER, [&] {
        ++toggles;
        for (const ConditionConnection& c : bindings) {
            // Needed before the clear() below: dropping a connection object does not remove its
            // condition, as the toggle's own binding shows, whose result is never kept.
            c.disconnect();
        }
        bindings.clear();
        bindings.push_back(map.reg(ACTIONID_FORWARD, new KeyboardActionCondition(&keyboard, KC_W, KAM_HELD)));
    });
    count(ACTIONID_FORWARD);
    frame({{'+', KC_T}, {'+', KC_UP}});
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(fired.size(), 1u); // by Up, asked before the toggle ran
    fired.clear();
    frame(); // T and Up still held: no toggle, Up no longer bound
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(fired.empty());
    frame({{'+', KC_W}});
    EXPECT_EQ(fired.size(), 1u);
    // The toggle's condition and the new one for W; the one for Up is gone.
    EXPECT_EQ(map.getConditionCount(), 2u);
}

// Covers both directions: a connection whose map has been destroyed, and a condition whose
// keyboard has been destroyed. In either case later calls must do nothing.
TEST(ActionMapLifetimeTest, ConnectionsAndConditionsOutliveWhatTheyName) {
    ConditionConnection connection;
    {
        ActionMap map;
        // A null keyboard is allowed at registration and still gives a connected binding.
        connection = map.reg(ACTIONID_LEFT, new KeyboardActionCondition(nullptr, KC_LEFT, KAM_HELD));
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect(); // the map is gone: nothing happens

    ActionMap map;
    int fires = 0;
    map.subscribeToActionIdV(ACTIONID_LEFT, [&] { ++fires; });
    {
        KeyboardDevice keyboard;
        map.reg(ACTIONID_LEFT, new KeyboardActionCondition(&keyboard, KC_LEFT, KAM_HELD));
        keyboard.beginFrame();
        keyboard.injectKeyDown(KC_LEFT);
        map.update();
        EXPECT_EQ(fires, 1);
    }
    map.update(); // the keyboard is gone: its condition never holds
    EXPECT_EQ(fires, 1);
}

// ---------------------------------------------------------------- key-binding files

class KeyBindingFileTest : public ::testing::Test {
protected:
    // Runs after failed tests too, so no file is left behind; for a test that wrote none, the
    // failed removal does no harm.
    void TearDown() override { std::remove(path.c_str()); }
    // The temporary stream closes at the end of the statement, so the text is on disk when
    // loadFromFile() opens the file.
    void write(const std::string& text) { std::ofstream(path.c_str()) << text; }

    // The process id keeps test binaries that run at the same time from overwriting each other's
    // file.
    std::string path = ::testing::TempDir() + "ruzo_test_bindings_" + std::to_string(getpid()) + ".txt";
    KeyboardDevice keyboard;
    ActionMap map;
};

// A line holds an action, a key and a mode, each as a name or a number. "forward 200 2" is
// therefore the forward action on Up in pressed mode, and mode 0 in the line above it means held.
TEST_F(KeyBindingFileTest, ReadsNamesNumbersAndComments) {
    write("# the jet\n"
          "left LEFT held\n"
          "  strafe_left a 0   # by name, lower case\n"
          "\n"
          "forward 200 2\n"
          "1002 KC_T pressed\n");
    std::vector<ConditionConnection> connections;
    // The callback receives one connection for each binding made; blank lines and comments make
    // none.
    EXPECT_TRUE(ActionMap::loadFromFile(map, path, &keyboard,
                                        [&](const ConditionConnection& c) { connections.push_back(c); }));
    EXPECT_EQ(connections.size(), 4u);
    EXPECT_EQ(map.getConditionCount(), 4u);
    std::vector<int> fired;
    for (int action : {ACTIONID_LEFT.id(), ACTIONID_STRAFE_LEFT.id(), ACTIONID_FORWARD.id(), 1002}) {
        // Subscriptions match by number alone, so an id with an empty name is enough, and 1002
        // works without a constant of its own.
        map.subscribeToActionIdV(ActionId(action, ""), [&fired, action] { fired.push_back(action); });
    }
    keyboard.beginFrame();
    for (KeyCode key : {KC_LEFT, KC_A, KC_UP, KC_T}) {
        keyboard.injectKeyDown(key);
    }
    map.update();
    map.update(); // held: left and strafe_left again; forward and 1002 are per press
    // The first update gives 1, 5, 3, 1002 in file order; the second gives only the two held
    // actions, 1 and 5.
    EXPECT_EQ(fired, (std::vector<int>{1, 5, 3, 1002, 1, 5}));
    for (const ConditionConnection& c : connections) {
        c.disconnect();
    }
    EXPECT_EQ(map.getConditionCount(), 0u);
}

// A bad line does not end the loading. Here the first and last lines are good, and those between
// fail on the action, the key, the mode word, the mode number, a missing mode and an extra word.
// The result is false, yet two bindings stay in the map, so a caller must not read false as
// "nothing was bound".
TEST_F(KeyBindingFileTest, BadLinesAreSkippedAndReported) {
    write("left LEFT held\n"
          "nosuchaction UP held\n"
          "right NOSUCHKEY held\n"
          "up W sometimes\n"
          "down S 9\n"
          "forward UP\n"
          "reverse DOWN held extra\n"
          "right RIGHT 0\n");
    EXPECT_FALSE(ActionMap::loadFromFile(map, path, &keyboard));
    EXPECT_EQ(map.getConditionCount(), 2u);
}

// A file that cannot be opened gives the same false as a bad line; only the condition count tells
// the two apart.
TEST_F(KeyBindingFileTest, MissingFileRegistersNothing) {
    EXPECT_FALSE(ActionMap::loadFromFile(map, path + ".missing", &keyboard));
    EXPECT_EQ(map.getConditionCount(), 0u);
}

// Reads the demo's real file from the source tree. The true result means that no line was skipped,
// and the count has to be changed along with the file when a binding is added or removed.
TEST(KeyBindingMediaTest, VehicleDemoBindingsLoadWhole) {
    KeyboardDevice keyboard;
    ActionMap map;
    EXPECT_TRUE(ActionMap::loadFromFile(map, RUZO_SOURCE_DIR "/media/vehicles/demo.actionmap.txt", &keyboard));
    EXPECT_EQ(map.getConditionCount(), 8u);
}

TEST(InputTraceTest, KeysAndButtonsGoingDownAndUpAreTraced) {
    // RUZO_TRACE names this file for the whole test binary (CMake).
    const char* path = std::getenv("RUZO_TRACE");
    ASSERT_NE(path, nullptr);
    // Earlier tests in this process have traced their keys into the same file, so it is emptied
    // first to leave only the lines of this test.
    std::ofstream(path, std::ios::trunc).close();
    KeyboardDevice keyboard;
    MouseDevice mouse;
    // No beginFrame() is needed: the trace is written as the key is injected, not when a generator
    // or map reads the events.
    keyboard.injectKeyDown(KC_B);
    keyboard.injectKeyDown(KC_B); // a repeat is not a new press
    keyboard.injectKeyUp(KC_B);
    mouse.injectButtonDown(2);
    mouse.injectMove(Vector3(1, 1, 0)); // moves are not traced
    mouse.injectButtonUp(2);
    // The file is read while the process is still running, so the trace has to reach it line by
    // line and cannot wait in a buffer until exit.
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"input key down 48", "input key up 48", "input button down 2",
                                               "input button up 2"}));
}

} // namespace
