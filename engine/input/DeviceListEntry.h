// One entry of the input system's device list: a device's name and kind.
// The input system's interface names it IInputSystem::DeviceListEntry.
#pragma once

#include <cstdint>
#include <string>

namespace ruzo {
namespace input {

/// Device kinds; other values stand for other kinds of device.
enum DeviceType : std::int32_t { DT_KEYBOARD = 0, DT_JOYSTICK = 1, DT_MOUSE = 2 };

/// A plain value: copies carry their own name.
struct DeviceListEntry {
    DeviceListEntry() : type(DT_KEYBOARD) {}
    DeviceListEntry(const std::string& deviceName, DeviceType deviceType) : name(deviceName), type(deviceType) {}

    std::string name;
    DeviceType type;
};

} // namespace input
} // namespace ruzo
