// The application's side of the raf module: loading the configuration's
// libraries, creating its systems, the run and the teardown.
#include "engine/raf/Application.h"

#include "base/Exception.h"
#include "base/Library.h"
#include "base/Log.h"
#include "base/ToString.h"
#include "base/templates/Registry.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/input/IInputSystem.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/raf/ApplicationState.h"
#include "engine/raf/Report.h"
#include "engine/raf/RtMainState.h"
#include "engine/scripting/IBinder.h"
#include "engine/scripting/IScriptingSystem.h"
#include "raf/ApplicationConfiguration.h"

#include <boost/signals2/connection.hpp>

#include <exception>
#include <iostream>
#include <utility>
#include <vector>

namespace ruzo {
namespace raf {

namespace detail {

// The throw site is added only when the exception has a file name and a line of 0 or more, as in
// "no such mesh (Mesh.cpp:12)"; otherwise the message stands alone.
std::string describe(const std::exception& e) {
    if (const Exception* re = dynamic_cast<const Exception*>(&e)) {
        Exception copy(*re);
        std::string text = copy.getMessage();
        if (!copy.getFile().empty() && copy.getLine() >= 0) {
            text += " (" + copy.getFile() + ":" + std::to_string(copy.getLine()) + ")";
        }
        return text;
    }
    return e.what();
}

void report(const std::string& text) { std::cerr << "raf: " << text << std::endl; }

} // namespace detail

namespace {

using detail::describe;
using detail::report;

/// The systems of one interface made during a run, by creator id, in
/// configuration order.
template <class T>
using Systems = std::vector<std::pair<std::string, SharedPtr<T>>>;

// Searches in configuration order, so when an id is listed twice the earlier system is returned.
// The pointer carries no ownership; teardown() drops the list's reference.
template <class T>
T* find(const Systems<T>& systems, const std::string& id) {
    for (const auto& entry : systems) {
        if (entry.first == id) {
            return entry.second.get();
        }
    }
    return nullptr;
}

template <class T>
T* first(const Systems<T>& systems) {
    return systems.empty() ? nullptr : systems.front().second.get();
}

/// A failure the run reports as it stands (the text names what failed).
class Failure : public std::exception {
public:
    explicit Failure(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

} // namespace

/// What runApplication builds for one run, released in teardown().
struct Application::Run {
    // Set from the configuration's extra flag; while it is false, log() drops its text.
    bool verbose = false;
    SharedPtr<void> extraObject;
    std::vector<SharedPtr<base::Library>> libraries;
    Systems<graphics::IGraphicsSystem> graphics;
    Systems<scripting::IScriptingSystem> scripting;
    Systems<scripting::IBinder> binders;
    Systems<physics::IPhysicsSystem> physics;
    Systems<input::IInputSystem> input;
    // Scoped, so clearing the vector disconnects the slots, which hold a reference to the
    // application.
    std::vector<boost::signals2::scoped_connection> shutdownConnections;
    input::KeyboardDevice* keyboard = nullptr;
    input::MouseDevice* mouse = nullptr;
    std::unique_ptr<ApplicationState> mainState;
    bool shutdownRequested = false;
    /// The step the run is in, for the report of an exception.
    std::string stage;

    void log(const std::string& text) const {
        if (verbose) {
            base::log_information(text, "raf", RUZO_LOG_LOCATION);
        }
    }

    void loadLibraries(const Vector<std::string>& names) {
        for (const std::string& name : names) {
            stage = "loading the library \"" + name + "\"";
            try {
                // Kept as soon as it is loaded: when the second of three names fails, the first is
                // already in the list and teardown() releases it.
                libraries.push_back(SharedPtr<base::Library>(new base::Library(name)));
            } catch (const std::exception& e) {
                throw Failure("cannot load the library \"" + name + "\": " + describe(e));
            }
            log("loaded the library " + name);
        }
    }

