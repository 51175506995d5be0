// The real-time main state: the default world, camera and viewport, the
// order of the hooks and the frame loop.
#include "engine/raf/RtMainState.h"

#include "base/native/Native.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/raf/Application.h"
#include "engine/raf/Report.h"

#include <exception>

namespace ruzo {
namespace raf {

namespace {

/// Calls a hook while the run is already ending because of an exception:
/// what it throws is reported, and the first exception goes on.
template <class Hook>
void callWhileUnwinding(const char* name, Hook hook) {
    // The caller rethrows the first exception afterwards, so nothing may leave this function: a
    // second exception would take the place of the first.
    try {
        hook();
    } catch (const std::exception& e) {
        detail::report(std::string(name) + " failed while the run was ending: " + detail::describe(e));
    } catch (...) {
        detail::report(std::string(name) + " failed while the run was ending");
    }
}

} // namespace

RtMainState::RtMainState(Application& app) : MainState(app), mWorldAsked(false), mQuitPresses(0) {}

RtMainState::~RtMainState() {
    // The viewport shows the camera, and both belong to the world.
    mViewport.reset();
    mCamera.reset();
    mPhysicalWorld.reset();
    mWorld.reset();
}

void RtMainState::onEnter() {}
void RtMainState::onStep() {}
void RtMainState::onExit() {}
void RtMainState::onDestroyScene() {}
bool RtMainState::onQuitRequested() { return false; }

SharedPtr<graphics::IWorld> RtMainState::onGetDefaultWorld() {
    // The flag, not mWorld, records that the question was asked, so without a graphics system the
    // null answer stands and later calls do not try again.
    if (!mWorldAsked) {
        mWorldAsked = true;
        if (graphics::IGraphicsSystem* system = getApp().getFirstGraphicsSystem()) {
            mWorld = system->createWorld();
        }
    }
    return mWorld;
}

graphics::ICamera* RtMainState::onGetDefaultCamera() {
    // A null camera is not remembered: the next call asks onCreateDefaultCamera() again, which
    // needs mWorld to be set first.
    if (!mCamera) {
        mCamera.reset(onCreateDefaultCamera());
    }
    return mCamera.get();
}

graphics::ICamera* RtMainState::onCreateDefaultCamera() {
    graphics::IWorld* world = getGraphicalWorld();
    if (!world) {
        return nullptr;
    }
    graphics::ICamera* camera = world->createCamera();
    camera->setNearClipDistance(1);
    camera->setFarClipDistance(10000);
    camera->setPosition(math::Vector3(0, 50, 200));
    camera->lookAt(math::Vector3::kZero);
    return camera;
}

graphics::IViewport* RtMainState::onGetDefaultViewport() {
    if (!mViewport) {
        mViewport.reset(onCreateDefaultViewport());
    }
    return mViewport.get();
}

graphics::IViewport* RtMainState::onCreateDefaultViewport() {
    graphics::IWorld* world = getGraphicalWorld();
    graphics::ICamera* camera = getDefaultCamera();
    if (!world || !camera) {
        return nullptr;
    }
    return world->createViewport(camera);
}

void RtMainState::enableInstantQuitByKey(input::KeyCode key) { mQuitKeys.insert(key); }

graphics::IWorld* RtMainState::getGraphicalWorld() { return mWorld.get(); }

physics::IWorld* RtMainState::getPhysicalWorld() { return mPhysicalWorld.get(); }

graphics::ICamera* RtMainState::getDefaultCamera() { return onGetDefaultCamera(); }

// The total means something only against an earlier one. Without a keyboard it stays 0, so it can
// never end the run.
std::uint32_t RtMainState::quitKeyPresses() {
    input::KeyboardDevice* keyboard = getApp().getKeyboard();
    std::uint32_t presses = 0;
    if (keyboard) {
        for (input::KeyCode key : mQuitKeys) {
            presses += keyboard->getPressCount(key);
        }
    }
    return presses;
}

bool RtMainState::run() {
    Application& app = getApp();
    app.setStage("onGetDefaultWorld");
    mWorld = onGetDefaultWorld();
    // Set here for an override that does not call the base version: a later base call then returns
    // mWorld instead of making a second world.
    mWorldAsked = true;
    app.setStage("creating the physics world");
    if (physics::IPhysicsSystem* physics = app.getFirstPhysicsSystem()) {
        mPhysicalWorld = physics->createWorld();
    }
    app.setStage("onGetDefaultCamera");
    onGetDefaultCamera();
    app.setStage("onGetDefaultViewport");
    onGetDefaultViewport();

    app.setStage("onCreateScene");
    // Outside the try block: when creating the scene throws, onDestroyScene() is not called.
    onCreateScene();
    try {
        app.setStage("onEnter");
        // A throw from here leads to onDestroyScene() but not to onExit(), which is paired with an
        // onEnter() that returned.
        onEnter();
        try {
            runFrames();
        } catch (...) {
            // The stage is left alone, so the final report names the hook that threw first and not
            // onExit.
            callWhileUnwinding("onExit", [this]() { onExit(); });
            throw;
        }
        app.setStage("onExit");
        // Still inside the outer try block, so the scene is destroyed even when onExit() throws.
        onExit();
    } catch (...) {
        callWhileUnwinding("onDestroyScene", [this]() { onDestroyScene(); });
        throw;
    }
    app.setStage("onDestroyScene");
    onDestroyScene();
    return true;
}

void RtMainState::runFrames() {
    Application& app = getApp();
    // The baseline for the loop: with a total of 3 here, the next press of a quit key makes it 4
    // and ends the run.
    mQuitPresses = quitKeyPresses();
    float last = native::getTime();
    for (;;) {
        const float now = native::getTime();
        // The time since the previous pass began, so the hooks, the physics and the rendering get
        // the length of the last frame. In the first pass it is close to 0.
        const float seconds = now - last;
        last = now;

        app.setStage("updating the input");
        app.updateInputSystems();
        const std::uint32_t presses = quitKeyPresses();
        if (presses != mQuitPresses) {
            return;
        }
        app.setStage("onStep");
        onStep();
        app.setStage("onFrame");
        onFrame(seconds);
        // Stepped after onFrame() and before rendering, so that what the hook changed goes into
        // this step and the picture comes after it.
        if (mPhysicalWorld) {
            app.setStage("stepping the physics world");
            mPhysicalWorld->step(seconds);
        }
        if (mWorld) {
            app.setStage("rendering");
            mWorld->render(seconds);
        }
        app.setStage("onQuitRequested");
        // Checked last, so a shutdown requested before the loop still gets a whole frame, unless a
        // quit key ends it sooner.
        if (onQuitRequested() || app.isShutdownRequested()) {
            return;
        }
    }
}

} // namespace raf
} // namespace ruzo
