// Event generators: turn what a device reports into calls of the program's
// handlers (Boost.Signals2, slots called in connection order).
//
//   ruzo::input::KeyboardEventGenerator keys;      // before any device exists
//   keys.subscribeToKeyDown([](const ruzo::input::KeyboardEvent& e) { ... });
//   keys.attachDevice(keyboard);
//   // each frame: inputSystem->update(); keys.update();
//
// update() delivers the events of the device's latest input update, in the
// order they happened, once: a second update() before the next input update
// delivers nothing, so a key-down fires once per press, however long the key
// is held. A generator never owns its device; it notices when the device is
// destroyed and then does nothing (its destructor never touches the device).
#pragma once

#include "engine/input/Devices.h"
#include "engine/input/Export.h"

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>

namespace ruzo {
namespace input {

class RUZO_INPUT_API KeyboardEventGenerator {
public:
    typedef boost::signals2::signal<void(const KeyboardEvent&)> KeySignal;

    KeyboardEventGenerator();
    KeyboardEventGenerator(const KeyboardEventGenerator&) = delete;
    KeyboardEventGenerator& operator=(const KeyboardEventGenerator&) = delete;
    ~KeyboardEventGenerator();

    /// Reads this keyboard from now on (null: none). Events of the device's
    /// current update not yet delivered are delivered by the next update().
    void attachDevice(KeyboardDevice* device);
    /// The attached keyboard; null when none is attached or it is gone.
    KeyboardDevice* getDevice() const;

    boost::signals2::connection subscribeToKeyDown(const KeySignal::slot_type& slot);
    boost::signals2::connection subscribeToKeyUp(const KeySignal::slot_type& slot);

    void update();

private:
    DeviceLink<KeyboardDevice> mDevice;
    /// The device's last update delivered (none after attachDevice).
    std::uint64_t mDeliveredFrame;
    bool mDeliveredAny;
    KeySignal mKeyDown;
    KeySignal mKeyUp;
};

class RUZO_INPUT_API MouseEventGenerator {
public:
    typedef boost::signals2::signal<void(MouseButton)> ButtonSignal;
    typedef boost::signals2::signal<void(const math::Vector3&)> MoveSignal;

    MouseEventGenerator();
    MouseEventGenerator(const MouseEventGenerator&) = delete;
    MouseEventGenerator& operator=(const MouseEventGenerator&) = delete;
    ~MouseEventGenerator();

    void attachDevice(MouseDevice* device);
    MouseDevice* getDevice() const;

    boost::signals2::connection subscribeToMouseButtonDown(const ButtonSignal::slot_type& slot);
    boost::signals2::connection subscribeToMouseButtonUp(const ButtonSignal::slot_type& slot);
    /// Called with each relative movement (x, y in pixels, z the wheel).
    boost::signals2::connection subscribeToMouseMoved(const MoveSignal::slot_type& slot);

    void update();

private:
    DeviceLink<MouseDevice> mDevice;
    std::uint64_t mDeliveredFrame;
    bool mDeliveredAny;
    ButtonSignal mButtonDown;
    ButtonSignal mButtonUp;
    MoveSignal mMoved;
};

} // namespace input
} // namespace ruzo
