// The OGRE side of a graphics system: the process-wide OGRE root with the
// module's resources, and the render window of each system.
//
// OGRE allows one Root per process, and its GL render system ties every
// resource to the context of the first window. So the root, once made, lives
// until the process ends, and render windows are never destroyed: a system
// that goes hides its window and hands it back, and the next system takes it
// again. Two systems alive at once have two windows.
#pragma once

#include "base/SharedPtr.h"
#include "engine/graphics/IGraphicsSystem.h"

#include <OGRE/OgreException.h>

#include <chrono>
#include <string>
#include <vector>

namespace Ogre {
class RenderWindow;
class Root;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

/// Turns an OGRE exception raised inside f into a ruzo::Exception whose
/// message starts with "graphics: " and `what`.
template <class F>
auto guarded(const std::string& what, F&& f) -> decltype(f());
[[noreturn]] void throwFromOgre(const std::string& what, const std::string& description);

/// One render window with what the programs see of it: the shutdown signal,
/// frame pacing, RUZO_QUIT_AFTER and RUZO_SCREENSHOT.
class Window {
public:
    /// Takes a free window of the process or opens a new one; throws
    /// ruzo::Exception without an X display.
    Window();
    /// Saves the screenshot (when asked for) and hands the window back.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Ogre::RenderWindow* getOgreWindow() const { return mWindow; }

    /// Draws one frame of every viewport of the window.
    void renderFrame(float seconds);

    boost::signals2::connection subscribeToShutdown(const IGraphicsSystem::ShutdownSignal::slot_type& slot) {
        return mShutdown.connect(slot);
    }

private:
    void pumpEvents();
    void fireShutdown();
    void saveScreenshot();

    Ogre::RenderWindow* mWindow = nullptr;
    IGraphicsSystem::ShutdownSignal mShutdown;
    bool mShutdownFired = false;
    bool mClosed = false;
    std::chrono::steady_clock::time_point mCreated;
    std::chrono::steady_clock::time_point mLastFrameTime;
    bool mHaveRendered = false;
    /// RUZO_QUIT_AFTER in seconds; negative when not set.
    double mQuitAfter = -1.0;
    /// RUZO_SCREENSHOT; empty when not set.
    std::string mScreenshotPath;
    /// The last frame drawn, RGB rows from the top, while RUZO_SCREENSHOT
    /// is set.
    std::vector<unsigned char> mLastFrame;
    unsigned int mLastFrameWidth = 0;
    unsigned int mLastFrameHeight = 0;
};

/// The graphics system of the plug-in: its window and the worlds drawn in it.
class GraphicsSystem : public IGraphicsSystem {
public:
    GraphicsSystem();
    SharedPtr<IWorld> createWorld() override;
    boost::signals2::connection subscribeToShutdownSignal(const ShutdownSignal::slot_type& slot) override;

private:
    SharedPtr<Window> mWindow;
};

template <class F>
auto guarded(const std::string& what, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const Ogre::Exception& e) {
        throwFromOgre(what, e.getDescription());
    }
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