    /// Creates a system for each id through T's registry.
    template <class T>
    void create(const char* kind, const Vector<std::string>& ids, Systems<T>& into) {
        for (const std::string& id : ids) {
            stage = std::string("creating the ") + kind + " system \"" + id + "\"";
            // Asked first so that an unknown id gets a message of its own. Plug-ins register their
            // creators when loaded, so loadLibraries() has to run before this.
            if (!T::getRegistry().has(id)) {
                throw Failure(std::string("no ") + kind + " creator \"" + id +
                              "\" is registered (is its plug-in among the libraries?)");
            }
            SharedPtr<T> system;
            try {
                system = templates::create<T>(id);
            } catch (const std::exception& e) {
                throw Failure("cannot create the " + std::string(kind) + " system \"" + id + "\": " + describe(e));
            }
            if (!system) {
                throw Failure(std::string("the ") + kind + " creator \"" + id + "\" made no system");
            }
            // Stored one at a time, so the systems made before a failing id are released by
            // teardown() too.
            into.emplace_back(id, system);
            log(std::string("created the ") + kind + " system " + id);
        }
    }

    /// Releases everything of the run, the main state first, the libraries
    /// last (last loaded first).
    void teardown() {
        // The main state goes while the systems still exist, because an RtMainState releases a
        // viewport, a camera and worlds that were made through them.
        mainState.reset();
        // Disconnected before the graphics systems go, so that none of them can request a shutdown
        // while it is being released.
        shutdownConnections.clear();
        keyboard = nullptr;
        mouse = nullptr;
        binders.clear();
        scripting.clear();
        input.clear();
        graphics.clear();
        physics.clear();
        extraObject.reset();
        // Popped from the back because vector::clear() promises no order of destruction. The
        // systems were released above, since their code may live in these libraries.
        while (!libraries.empty()) {
            libraries.pop_back();
        }
    }
};

Application::Application() {}

Application::~Application() {
    // A run is left here only when the application is destroyed before runApplication reached its
    // end. The explicit call matters: Run's members alone would be destroyed in reverse order of
    // declaration, which frees the libraries before extraObject.
    if (mRun) {
        mRun->teardown();
    }
}

ApplicationState* Application::createMainState() { return nullptr; }

bool Application::onInitialise() { return true; }

// Uses mRun unchecked, so an override may call this version only during a run.
bool Application::onRun() {
    mRun->stage = "createMainState";
    // The run owns the state from here on, so one that is rejected below is still deleted, by
    // teardown().
    mRun->mainState.reset(createMainState());
    if (!mRun->mainState) {
        report("the application has no main state (createMainState returned null)");
        return false;
    }
    RtMainState* state = dynamic_cast<RtMainState*>(mRun->mainState.get());
    if (!state) {
        report("the main state is not a ruzo::raf::RtMainState; it cannot be run");
        return false;
    }
    mRun->log("running the main state");
    return state->run();
}

bool Application::onShutdown() { return true; }

input::KeyboardDevice* Application::getKeyboard() { return mRun ? mRun->keyboard : nullptr; }
input::MouseDevice* Application::getMouse() { return mRun ? mRun->mouse : nullptr; }
input::KeyboardEventGenerator& Application::getKeyboardEventGenerator() { return mKeyboardEvents; }
input::MouseEventGenerator& Application::getMouseEventGenerator() { return mMouseEvents; }

scripting::IScriptingSystem* Application::getScriptingSystem(const std::string& id) {
    return mRun ? find(mRun->scripting, id) : nullptr;
}
scripting::IBinder* Application::getScriptingBindings(const std::string& id) {
    return mRun ? find(mRun->binders, id) : nullptr;
}
graphics::IGraphicsSystem* Application::getGraphicsSystem(const std::string& id) {
    return mRun ? find(mRun->graphics, id) : nullptr;
}
physics::IPhysicsSystem* Application::getPhysicsSystem(const std::string& id) {
    return mRun ? find(mRun->physics, id) : nullptr;
}
input::IInputSystem* Application::getInputSystem(const std::string& id) {
    return mRun ? find(mRun->input, id) : nullptr;
}
graphics::IGraphicsSystem* Application::getFirstGraphicsSystem() { return mRun ? first(mRun->graphics) : nullptr; }
physics::IPhysicsSystem* Application::getFirstPhysicsSystem() { return mRun ? first(mRun->physics) : nullptr; }

void Application::updateInputSystems() {
    if (!mRun) {
        return;
    }
    // The systems come first, so that the generators work from this frame's device states and not
    // from the last frame's.
    for (auto& entry : mRun->input) {
        entry.second->update();
    }
    mKeyboardEvents.update();
    mMouseEvents.update();
}

SharedPtr<void> Application::getExtraObject() { return mRun ? mRun->extraObject : SharedPtr<void>(); }

// Only sets a flag, which the frame loop looks at after rendering. Outside a run the request is
// dropped, and a new run starts with the flag false.
void Application::requestShutdown() {
    if (mRun) {
        mRun->shutdownRequested = true;
    }
}

bool Application::isShutdownRequested() const { return mRun && mRun->shutdownRequested; }

void Application::setStage(const std::string& stage) {
    if (mRun) {
        mRun->stage = stage;
    }
}

bool runApplication(Application& app) {
    // Covers a hook that calls back into runApplication: the run in progress stays as it is and
    // only the inner call returns false.
    if (app.mRun) {
        report("runApplication: the application is already running");
        return false;
    }
    // Made before the try block, so that teardown() has a run to work on whatever fails, and the
    // hooks can reach the systems through the getters.
    app.mRun.reset(new Application::Run);
    Application::Run& run = *app.mRun;
    bool ok = false;
    try {
        ApplicationConfiguration& config = app.getConfiguration();
        run.stage = "reading the configuration";
        // Read ahead of the libraries so that their loading is logged too.
        run.verbose = config.getExtraFlag();
        run.extraObject = config.getExtraObject();
        run.loadLibraries(config.getLibraries());
        run.create("graphics", config.getGraphicsSystems(), run.graphics);
        run.create("scripting", config.getScriptingSystems(), run.scripting);
        run.create("script binder", config.getExtraSystems(), run.binders);
        run.create("physics", config.getPhysicsSystems(), run.physics);
        run.create("input", config.getInputSystems(), run.input);

        run.stage = "setting up the input devices";
        if (!run.input.empty()) {
            input::IInputSystem& system = *run.input.front().second;
            for (const input::IInputSystem::DeviceListEntry& entry : system.getDevices()) {
                // Takes the first keyboard and the first mouse in the list; a second keyboard is
                // not activated here. A device that comes back null leaves the place open for the
                // next one of its type.
                if (entry.type == input::DT_KEYBOARD && !run.keyboard) {
                    run.keyboard = system.activateDevice(entry.name);
                } else if (entry.type == input::DT_MOUSE && !run.mouse) {
                    run.mouse = system.activateDevice(entry.name);
                }
            }
        }
        app.mKeyboardEvents.attachDevice(run.keyboard);
        app.mMouseEvents.attachDevice(run.mouse);
        for (auto& entry : run.graphics) {
            run.shutdownConnections.emplace_back(
                entry.second->subscribeToShutdownSignal([&app]() { app.requestShutdown(); }));
        }

        run.stage = "onInitialise";
        if (!app.onInitialise()) {
            report("onInitialise returned false");
        } else {
            run.stage = "onRun";
            // Both hooks are called before their results are combined: when onRun() returns false,
            // onShutdown() still runs and the result is false.
            const bool ran = app.onRun();
            run.stage = "onShutdown";
            const bool shutDown = app.onShutdown();
            ok = ran && shutDown;
        }
    } catch (const Failure& f) {
        // Caught ahead of its base class std::exception; the other way round, the text would get a
        // stage prefix on top of the name it already gives.
        report(f.what());
    } catch (const std::exception& e) {
        // The stage tells where it happened, as in "onStep failed: no such mesh".
        report(run.stage + " failed: " + describe(e));
    } catch (...) {
        report(run.stage + " failed: an exception of unknown type");
    }
    // Reached on every path above, as no handler rethrows. mRun is reset only afterwards, so the
    // main state's destructor can still use the application's getters.
    run.teardown();
    app.mKeyboardEvents.attachDevice(nullptr);
    app.mMouseEvents.attachDevice(nullptr);
    app.mRun.reset();
    return ok;
}

} // namespace raf
} // namespace ruzo
