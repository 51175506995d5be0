// ruzo::raf::RtMainState: the real-time main state. The module runs it as
// follows (Application::onRun's default):
//
//   default world  = onGetDefaultWorld()    a world of the first graphics system
//   physics world  = a world of the first physics system (when there is one)
//   default camera = onGetDefaultCamera()   onCreateDefaultCamera() once
//   viewport       = onGetDefaultViewport() onCreateDefaultViewport() once
//   onCreateScene()
//   onEnter()
//   each frame, t = seconds since the previous frame (ruzo::native::getTime):
//       every input system's update(), then the keyboard and mouse event
//       generators; a key of enableInstantQuitByKey that went down ends the
//       run here; onStep(); onFrame(t); the physics world's step(t); the
//       default world's render(t); then the run ends when onQuitRequested()
//       returned true or a shutdown was requested (the graphics system's
//       shutdown notification: RUZO_QUIT_AFTER, the window closed).
//   onExit()
//   onDestroyScene()
//
// A hook that throws ends the run; the state still gets onExit (when onEnter
// had returned) and onDestroyScene (when onCreateScene had returned), and
// runApplication reports the exception and returns false.
//
// Without a graphics system the worlds, camera and viewport are null and
// nothing is drawn; without physics getPhysicalWorld() is null.
//
// Ownership: the camera from onCreateDefaultCamera and the viewport from
// onCreateDefaultViewport belong to the state, which deletes them (viewport
// first) after its derived part is gone, before it lets go of the worlds.
#pragma once

#include "base/SharedPtr.h"
#include "engine/input/KeyCode.h"
#include "engine/raf/ApplicationState.h"
#include "engine/raf/Export.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace ruzo {
namespace graphics {
class IWorld;
class ICamera;
class IViewport;
} // namespace graphics
namespace physics {
class IWorld;
}

namespace raf {

class RUZO_RAF_API RtMainState : public MainState {
public:
    explicit RtMainState(Application& app);
    ~RtMainState() override;

    /// Called after onCreateScene, before the first frame. The module's
    /// version does nothing.
    virtual void onEnter();
    /// Called each frame before onFrame. The module's version does nothing.
    virtual void onStep();
    /// Called after the last frame, before onDestroyScene. The module's
    /// version does nothing.
    virtual void onExit();
    /// Builds the scene in the default world.
    virtual void onCreateScene() = 0;
    /// The camera of the default viewport. The module's version makes it
    /// with onCreateDefaultCamera on the first call and keeps it.
    virtual graphics::ICamera* onGetDefaultCamera();
    /// A camera of the default world at (0, 50, 200) looking at the origin,
    /// near clip 1, far clip 10000; null without a world.
    virtual graphics::ICamera* onCreateDefaultCamera();
    /// The module's version makes it with onCreateDefaultViewport on the
    /// first call and keeps it.
    virtual graphics::IViewport* onGetDefaultViewport();
    /// A viewport covering the whole window, showing the default camera;
    /// null without a camera.
    virtual graphics::IViewport* onCreateDefaultViewport();
    /// The world the scene is built in. The module's version makes a world
    /// of the first graphics system on the first call and keeps it; empty
    /// without graphics.
    virtual SharedPtr<graphics::IWorld> onGetDefaultWorld();
    /// Called after onExit. The module's version does nothing.
    virtual void onDestroyScene();
    /// The frame's work; seconds since the previous frame.
    virtual void onFrame(float seconds) = 0;
    /// Asked after each frame: true ends the run. The module's version
    /// returns false.
    virtual bool onQuitRequested();

    /// A key that ends the run as soon as it goes down (1: Escape). Each
    /// call adds a key.
    void enableInstantQuitByKey(input::KeyCode key);
    /// The default world (raw; the state keeps it). Null without graphics.
    graphics::IWorld* getGraphicalWorld();
    /// The physics world; null without physics.
    physics::IWorld* getPhysicalWorld();
    /// onGetDefaultCamera().
    graphics::ICamera* getDefaultCamera();

private:
    friend class Application;
    /// Sets up the defaults and calls the hooks in their order; true when
    /// the run ended normally. Exceptions of the hooks leave it.
    bool run();
    void runFrames();
    /// How often the quit keys went down since the keyboard was made.
    std::uint32_t quitKeyPresses();

    SharedPtr<graphics::IWorld> mWorld;
    bool mWorldAsked;
    SharedPtr<physics::IWorld> mPhysicalWorld;
    std::unique_ptr<graphics::ICamera> mCamera;
    std::unique_ptr<graphics::IViewport> mViewport;
    std::set<input::KeyCode> mQuitKeys;
    std::uint32_t mQuitPresses;
};

} // namespace raf
} // namespace ruzo
