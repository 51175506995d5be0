// Test plug-in "inputOgre": an input system offering the devices of
// inputDevices(); it owns the devices it activates, so they go with it.
#include "TestPlugin.h"
#include "engine/input/IInputSystem.h"

#include <map>
#include <memory>

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public NotedSystem<input::IInputSystem> {
public:
    using NotedSystem::NotedSystem;

    // Reads the list afresh on each call, so a test can change it up to the moment the application
    // asks. The type number is cast unchecked: a 7 goes through as it is.
    DeviceList getDevices() const override {
        DeviceList list;
        for (const auto& device : inputDevices()) {
            list.push_back(DeviceListEntry(device.first, static_cast<input::DeviceType>(device.second)));
        }
        return list;
    }

    input::DevicePtr activateDevice(const std::string& name) override {
        note("activate " + name);
        // The lookup inserts an empty entry for a new name. A repeated call notes again but hands
        // out the same device, and a name that is neither keyboard nor mouse keeps its empty entry
        // and yields a null device.
        std::unique_ptr<input::InputDevice>& device = mActive[name];
        if (!device) {
            for (const auto& entry : inputDevices()) {
                if (entry.first == name && entry.second == input::DT_KEYBOARD) {
                    device.reset(new input::KeyboardDevice(name));
                } else if (entry.first == name && entry.second == input::DT_MOUSE) {
                    device.reset(new input::MouseDevice(name));
                }
            }
        }
        return input::DevicePtr(device.get());
    }

    void update() override {}

private:
    // Destroyed before the base class destructor runs, so the devices are already gone when
    // "release input" is noted.
    std::map<std::string, std::unique_ptr<input::InputDevice>> mActive;
};

LoadNote gLoaded("input");
templates::CreatorRegistration<input::IInputSystem> gRegistration(
    "test", std::make_shared<NotedCreator<input::IInputSystem, System>>("input"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
