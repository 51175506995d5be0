// The example application: the base class of the demo programs' TheApp.
//
// A derived class names, through six constructor flags, the engine systems it
// needs. initialise() loads each chosen system's plug-in library by name, in
// the order scripting, script bindings, graphics, physics, input, audio, and
// creates the system through its registry's default creator; for input it
// also activates the keyboard and the mouse and attaches them to the two
// event generators. The derived class writes run(), its main loop, which
// goes on until requestShutdown() was called (by a key handler, or by the
// graphics system when it shuts down).
//
//   class TheApp : public ruzo::exapp::ExampleApplication {
//   public:
//       TheApp() : ExampleApplication(false, false, true, false, true, false) {}
//       void run() override { getScriptingSystem().createVM(); ... }
//   };
//   TheApp app; app.initialise(); app.run();
//
// Destruction releases the systems in the order script bindings, scripting,
// input, graphics, physics, audio, then shuts down and deletes the plug-ins of
// mPlugins (last first) and frees the libraries. The event generators go
// last, after the input system and its devices; they never touch a device
// that is gone.
//
// Every system is reached only through its module's interface header, so a
// program links the modules' interface libraries (ruzo::exapp brings them)
// and loads the implementations at run time.
#pragma once

#include "base/Exception.h"
#include "base/Library.h"
#include "base/SharedPtr.h"
#include "base/SmartAssert.h"
#include "base/templates/Registry.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/input/EventGenerators.h"
#include "engine/input/IInputSystem.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/scripting/IBinder.h"
#include "engine/scripting/IScriptingSystem.h"

#include <iostream>
#include <string>
#include <vector>

namespace ruzo {
namespace exapp {

class ExampleApplication {
public:
    /// Stores which systems initialise() loads; loads nothing yet.
    ExampleApplication(bool loadGraphics, bool loadPhysics, bool loadScripting, bool loadInput,
                       bool loadScriptingBindings, bool loadAudio)
        : mShutdownRequested(false),
          mKeyboard(nullptr),
          mMouse(nullptr),
          mLoadGraphics(loadGraphics),
          mLoadPhysics(loadPhysics),
          mLoadScripting(loadScripting),
          mLoadInput(loadInput),
          mLoadScriptingBindings(loadScriptingBindings),
          mLoadAudio(loadAudio) {}

    ExampleApplication(const ExampleApplication&) = delete;
    ExampleApplication& operator=(const ExampleApplication&) = delete;

    virtual ~ExampleApplication() {
        resetSystems();
        unload();
    }

    /// Loads the plug-in of each chosen system and creates the system. A
    /// library that cannot be loaded throws ruzo::Exception out of here; the
    /// systems handled before it stay created.
    virtual void initialise() {
        if (mLoadScripting) {
            mScriptingSystem =
                loadAndCreate<scripting::IScriptingSystem>("scriptingLua", "Cannot load scripting system");
            RUZO_ASSERT(mScriptingSystem).error("Cannot create scripting system.");
        }
        if (mLoadScriptingBindings) {
            mScriptingBindings =
                loadAndCreate<scripting::IBinder>("scriptingBindingsLua", "Cannot load scripting bindings plugin.");
            RUZO_ASSERT(mScriptingBindings).error("Cannot create scripting bindings object.");
        }
        if (mLoadGraphics) {
            mGraphicsSystem = loadAndCreate<graphics::IGraphicsSystem>("graphicsOgre", "Cannot load graphics plugin.",
                                                                       mGraphicsCreatorId);
            // Without a system there is no shutdown signal to subscribe to.
            RUZO_ASSERT(mGraphicsSystem).error("Cannot create graphics system.");
            if (mGraphicsSystem) {
                mGraphicsSystem->subscribeToShutdownSignal([this]() { requestShutdown(); });
            }
        }
        if (mLoadPhysics) {
            mPhysicsSystem = loadAndCreate<physics::IPhysicsSystem>("physicsODE", "Cannot load physics plugin.");
            RUZO_ASSERT(mPhysicsSystem).error("Cannot create physics system.");
        }
        if (mLoadInput) {
            mInputSystem = loadAndCreate<input::IInputSystem>("inputOgre", "Cannot load input plugin.");
            RUZO_ASSERT(mInputSystem).error("Cannot create input system.");
            setupInput();
        }
        if (mLoadAudio) {
            mAudioSystem = loadAndCreate<audio::IAudioSystem>("audioOpenAL", "Cannot load audio plugin.");
        }
    }

    /// The program's main loop.
    virtual void run() = 0;

    void requestShutdown() { mShutdownRequested = true; }
    bool isShutdownRequested() const { return mShutdownRequested; }

    /// One frame's input: the input system reads its devices, then the
    /// mouse and the keyboard event generators call their subscribers.
    void updateInput() {
        getInputSystem().update();
        mMouseEventGenerator.update();
        mKeyboardEventGenerator.update();
    }

