// Window input: keys sent to the graphics module's render window (with
// xdotool, under the test's X display) reach the keyboard generator through
// the input plug-in.
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/EventGenerators.h"
#include "engine/input/IInputSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace ruzo;

TEST(InputWindowTest, KeysSentToTheGraphicsWindowReachTheGenerators) {
    unsetenv("RUZO_INPUT_SCRIPT");
    // The libraries stay loaded for the whole run, as in the programs.
    static base::Library* graphicsLibrary = new base::Library("graphicsOgre");
    static base::Library* inputLibrary = new base::Library("inputOgre");
    (void)graphicsLibrary;
    (void)inputLibrary;

    SharedPtr<graphics::IGraphicsSystem> graphics = templates::create<graphics::IGraphicsSystem>("ogre3d");
    ASSERT_TRUE(graphics);
    const graphics::RenderWindowInfo window = graphics::getCurrentRenderWindow();
    ASSERT_NE(window.nativeWindow, 0u);

    input::KeyboardEventGenerator keys;
    input::MouseEventGenerator buttons;
    std::vector<std::string> seen;
    keys.subscribeToKeyDown([&](const input::KeyboardEvent& e) { seen.push_back("down " + std::to_string(e.getKeyCode())); });
    keys.subscribeToKeyUp([&](const input::KeyboardEvent& e) { seen.push_back("up " + std::to_string(e.getKeyCode())); });
    std::vector<int> pressedButtons;
    buttons.subscribeToMouseButtonDown([&](input::MouseButton b) { pressedButtons.push_back(b); });
    {
        SharedPtr<input::IInputSystem> system = templates::create<input::IInputSystem>();
        ASSERT_TRUE(system);
        input::KeyboardDevice* keyboard = system->activateDevice("Keyboard");
        input::MouseDevice* mouse = system->activateDevice("Mouse");
        keys.attachDevice(keyboard);
        buttons.attachDevice(mouse);
        system->update(); // attaches to the window

        const std::string id = std::to_string(window.nativeWindow);
        ASSERT_EQ(std::system(("xdotool key --window " + id + " t").c_str()), 0);
        ASSERT_EQ(std::system(("xdotool click --window " + id + " 1").c_str()), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((seen.size() < 2 || pressedButtons.empty()) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            system->update();
            buttons.update();
            keys.update();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"down 20", "up 20"}));
        EXPECT_EQ(pressedButtons, std::vector<int>{0}); // X's button 1, the left one
        EXPECT_FALSE(keyboard->isKeyDown(input::KC_T));
    }
    // The input system goes before the graphics system, as in the programs.
    graphics.reset();
}

} // namespace
