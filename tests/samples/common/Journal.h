// What the example application's tests see of their test plug-ins: every
// plug-in notes, in one journal shared by the test program and the plug-ins,
// when it is loaded, when its creator is asked for a system and when that
// system is released, and reads from here how to behave.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#define EXAPP_TEST_API __attribute__((visibility("default")))

namespace ruzo {
namespace test {
namespace exapp {

/// Lines such as "load scripting", "create input", "activate Mouse",
/// "release graphics", oldest first.
EXAPP_TEST_API std::vector<std::string>& journal();
EXAPP_TEST_API void note(const std::string& line);

/// Systems ("scripting", "bindings", "graphics", "physics", "input",
/// "audio") whose creator yields an empty pointer.
EXAPP_TEST_API std::set<std::string>& emptySystems();

/// The device list of the test input system: name and type (0 keyboard,
/// 1 joystick, 2 mouse).
EXAPP_TEST_API std::vector<std::pair<std::string, int>>& inputDevices();

/// Set by the test graphics system while it lives: fires its shutdown signal.
EXAPP_TEST_API std::function<void()>& graphicsShutdown();

/// Back to the start: empty journal, every creator yields a system, a
/// keyboard "Keyboard" and a mouse "Mouse".
EXAPP_TEST_API void reset();

} // namespace exapp
} // namespace test
} // namespace ruzo
