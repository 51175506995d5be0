// The raf module: an application framework that loads plug-ins, creates
// engine systems and runs a main state, so that a program only describes
// itself (raf/ApplicationConfiguration.h) and writes its scene.
//
//   TheApp app;                                   // ExampleApplication<TheConfiguration>
//   return ruzo::raf::runApplication(app) ? 0 : 1;
//
// runApplication(app), in this order:
//  1. loads the libraries of getLibraries(), in list order;
//  2. creates, by creator id through each interface's registry, the systems
//     of getGraphicsSystems, getScriptingSystems, getExtraSystems (script
//     binders), getPhysicsSystems and getInputSystems, in that order and in
//     list order within each;
//  3. activates the keyboard and the mouse of the first input system and
//     attaches them to the application's event generators, and subscribes to
//     every graphics system's shutdown notification;
//  4. calls onInitialise(), then (when it returned true) onRun(), then
//     onShutdown(); the result is true when all three returned true.
// The default onRun asks createMainState() for the main state and runs it
// (RtMainState.h gives the frame loop); an override replaces that.
//
// Failures: a library that cannot be loaded, a creator id no loaded library
// registered, a creator that makes no system, a missing main state, and any
// ruzo::Exception or std::exception from system creation or from the
// application's and the state's hooks are reported as one line on standard
// error ("raf: ...", naming the library, id or hook), and runApplication
// returns false. Nothing escapes it.
//
// Teardown, whatever path the run took: the main state is deleted (its own
// destructor, then its default viewport, camera and worlds), then the
// systems are released (script binders, scripting, input, graphics,
// physics), then the extra object, then the libraries last loaded first.
// After runApplication the application holds nothing and may run again.
#pragma once

#include "base/SharedPtr.h"
#include "engine/input/Devices.h"
#include "engine/input/EventGenerators.h"
#include "engine/raf/Export.h"

#include <memory>
#include <string>

namespace ruzo {
namespace graphics {
class IGraphicsSystem;
}
namespace physics {
class IPhysicsSystem;
}
namespace input {
class IInputSystem;
}
namespace scripting {
class IScriptingSystem;
class IBinder;
} // namespace scripting

namespace raf {

class ApplicationConfiguration;
class ApplicationState;

class RUZO_RAF_API Application {
protected:
    Application();

public:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    /// A new main state (deleted by the module), or null. The module's
    /// version returns null, so an application that keeps the default onRun
    /// overrides this.
    virtual ApplicationState* createMainState();
    /// Called once the systems exist; false ends the run (result false).
    /// The module's version returns true.
    virtual bool onInitialise();
    /// The run. The module's version creates the main state and runs it; it
    /// returns false without a main state or when the state is no
    /// RtMainState.
    virtual bool onRun();
    /// Called after onRun returned (not after an exception); false makes the
    /// result false. The module's version returns true.
    virtual bool onShutdown();
    /// The application's configuration (ExampleApplication<T> provides it).
    virtual ApplicationConfiguration& getConfiguration() = 0;

    /// The keyboard of the first input system; null without input.
    input::KeyboardDevice* getKeyboard();
    /// The mouse of the first input system; null without input.
    input::MouseDevice* getMouse();
    /// Key and mouse events of those devices, delivered once a frame by the
    /// main state's loop.
    input::KeyboardEventGenerator& getKeyboardEventGenerator();
    input::MouseEventGenerator& getMouseEventGenerator();

    /// The system created for the creator id during this run; null when the
    /// configuration did not ask for it (or outside runApplication).
    scripting::IScriptingSystem* getScriptingSystem(const std::string& id);
    scripting::IBinder* getScriptingBindings(const std::string& id);
    graphics::IGraphicsSystem* getGraphicsSystem(const std::string& id);
    physics::IPhysicsSystem* getPhysicsSystem(const std::string& id);
    input::IInputSystem* getInputSystem(const std::string& id);
    /// The first system of each kind in configuration order; null without.
    graphics::IGraphicsSystem* getFirstGraphicsSystem();
    physics::IPhysicsSystem* getFirstPhysicsSystem();
    /// The configuration's extra object, held for the run.
    SharedPtr<void> getExtraObject();

    /// Makes the main state's loop end after the current frame. A graphics
    /// system's shutdown notification calls it.
    void requestShutdown();
    bool isShutdownRequested() const;

private:
    struct Run;
    friend RUZO_RAF_API bool runApplication(Application& app);
    friend class RtMainState;
    /// Names the step the run is in, for the report of an exception.
    void setStage(const std::string& stage);
    /// Updates every input system (in configuration order), then the event
    /// generators: the start of each frame.
    void updateInputSystems();

    std::unique_ptr<Run> mRun;
    input::KeyboardEventGenerator mKeyboardEvents;
    input::MouseEventGenerator mMouseEvents;
};

/// Runs the application as described above; true when every step succeeded.
RUZO_RAF_API bool runApplication(Application& app);

} // namespace raf
} // namespace ruzo
