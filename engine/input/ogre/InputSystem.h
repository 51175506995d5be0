// The input system of the plug-in: one keyboard and one mouse, fed by the
// graphics module's window (through OIS) and by the script RUZO_INPUT_SCRIPT
// names, when there is one.
#pragma once

#include "engine/input/IInputSystem.h"
#include "engine/input/ogre/ScriptSource.h"
#include "engine/input/ogre/WindowSource.h"

#include <memory>

namespace ruzo {
namespace input {
namespace ogre {

class InputSystem : public IInputSystem {
public:
    InputSystem();
    ~InputSystem() override;

    DeviceList getDevices() const override;
    DevicePtr activateDevice(const std::string& name) override;
    void update() override;

private:
    KeyboardDevice mKeyboard;
    MouseDevice mMouse;
    bool mKeyboardActive;
    bool mMouseActive;
    std::uint64_t mUpdates;
    float mFirstUpdateTime;
    std::unique_ptr<ScriptSource> mScript;
    WindowSource mWindow;
};

class InputSystemCreator : public IInputSystem::ICreator {
public:
    SharedPtr<IInputSystem> create() override;
};

} // namespace ogre
} // namespace input
} // namespace ruzo
