// The input system's device list entry: a plain value with its own name.
#include "engine/input/DeviceListEntry.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using ruzo::input::DeviceListEntry;

// Fixes the size of the device type and the absence of virtual functions at compile time, then
// checks the type numbers and that copies are independent at run time.
static_assert(sizeof(ruzo::input::DeviceType) == 4, "the device type is 32-bit");
static_assert(!std::is_polymorphic<DeviceListEntry>::value, "a device list entry has no virtual operations");

TEST(DeviceListEntryTest, KindsAndValues) {
    EXPECT_EQ(ruzo::input::DT_KEYBOARD, 0);
    EXPECT_EQ(ruzo::input::DT_MOUSE, 2);
    const DeviceListEntry mouse("Mouse", ruzo::input::DT_MOUSE);
    EXPECT_EQ(mouse.name, "Mouse");
    EXPECT_EQ(mouse.type, ruzo::input::DT_MOUSE);
    // The type is stored as given, without a range check.
    const DeviceListEntry other("Wheel", static_cast<ruzo::input::DeviceType>(7));
    EXPECT_EQ(other.type, 7);
}

TEST(DeviceListEntryTest, CopiesOwnTheirName) {
    // 64 characters exceed the usual small-string buffer, so the name lives on the heap and shared
    // storage would show.
    DeviceListEntry original(std::string(64, 'k'), ruzo::input::DT_KEYBOARD);
    DeviceListEntry copy(original);
    DeviceListEntry assigned;
    assigned = original;
    original.name.assign("changed");
    original.type = ruzo::input::DT_MOUSE;
    EXPECT_EQ(copy.name, std::string(64, 'k'));
    EXPECT_EQ(assigned.name, std::string(64, 'k'));
    EXPECT_EQ(copy.type, ruzo::input::DT_KEYBOARD);
    // Different addresses prove separate buffers.
    EXPECT_NE(copy.name.data(), original.name.data());
}

} // namespace
