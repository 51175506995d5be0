// The input devices: a keyboard and a mouse, owned by the input system that
// made them (IInputSystem::activateDevice hands out plain pointers).
//
// A device holds the state of the last input update (which keys and buttons
// are down, how far the mouse moved) and the events of that update in the
// order they happened. The input system starts each update with beginFrame(),
// which forgets the previous update's events, and then feeds what its sources
// report through the inject calls. The event generators and the action map
// read devices; they keep a liveness token (getLivenessToken) so that they
// never touch a device that is gone, also not in their destructors.
//
// With RUZO_TRACE set, every key and button that goes down or up is traced
// ("input key down 17", "input button up 0").
#pragma once

#include "base/math/Vector3.h"
#include "engine/input/DeviceListEntry.h"
#include "engine/input/Export.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ruzo {
namespace input {

/// A key event: which key, and the character it typed (0 when the source
/// does not know one, as for scripted input).
class RUZO_INPUT_API KeyboardEvent {
public:
    explicit KeyboardEvent(KeyCode key = KC_UNASSIGNED, unsigned int text = 0) : mKey(key), mText(text) {}
    KeyCode getKeyCode() const { return mKey; }
    unsigned int getText() const { return mText; }

private:
    KeyCode mKey;
    unsigned int mText;
};

class RUZO_INPUT_API InputDevice {
public:
    InputDevice(const std::string& name, DeviceType type);
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    virtual ~InputDevice();

    const std::string& getName() const { return mName; }
    DeviceType getType() const { return mType; }

    /// The number of input updates so far (0 before the first).
    std::uint64_t getFrame() const { return mFrame; }

    /// Expires when the device is destroyed.
    std::weak_ptr<const void> getLivenessToken() const { return mLiveness; }

    /// Starts an input update: the previous update's events are forgotten.
    void beginFrame();

protected:
    virtual void onBeginFrame() = 0;

private:
    std::string mName;
    DeviceType mType;
    std::uint64_t mFrame;
    std::shared_ptr<const int> mLiveness;
};

class RUZO_INPUT_API KeyboardDevice : public InputDevice {
public:
    struct Event {
        bool down;
        KeyboardEvent event;
    };

    explicit KeyboardDevice(const std::string& name = "Keyboard");

    /// True while the key is held (from its key-down to its key-up).
    bool isKeyDown(KeyCode key) const;

    /// How many times the key went down, and up, since the device was made.
    std::uint32_t getPressCount(KeyCode key) const;
    std::uint32_t getReleaseCount(KeyCode key) const;

    /// The key events of the current update, oldest first.
    const std::vector<Event>& getEvents() const { return mEvents; }

    /// A key went down; ignored while it is already down (auto-repeat) and
    /// for codes outside 0..255.
    void injectKeyDown(KeyCode key, unsigned int text = 0);
    /// A key went up; ignored while it is up.
    void injectKeyUp(KeyCode key);
    /// Every held key goes up (the window lost the keyboard).
    void releaseAll();

protected:
    void onBeginFrame() override;

private:
    static bool valid(KeyCode key) { return key >= 0 && key < kKeyCodeCount; }

    std::array<bool, kKeyCodeCount> mDown;
    std::array<std::uint32_t, kKeyCodeCount> mPresses;
    std::array<std::uint32_t, kKeyCodeCount> mReleases;
    std::vector<Event> mEvents;
};

typedef unsigned char MouseButton;

class RUZO_INPUT_API MouseDevice : public InputDevice {
public:
    /// Buttons 0 (left), 1 (right), 2 (middle), 3 and up: extra buttons.
    static const int kButtonCount = 8;

    struct Event {
        enum Kind { BUTTON_DOWN, BUTTON_UP, MOVED };
        Kind kind;
        MouseButton button;
        math::Vector3 delta;
    };

    explicit MouseDevice(const std::string& name = "Mouse");

    bool isButtonDown(MouseButton button) const;
    /// The movement of the current update: x and y in pixels, z the wheel.
    const math::Vector3& getRelativeMovement() const { return mRelative; }
    /// The sum of every movement since the device was made.
    const math::Vector3& getPosition() const { return mPosition; }

    /// The mouse events of the current update, oldest first.
    const std::vector<Event>& getEvents() const { return mEvents; }

    void injectMove(const math::Vector3& delta);
    /// Ignored while the button is already down, and for buttons 8 and up.
    void injectButtonDown(MouseButton button);
    void injectButtonUp(MouseButton button);
    void releaseAll();

protected:
    void onBeginFrame() override;

private:
    std::array<bool, kButtonCount> mDown;
    math::Vector3 mRelative;
    math::Vector3 mPosition;
    std::vector<Event> mEvents;
};

/// A non-owning link to a device that notices the device's destruction:
/// get() is null once the device is gone. Holders never touch the device
/// when they are destroyed.
template <class Device>
class DeviceLink {
public:
    explicit DeviceLink(Device* device = nullptr) { reset(device); }
    void reset(Device* device) {
        mDevice = device;
        mAlive = device ? device->getLivenessToken() : std::weak_ptr<const void>();
    }
    Device* get() const { return (mDevice && !mAlive.expired()) ? mDevice : nullptr; }

private:
    Device* mDevice;
    std::weak_ptr<const void> mAlive;
};

/// A non-owning pointer to a device, as activateDevice returns it: it
/// converts to the device's own kind, and to null for another kind, so
///   KeyboardDevice* keyboard = system.activateDevice("Keyboard");
/// never yields a keyboard pointer to a mouse.
class RUZO_INPUT_API DevicePtr {
public:
    DevicePtr(InputDevice* device = nullptr) : mDevice(device) {}
    InputDevice* get() const { return mDevice; }
    InputDevice* operator->() const { return mDevice; }
    explicit operator bool() const { return mDevice != nullptr; }
    operator InputDevice*() const { return mDevice; }
    operator KeyboardDevice*() const { return dynamic_cast<KeyboardDevice*>(mDevice); }
    operator MouseDevice*() const { return dynamic_cast<MouseDevice*>(mDevice); }

private:
    InputDevice* mDevice;
};

} // namespace input
} // namespace ruzo
