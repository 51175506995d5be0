// The input interface library: the registry of input creators, key names,
// the devices and the event generators.
#include "engine/input/EventGenerators.h"
#include "engine/input/IInputSystem.h"

#include "engine/common/Trace.h"

#include <cctype>
#include <cstdlib>

namespace ruzo {
namespace input {

// Defined out of line so that each interface has its key function in this library: vtable and type
// information are emitted here once, and plug-ins and programs share them.
IInputSystem::ICreator::~ICreator() {}
IInputSystem::~IInputSystem() {}

IInputSystem::RegistryType& IInputSystem::getRegistry() {
    // Built on the first call, which C++11 makes thread-safe, so a plug-in that registers its
    // creator from a static initialiser finds the registry ready.
    static RegistryType registry;
    return registry;
}

// ---------------------------------------------------------------- key names

namespace {

struct KeyNameEntry {
    KeyCode key;
    const char* name;
};

// keyName and parseKeyCode both scan this one table, so a code added here can be printed and
// parsed at once. Names must be upper case, since parseKeyCode upper-cases its input before
// comparing, and codes and names must stay unique, since the first match wins. KC_UNASSIGNED has
// no entry, so keyName gives "0" for it.
const KeyNameEntry kKeyNames[] = {
    {KC_ESCAPE, "ESCAPE"}, {KC_1, "1"}, {KC_2, "2"}, {KC_3, "3"}, {KC_4, "4"}, {KC_5, "5"},
    {KC_6, "6"}, {KC_7, "7"}, {KC_8, "8"}, {KC_9, "9"}, {KC_0, "0"}, {KC_MINUS, "MINUS"},
    {KC_EQUALS, "EQUALS"}, {KC_BACK, "BACK"}, {KC_TAB, "TAB"}, {KC_Q, "Q"}, {KC_W, "W"},
    {KC_E, "E"}, {KC_R, "R"}, {KC_T, "T"}, {KC_Y, "Y"}, {KC_U, "U"}, {KC_I, "I"}, {KC_O, "O"},
    {KC_P, "P"}, {KC_LBRACKET, "LBRACKET"}, {KC_RBRACKET, "RBRACKET"}, {KC_RETURN, "RETURN"},
    {KC_LCONTROL, "LCONTROL"}, {KC_A, "A"}, {KC_S, "S"}, {KC_D, "D"}, {KC_F, "F"}, {KC_G, "G"},
    {KC_H, "H"}, {KC_J, "J"}, {KC_K, "K"}, {KC_L, "L"}, {KC_SEMICOLON, "SEMICOLON"},
    {KC_APOSTROPHE, "APOSTROPHE"}, {KC_GRAVE, "GRAVE"}, {KC_LSHIFT, "LSHIFT"},
    {KC_BACKSLASH, "BACKSLASH"}, {KC_Z, "Z"}, {KC_X, "X"}, {KC_C, "C"}, {KC_V, "V"}, {KC_B, "B"},
    {KC_N, "N"}, {KC_M, "M"}, {KC_COMMA, "COMMA"}, {KC_PERIOD, "PERIOD"}, {KC_SLASH, "SLASH"},
    {KC_RSHIFT, "RSHIFT"}, {KC_MULTIPLY, "MULTIPLY"}, {KC_LMENU, "LMENU"}, {KC_SPACE, "SPACE"},
    {KC_CAPITAL, "CAPITAL"}, {KC_F1, "F1"}, {KC_F2, "F2"}, {KC_F3, "F3"}, {KC_F4, "F4"},
    {KC_F5, "F5"}, {KC_F6, "F6"}, {KC_F7, "F7"}, {KC_F8, "F8"}, {KC_F9, "F9"}, {KC_F10, "F10"},
    {KC_NUMLOCK, "NUMLOCK"}, {KC_SCROLL, "SCROLL"}, {KC_NUMPAD7, "NUMPAD7"},
    {KC_NUMPAD8, "NUMPAD8"}, {KC_NUMPAD9, "NUMPAD9"}, {KC_SUBTRACT, "SUBTRACT"},
    {KC_NUMPAD4, "NUMPAD4"}, {KC_NUMPAD5, "NUMPAD5"}, {KC_NUMPAD6, "NUMPAD6"}, {KC_ADD, "ADD"},
    {KC_NUMPAD1, "NUMPAD1"}, {KC_NUMPAD2, "NUMPAD2"}, {KC_NUMPAD3, "NUMPAD3"},
    {KC_NUMPAD0, "NUMPAD0"}, {KC_DECIMAL, "DECIMAL"}, {KC_OEM_102, "OEM_102"}, {KC_F11, "F11"},
    {KC_F12, "F12"}, {KC_NUMPADENTER, "NUMPADENTER"}, {KC_RCONTROL, "RCONTROL"},
    {KC_DIVIDE, "DIVIDE"}, {KC_SYSRQ, "SYSRQ"}, {KC_RMENU, "RMENU"}, {KC_PAUSE, "PAUSE"},
    {KC_HOME, "HOME"}, {KC_UP, "UP"}, {KC_PGUP, "PGUP"}, {KC_LEFT, "LEFT"}, {KC_RIGHT, "RIGHT"},
    {KC_END, "END"}, {KC_DOWN, "DOWN"}, {KC_PGDOWN, "PGDOWN"}, {KC_INSERT, "INSERT"},
    {KC_DELETE, "DELETE"}, {KC_LWIN, "LWIN"}, {KC_RWIN, "RWIN"}, {KC_APPS, "APPS"},
};

std::string upper(const std::string& text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

// The limit of three digits keeps std::atoi in parseKeyCode far from overflow: "999" is the
// largest number it sees. A longer run such as "1000" is looked up as a name, matches none and is
// refused.
bool allDigits(const std::string& text) {
    if (text.empty() || text.size() > 3) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

// For a digit key the result needs "KC_" in front before parseKeyCode can read it back:
// keyName(KC_2) is "2", which alone parses as code 2, KC_1.
std::string keyName(KeyCode key) {
    for (const KeyNameEntry& entry : kKeyNames) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return std::to_string(key);
}

bool parseKeyCode(const std::string& text, KeyCode& key) {
    // A bare number is a scan code; names of single digits need the prefix
    // ("KC_1"), since "1" is the scan code of Escape.
    if (allDigits(text)) {
        const int value = std::atoi(text.c_str());
        if (value < kKeyCodeCount) {
            key = value;
            return true;
        }
        return false;
    }
    std::string name = upper(text);
    // The prefix is looked for after upper-casing, so "kc_w" works too. It introduces names only:
    // "KC_17" leaves "17", which is no name, and fails.
    if (name.compare(0, 3, "KC_") == 0) {
        name.erase(0, 3);
    }
    for (const KeyNameEntry& entry : kKeyNames) {
        if (name == entry.name) {
            key = entry.key;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- devices

InputDevice::InputDevice(const std::string& name, DeviceType type)
    : mName(name), mType(type), mFrame(0), mLiveness(std::make_shared<const int>(0)) {}

// The device holds mLiveness as a shared_ptr and hands out only weak_ptrs, so its destruction here
// is what makes get() return null in the links to this device.
InputDevice::~InputDevice() {}

// Must run once per input update, also when nothing is reported: the generators compare the frame
// number to tell a new update from one already delivered. Held keys and buttons survive it.
void InputDevice::beginFrame() {
    ++mFrame;
    onBeginFrame();
}

KeyboardDevice::KeyboardDevice(const std::string& name) : InputDevice(name, DT_KEYBOARD) {
    mDown.fill(false);
    mPresses.fill(0);
    mReleases.fill(0);
}

bool KeyboardDevice::isKeyDown(KeyCode key) const { return valid(key) && mDown[key]; }

std::uint32_t KeyboardDevice::getPressCount(KeyCode key) const { return valid(key) ? mPresses[key] : 0; }

std::uint32_t KeyboardDevice::getReleaseCount(KeyCode key) const { return valid(key) ? mReleases[key] : 0; }

// State, count and event change together. With key 17 held, a second injectKeyDown(17) changes
// nothing. A press and release within one update leave isKeyDown false but both events in the
// list, so a quick tap can still be seen there.
void KeyboardDevice::injectKeyDown(KeyCode key, unsigned int text) {
    if (!valid(key) || mDown[key]) {
        return;
    }
    mDown[key] = true;
    ++mPresses[key];
    engine::trace("input key down " + std::to_string(key));
    mEvents.push_back(Event{true, KeyboardEvent(key, text)});
}

void KeyboardDevice::injectKeyUp(KeyCode key) {
    if (!valid(key) || !mDown[key]) {
        return;
    }
    mDown[key] = false;
    ++mReleases[key];
    engine::trace("input key up " + std::to_string(key));
    mEvents.push_back(Event{false, KeyboardEvent(key, 0)});
}

// Going through injectKeyUp gives each held key its release count, trace and event; its guard
// skips the keys that are up.
void KeyboardDevice::releaseAll() {
    for (KeyCode key = 0; key < kKeyCodeCount; ++key) {
        injectKeyUp(key);
    }
}

void KeyboardDevice::onBeginFrame() { mEvents.clear(); }

MouseDevice::MouseDevice(const std::string& name) : InputDevice(name, DT_MOUSE) { mDown.fill(false); }

bool MouseDevice::isButtonDown(MouseButton button) const { return button < kButtonCount && mDown[button]; }

// A zero delta leaves no event, so move handlers are not called for it. Opposite moves in one
// update, 3 and then -3 in x, still leave two events although getRelativeMovement() ends at zero.
void MouseDevice::injectMove(const math::Vector3& delta) {
    if (delta == math::Vector3::kZero) {
        return;
    }
    mRelative += delta;
    mPosition += delta;
    mEvents.push_back(Event{Event::MOVED, 0, delta});
}

void MouseDevice::injectButtonDown(MouseButton button) {
    if (button >= kButtonCount || mDown[button]) {
        return;
    }
    mDown[button] = true;
    engine::trace("input button down " + std::to_string(button));
    mEvents.push_back(Event{Event::BUTTON_DOWN, button, math::Vector3::kZero});
}

void MouseDevice::injectButtonUp(MouseButton button) {
    if (button >= kButtonCount || !mDown[button]) {
        return;
    }
    mDown[button] = false;
    engine::trace("input button up " + std::to_string(button));
    mEvents.push_back(Event{Event::BUTTON_UP, button, math::Vector3::kZero});
}

void MouseDevice::releaseAll() {
    for (int button = 0; button < kButtonCount; ++button) {
        injectButtonUp(static_cast<MouseButton>(button));
    }
}

// Only the per-update movement restarts; mPosition and mDown carry on.
void MouseDevice::onBeginFrame() {
    mEvents.clear();
    mRelative = math::Vector3::kZero;
}

// ---------------------------------------------------------------- generators

namespace {

/// The events of the linked device's latest update, when they have not been
/// delivered yet (marking them delivered); else null. A copy, since a handler
/// may update the input system, which replaces the device's events.
template <class Device>
std::unique_ptr<std::vector<typename Device::Event>> takeEvents(const DeviceLink<Device>& link,
                                                                std::uint64_t& deliveredFrame, bool& deliveredAny) {
    // Once frame 7 is delivered, nothing more comes until the device leaves frame 7. deliveredAny
    // is needed besides, since a newly attached device may stand at the same number as the last
    // one. Updates missed in between are not recovered: if the device went from 7 to 9, only the
    // events of 9 are left.
    const Device* device = link.get();
    if (!device || (deliveredAny && deliveredFrame == device->getFrame())) {
        return nullptr;
    }
    // Marked before the caller runs its handlers, so a handler that calls update() on the same
    // generator does not get these events again.
    deliveredFrame = device->getFrame();
    deliveredAny = true;
    return std::unique_ptr<std::vector<typename Device::Event>>(
        new std::vector<typename Device::Event>(device->getEvents()));
}

} // namespace

KeyboardEventGenerator::KeyboardEventGenerator() : mDeliveredFrame(0), mDeliveredAny(false) {}

KeyboardEventGenerator::~KeyboardEventGenerator() {}

// Clearing mDeliveredAny makes the device's current events pending whatever its frame number;
// attaching the same device again therefore delivers them a second time.
void KeyboardEventGenerator::attachDevice(KeyboardDevice* device) {
    mDevice.reset(device);
    mDeliveredAny = false;
}

KeyboardDevice* KeyboardEventGenerator::getDevice() const { return mDevice.get(); }

boost::signals2::connection KeyboardEventGenerator::subscribeToKeyDown(const KeySignal::slot_type& slot) {
    return mKeyDown.connect(slot);
}

boost::signals2::connection KeyboardEventGenerator::subscribeToKeyUp(const KeySignal::slot_type& slot) {
    return mKeyUp.connect(slot);
}

void KeyboardEventGenerator::update() {
    if (const auto events = takeEvents(mDevice, mDeliveredFrame, mDeliveredAny)) {
        for (const KeyboardDevice::Event& e : *events) {
            (e.down ? mKeyDown : mKeyUp)(e.event);
        }
    }
}

MouseEventGenerator::MouseEventGenerator() : mDeliveredFrame(0), mDeliveredAny(false) {}

MouseEventGenerator::~MouseEventGenerator() {}

void MouseEventGenerator::attachDevice(MouseDevice* device) {
    mDevice.reset(device);
    mDeliveredAny = false;
}

MouseDevice* MouseEventGenerator::getDevice() const { return mDevice.get(); }

boost::signals2::connection MouseEventGenerator::subscribeToMouseButtonDown(const ButtonSignal::slot_type& slot) {
    return mButtonDown.connect(slot);
}

boost::signals2::connection MouseEventGenerator::subscribeToMouseButtonUp(const ButtonSignal::slot_type& slot) {
    return mButtonUp.connect(slot);
}

boost::signals2::connection MouseEventGenerator::subscribeToMouseMoved(const MoveSignal::slot_type& slot) {
    return mMoved.connect(slot);
}

// Moves and clicks come from one list and stay interleaved, so a handler that sums the deltas has
// the right position at the moment of a click. The loop runs on the copy, which stays valid even
// if a handler destroys the device.
void MouseEventGenerator::update() {
    const auto events = takeEvents(mDevice, mDeliveredFrame, mDeliveredAny);
    if (!events) {
        return;
    }
    for (const MouseDevice::Event& e : *events) {
        switch (e.kind) {
        case MouseDevice::Event::BUTTON_DOWN:
            mButtonDown(e.button);
            break;
        case MouseDevice::Event::BUTTON_UP:
            mButtonUp(e.button);
            break;
        case MouseDevice::Event::MOVED:
            mMoved(e.delta);
            break;
        }
    }
}

} // namespace input
} // namespace ruzo
