// The input module: a program loads the plug-in "inputOgre", which registers
// its creator in IInputSystem::getRegistry() under "ogre", then calls
//   auto input = ruzo::templates::create<ruzo::input::IInputSystem>();
//   for (auto& entry : input->getDevices()) ...          // keyboard, mouse
//   ruzo::input::KeyboardDevice* keyboard = input->activateDevice("Keyboard");
// and each frame input->update(), after which the devices show the state and
// the events of that update (Devices.h) and the event generators deliver them
// (EventGenerators.h).
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/input/DeviceListEntry.h"
#include "engine/input/Devices.h"
#include "engine/input/Export.h"

#include <string>
#include <vector>

namespace ruzo {
namespace input {

class RUZO_INPUT_API IInputSystem {
public:
    /// Registered by an input plug-in; owned by the plug-in's registration.
    class RUZO_INPUT_API ICreator {
    public:
        virtual ~ICreator();
        /// A new input system, owned by the caller.
        virtual SharedPtr<IInputSystem> create() = 0;
    };
    struct RegistryConfig {
        typedef std::string Id;
        typedef IInputSystem::ICreator ICreator;
    };
    typedef templates::Registry<RegistryConfig> RegistryType;
    typedef input::DeviceListEntry DeviceListEntry;
    typedef std::vector<DeviceListEntry> DeviceList;

    virtual ~IInputSystem();

    /// Every device the system offers (a keyboard of type 0, a mouse of
    /// type 2), active or not.
    virtual DeviceList getDevices() const = 0;

    /// Makes the named device report from the next update on and returns it
    /// (owned by the system; it lives as long as the system). Null for a
    /// name getDevices does not list. Activating twice gives the same device.
    virtual DevicePtr activateDevice(const std::string& name) = 0;

    /// Reads every source (the window, a script) and brings the active
    /// devices up to date. Never blocks.
    virtual void update() = 0;

    /// The process's one registry of input creators.
    static RegistryType& getRegistry();
};

} // namespace input
} // namespace ruzo
