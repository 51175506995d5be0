/*
 * Owns both devices and runs the input update. Each update() starts a new frame on both, then lets
 * the script and after it the window inject into those that have been activated; the devices keep
 * the result until the next update. The devices are members, so pointers from activateDevice die
 * with the system.
 */
#include "engine/input/ogre/InputSystem.h"

#include "base/native/Native.h"

#include <cstdlib>

namespace ruzo {
namespace input {
namespace ogre {

InputSystem::InputSystem()
    : mKeyboard("Keyboard"), mMouse("Mouse"), mKeyboardActive(false), mMouseActive(false), mUpdates(0),
      mFirstUpdateTime(0.0f) {
    const char* script = std::getenv("RUZO_INPUT_SCRIPT");
    if (script && *script) {
        mScript.reset(new ScriptSource(script));
    }
}

InputSystem::~InputSystem() {}

IInputSystem::DeviceList InputSystem::getDevices() const {
    DeviceList devices;
    devices.push_back(DeviceListEntry(mKeyboard.getName(), mKeyboard.getType()));
    devices.push_back(DeviceListEntry(mMouse.getName(), mMouse.getType()));
    return devices;
}

DevicePtr InputSystem::activateDevice(const std::string& name) {
    if (name == mKeyboard.getName()) {
        mKeyboardActive = true;
        return DevicePtr(&mKeyboard);
    }
    if (name == mMouse.getName()) {
        mMouseActive = true;
        return DevicePtr(&mMouse);
    }
    return DevicePtr();
}

void InputSystem::update() {
    const float now = native::getTime();
    // Script times count from the first update, which is number 1 at 0 seconds.
    if (mUpdates == 0) {
        mFirstUpdateTime = now;
    }
    ++mUpdates;
    // An inactive device gets a new frame too, so both frame counts stay equal to mUpdates.
    mKeyboard.beginFrame();
    mMouse.beginFrame();
    KeyboardDevice* keyboard = mKeyboardActive ? &mKeyboard : nullptr;
    MouseDevice* mouse = mMouseActive ? &mMouse : nullptr;
    if (mScript) {
        mScript->feed(mUpdates, static_cast<double>(now - mFirstUpdateTime), keyboard, mouse);
    }
    mWindow.feed(keyboard, mouse);
}

SharedPtr<IInputSystem> InputSystemCreator::create() { return SharedPtr<IInputSystem>(new InputSystem); }

} // namespace ogre
} // namespace input
} // namespace ruzo