    graphics::IGraphicsSystem& getGraphicsSystem() {
        if (!mGraphicsSystem) {
            RUZO_EXCEPT("Don't have a graphics system!");
        }
        return *mGraphicsSystem;
    }
    scripting::IScriptingSystem& getScriptingSystem() {
        if (!mScriptingSystem) {
            RUZO_EXCEPT("Don't have a scripting system!");
        }
        return *mScriptingSystem;
    }
    scripting::IBinder& getScriptingBindings() {
        if (!mScriptingBindings) {
            RUZO_EXCEPT("Don't have scripting bindings!");
        }
        return *mScriptingBindings;
    }
    /// Unchecked: only for a program that asked for physics.
    physics::IPhysicsSystem& getPhysicsSystem() { return *mPhysicsSystem; }
    /// Unchecked: only for a program that asked for input.
    input::IInputSystem& getInputSystem() { return *mInputSystem; }
    /// The activated keyboard (owned by the input system); null without one.
    input::KeyboardDevice* getKeyboard() { return mKeyboard; }

protected:
    /// As the public constructor; the graphics system is made by the creator
    /// registered under graphicsCreatorId (empty: the default creator).
    ExampleApplication(bool loadGraphics, bool loadPhysics, bool loadScripting, bool loadInput,
                       bool loadScriptingBindings, bool loadAudio, const std::string& graphicsCreatorId)
        : ExampleApplication(loadGraphics, loadPhysics, loadScripting, loadInput, loadScriptingBindings, loadAudio) {
        mGraphicsCreatorId = graphicsCreatorId;
    }

    /// Loads a library by name and keeps it loaded for the application's
    /// life; throws ruzo::Exception when it cannot be loaded.
    SharedPtr<base::Library> loadLib(const std::string& name) {
        SharedPtr<base::Library> pDynLib(new base::Library(name));
        RUZO_ASSERT(pDynLib).debug("Out of memory.");
        mLibraries.push_back(pDynLib);
        return pDynLib;
    }

    /// Loads a system's plug-in library, which registers its creator, and
    /// has the registry's creator for `id` make the system (empty id: the
    /// default creator; empty result when the registry yields none). An id
    /// the registry does not hold throws "Unknown Type.".
    template <class T>
    SharedPtr<T> loadAndCreate(const std::string& library, const std::string& loadMessage,
                               const std::string& id = std::string()) {
        SharedPtr<base::Library> pLib = loadLib(library);
        RUZO_ASSERT(pLib).debug(loadMessage);
        return id.empty() ? templates::create<T>() : templates::create<T>(id);
    }

    /// Prints every input device, activates the keyboard and the mouse (a
    /// later device of a kind replaces an earlier one) and attaches them to
    /// the event generators.
    void setupInput() {
        RUZO_ASSERT(mInputSystem);
        if (!mInputSystem) {
            return;
        }
        const input::IInputSystem::DeviceList devices = mInputSystem->getDevices();
        for (const input::IInputSystem::DeviceListEntry& entry : devices) {
            std::cout << "input device: " << entry.name << std::endl;
            if (entry.type == input::DT_KEYBOARD) {
                mKeyboard = mInputSystem->activateDevice(entry.name);
            } else if (entry.type == input::DT_MOUSE) {
                mMouse = mInputSystem->activateDevice(entry.name);
            }
        }
        RUZO_ASSERT(mKeyboard);
        RUZO_ASSERT(mMouse);
        mKeyboardEventGenerator.attachDevice(mKeyboard);
        mMouseEventGenerator.attachDevice(mMouse);
    }

    /// Releases the systems; each is destroyed when this was its last owner.
    void resetSystems() {
        mScriptingBindings.reset();
        mScriptingSystem.reset();
        mInputSystem.reset();
        mGraphicsSystem.reset();
        mPhysicsSystem.reset();
        mAudioSystem.reset();
    }

    /// Releases the systems, shuts down and deletes the plug-ins (last
    /// first), then frees the libraries.
    void unload() {
        resetSystems();
        for (auto it = mPlugins.rbegin(); it != mPlugins.rend(); ++it) {
            (*it)->shutdown();
            delete *it;
        }
        mPlugins.clear();
        mLibraries.clear();
    }

    /// Plug-ins owned by the application; a derived class adds them.
    std::vector<base::Plugin*> mPlugins;
    std::vector<SharedPtr<base::Library>> mLibraries;
    SharedPtr<graphics::IGraphicsSystem> mGraphicsSystem;
    SharedPtr<physics::IPhysicsSystem> mPhysicsSystem;
    SharedPtr<scripting::IScriptingSystem> mScriptingSystem;
    SharedPtr<scripting::IBinder> mScriptingBindings;
    SharedPtr<input::IInputSystem> mInputSystem;
    SharedPtr<audio::IAudioSystem> mAudioSystem;
    bool mShutdownRequested;
    input::KeyboardEventGenerator mKeyboardEventGenerator;
    input::MouseEventGenerator mMouseEventGenerator;
    input::KeyboardDevice* mKeyboard;
    input::MouseDevice* mMouse;
    bool mLoadGraphics;
    bool mLoadPhysics;
    bool mLoadScripting;
    bool mLoadInput;
    bool mLoadScriptingBindings;
    bool mLoadAudio;
    /// The graphics creator's id; empty: the registry's default creator.
    std::string mGraphicsCreatorId;
};

} // namespace exapp
} // namespace ruzo
