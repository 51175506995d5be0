// A framework application as the raf module's tests drive it: the
// configuration answers what setup() holds, and the main state notes each
// hook in the journal (shared with the test plug-ins) and does what the
// test asked of it in a given frame.
#pragma once

#include "engine/raf/RtMainState.h"
#include "raf/ExampleApplication.h"
#include "samples/common/Journal.h"

#include <functional>
#include <string>
#include <vector>

namespace ruzo {
namespace test {
namespace raf {

using exapp::journal;
using exapp::note;

/// What the next application is configured with and how its state behaves.
struct Setup {
    std::vector<std::string> libraries, graphics, scripting, binders, physics, input;
    SharedPtr<void> extraObject;
    bool verbose = false;
    /// The state's onQuitRequested answers true from this frame on (0:
    /// never; the state then gives up after kMaxFrames).
    int quitAtFrame = 0;
    /// Called by the state's hooks with the hook's name and the frame (0
    /// outside frames); may throw or request things of the application.
    std::function<void(const std::string& hook, int frame, ruzo::raf::RtMainState& state)> onHook;
    /// False: the application's createMainState returns null.
    bool withState = true;
    /// True: it returns a main state that is no RtMainState.
    bool plainState = false;
    /// Set: replaces the application's onRun.
    std::function<bool(ruzo::raf::Application&)> onRun;
    bool initialiseResult = true;
};

constexpr int kMaxFrames = 200;

inline Setup& setup() {
    static Setup s;
    return s;
}

inline Vector<std::string> list(const std::vector<std::string>& names) {
    MakeStringVector maker;
    for (const std::string& name : names) {
        maker << name.c_str();
    }
    return maker;
}

class TestConfiguration : public ruzo::raf::ApplicationConfiguration {
public:
    Vector<std::string> getLibraries() override { return list(setup().libraries); }
    Vector<std::string> getGraphicsSystems() override { return list(setup().graphics); }
    Vector<std::string> getScriptingSystems() override { return list(setup().scripting); }
    Vector<std::string> getExtraSystems() override { return list(setup().binders); }
    Vector<std::string> getPhysicsSystems() override { return list(setup().physics); }
    Vector<std::string> getInputSystems() override { return list(setup().input); }
    SharedPtr<void> getExtraObject() override { return setup().extraObject; }
    bool getExtraFlag() override { return setup().verbose; }
};

class TestState : public ruzo::raf::RtMainState {
public:
    explicit TestState(ruzo::raf::Application& app) : RtMainState(app) {}
    ~TestState() override { note("state destroyed"); }

    void onCreateScene() override { hook("onCreateScene"); }
    void onEnter() override { hook("onEnter"); }
    void onStep() override { hook("onStep"); }
    void onFrame(float seconds) override {
        ++mFrame;
        hook(seconds >= 0 ? "onFrame" : "onFrame backwards");
    }
    void onExit() override { hook("onExit"); }
    void onDestroyScene() override { hook("onDestroyScene"); }
    bool onQuitRequested() override {
        return (setup().quitAtFrame > 0 && mFrame >= setup().quitAtFrame) || mFrame >= kMaxFrames;
    }

    int frames() const { return mFrame; }

private:
    void hook(const std::string& name) {
        note(name);
        if (setup().onHook) {
            setup().onHook(name, mFrame, *this);
        }
    }

    int mFrame = 0;
};

/// A main state the module has no loop for.
class PlainState : public ruzo::raf::MainState {
public:
    explicit PlainState(ruzo::raf::Application& app) : MainState(app) {}
    ~PlainState() override { note("state destroyed"); }
};

class TestApp : public ruzo::raf::ExampleApplication<TestConfiguration> {
public:
    ruzo::raf::ApplicationState* createMainState() override {
        note("createMainState");
        if (setup().plainState) {
            return new PlainState(*this);
        }
        return setup().withState ? new TestState(*this) : nullptr;
    }
    bool onInitialise() override {
        note("onInitialise");
        return setup().initialiseResult;
    }
    bool onRun() override { return setup().onRun ? setup().onRun(*this) : Application::onRun(); }
    bool onShutdown() override {
        note("onShutdown");
        return Application::onShutdown();
    }
};

/// Back to the start: empty journal and setup.
inline void resetAll() {
    exapp::reset();
    setup() = Setup();
}

/// The journal's lines that are in `wanted`, in order.
inline std::vector<std::string> notesAmong(const std::vector<std::string>& wanted) {
    std::vector<std::string> lines;
    for (const std::string& line : journal()) {
        for (const std::string& w : wanted) {
            if (line == w) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

} // namespace raf
} // namespace test
} // namespace ruzo
