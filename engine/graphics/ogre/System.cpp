#include "engine/graphics/ogre/System.h"

#include "base/Exception.h"
#include "engine/graphics/RenderWindow.h"
#include "engine/graphics/ogre/Media.h"
#include "engine/graphics/ogre/World.h"

#include <OGRE/Ogre.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>
#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

namespace ruzo {
namespace graphics {
namespace ogre {

void throwFromOgre(const std::string& what, const std::string& description) {
    RUZO_EXCEPT("graphics: " + what + ": " + description);
}

namespace {

const unsigned int kWindowWidth = 800;
const unsigned int kWindowHeight = 600;
const double kMinFrameSeconds = 1.0 / 60.0;

/// The OGRE root and the module's resources, made with the first window and
/// kept until the process ends (see System.h).
struct Context {
    Ogre::LogManager* logManager = nullptr;
    Ogre::Root* root = nullptr;
    bool resourcesReady = false;
    /// Every window ever opened, and whether a system uses it.
    std::vector<std::pair<Ogre::RenderWindow*, bool>> windows;
    /// The windows in use, oldest first, for getCurrentRenderWindow.
    std::vector<Ogre::RenderWindow*> inUse;
};

Context& context() {
    // Never destroyed: OGRE and its GL context go with the process, after
    // everything that could still use them.
    static Context* instance = new Context();
    return *instance;
}

void loadPlugin(Ogre::Root& root, const char* name) {
    guarded(std::string("cannot load the OGRE plug-in ") + name,
            [&] { root.loadPlugin(std::string(RUZO_OGRE_PLUGIN_DIR) + "/" + name); });
}

/// Keeps the GL driver's GLX vendor libraries (libGLX_mesa.so.0, ...)
/// loaded until the very end. The GL dispatch library unloads them while
/// the process exits, before the leak checker looks; what the driver still
/// holds from the display would then look leaked as soon as another plug-in
/// with thread-local data (physics, audio) has been loaded.
void pinGlxVendors() {
    dl_iterate_phdr(
        [](struct dl_phdr_info* info, size_t, void*) {
            const std::string path = info->dlpi_name ? info->dlpi_name : "";
            const std::string::size_type slash = path.rfind('/');
            const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            if (file.compare(0, 7, "libGLX_") == 0) {
                dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

void startRoot(Context& ctx) {
    if (ctx.root) {
        return;
    }
    // OGRE's own log stays out of the programs' output; RUZO_OGRE_LOG names
    // a file to write it to.
    ctx.logManager = new Ogre::LogManager();
    const char* logFile = std::getenv("RUZO_OGRE_LOG");
    bool toFile = logFile && *logFile;
    ctx.logManager->createLog(toFile ? logFile : "ogre.log", true, false, !toFile);
    ctx.root = new Ogre::Root("", "", "");
    loadPlugin(*ctx.root, "RenderSystem_GL");
    loadPlugin(*ctx.root, "Plugin_ParticleFX");
    Ogre::RenderSystem* rs = ctx.root->getRenderSystemByName("OpenGL Rendering Subsystem");
    if (!rs) {
        RUZO_EXCEPT("graphics: OGRE's OpenGL render system is missing (install libogre-1.12-dev)");
    }
    ctx.root->setRenderSystem(rs);
    guarded("cannot start OGRE", [&] { ctx.root->initialise(false); });
    pinGlxVendors();
    // Resources are made and loaded on the main thread only: OGRE's worker
    // threads would only idle until the process ends.
    ctx.root->getWorkQueue()->shutdown();
}

void checkDisplay() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        const char* name = std::getenv("DISPLAY");
        RUZO_EXCEPT(std::string("graphics: cannot open the X display \"") + (name ? name : "") +
                    "\"; set DISPLAY to a running X server (Xvfb on a machine without a screen)");
    }
    XCloseDisplay(display);
}

void publishCurrentWindow(const Context& ctx) {
    if (ctx.inUse.empty()) {
        detail::setCurrentRenderWindow(nullptr);
        return;
    }
    Ogre::RenderWindow* window = ctx.inUse.back();
    RenderWindowInfo info;
    window->getCustomAttribute("WINDOW", &info.nativeWindow);
    window->getCustomAttribute("XDISPLAY", &info.nativeDisplay);
    info.ogreWindow = window;
    info.width = window->getWidth();
    info.height = window->getHeight();
    detail::setCurrentRenderWindow(&info);
}

Ogre::RenderWindow* acquireWindow() {
    Context& ctx = context();
    checkDisplay();
    startRoot(ctx);
    Ogre::RenderWindow* window = nullptr;
    for (auto& entry : ctx.windows) {
        if (!entry.second) {
            entry.second = true;
            window = entry.first;
            window->setHidden(false);
            break;
        }
    }
    if (!window) {
        Ogre::NameValuePairList params;
        params["title"] = "ruzo";
        params["vsync"] = "false";
        std::string name = "ruzo window " + std::to_string(ctx.windows.size() + 1);
        window = guarded("cannot open a render window", [&] {
            return ctx.root->createRenderWindow(name, kWindowWidth, kWindowHeight, false, &params);
        });
        window->setAutoUpdated(false);
        ctx.windows.emplace_back(window, true);
    }
    if (!ctx.resourcesReady) {
        // Meshes and textures need the GL context of the first window.
        guarded("cannot set up the module's resources", [] { setUpResources(); });
        ctx.resourcesReady = true;
    }
    ctx.inUse.push_back(window);
    publishCurrentWindow(ctx);
    return window;
}

void releaseWindow(Ogre::RenderWindow* window) {
    Context& ctx = context();

    window->removeAllViewports();
    window->setHidden(true);
    for (auto& entry : ctx.windows) {
        if (entry.first == window) {
            entry.second = false;
        }
    }
    ctx.inUse.erase(std::remove(ctx.inUse.begin(), ctx.inUse.end(), window), ctx.inUse.end());
    publishCurrentWindow(ctx);
}

double readQuitAfter() {
    const char* text = std::getenv("RUZO_QUIT_AFTER");
    if (!text || !*text) {
        return -1.0;
    }
    char* end = nullptr;
    errno = 0;
    double seconds = std::strtod(text, &end);
    if (errno != 0 || end == text || *end != '\0' || !(seconds >= 0.0)) {
        RUZO_EXCEPT(std::string("graphics: RUZO_QUIT_AFTER must be a number of seconds, not \"") + text + "\"");
    }
    return seconds;
}

} // namespace

Window::Window() {
    double quitAfter = readQuitAfter();
    const char* shot = std::getenv("RUZO_SCREENSHOT");
    mWindow = acquireWindow();
    mQuitAfter = quitAfter;
    mScreenshotPath = shot ? shot : "";
    mCreated = std::chrono::steady_clock::now();
}

Window::~Window() {
    saveScreenshot();
    releaseWindow(mWindow);
}

void Window::renderFrame(float seconds) {
    pumpEvents();
    if (mHaveRendered) {
        auto next = mLastFrameTime + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                     std::chrono::duration<double>(kMinFrameSeconds));
        if (std::chrono::steady_clock::now() < next) {
            std::this_thread::sleep_until(next);
        }
    }
    mLastFrameTime = std::chrono::steady_clock::now();
    mHaveRendered = true;

    Ogre::Root& root = *context().root;
    Ogre::FrameEvent event;
    event.timeSinceLastFrame = seconds;
    event.timeSinceLastEvent = seconds;
    guarded("cannot render a frame", [&] {
        root._fireFrameStarted(event);
        mWindow->update(false);
        if (!mScreenshotPath.empty() && mWindow->getNumViewports() > 0) {
            // Read the frame before the swap, while the back buffer is
            // certain to hold it. (Without a viewport nothing is drawn, and
            // OGRE cannot read the window.)
            mLastFrameWidth = mWindow->getWidth();
            mLastFrameHeight = mWindow->getHeight();
            mLastFrame.resize(size_t(mLastFrameWidth) * mLastFrameHeight * 3);
            Ogre::PixelBox box(mLastFrameWidth, mLastFrameHeight, 1, Ogre::PF_BYTE_RGB, mLastFrame.data());
            mWindow->copyContentsToMemory(Ogre::Box(0, 0, mLastFrameWidth, mLastFrameHeight), box,
                                          Ogre::RenderTarget::FB_BACK);
        }
        root._fireFrameRenderingQueued(event);
        mWindow->swapBuffers();
        root._fireFrameEnded(event);
    });

    // The signal comes after the frame, so that the screenshot holds it.
    bool timeIsUp = mQuitAfter >= 0.0 &&
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - mCreated).count() >= mQuitAfter;
    if (!mShutdownFired && (mClosed || timeIsUp)) {
        fireShutdown();
    }
}

void Window::pumpEvents() {
    Display* display = nullptr;
    ::Window xid = 0;
    mWindow->getCustomAttribute("XDISPLAY", &display);
    mWindow->getCustomAttribute("WINDOW", &xid);
    if (!display) {
        return;
    }
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.xany.window != xid) {
            continue;
        }
        switch (event.type) {
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                mClosed = true;
            }
            break;
        case DestroyNotify:
            mClosed = true;
            break;
        case ConfigureNotify:
            mWindow->windowMovedOrResized();
            break;
        default:
            break;
        }
    }
}

void Window::fireShutdown() {
    mShutdownFired = true;
    saveScreenshot();
    mShutdown();
}

void Window::saveScreenshot() {
    if (mScreenshotPath.empty() || mLastFrame.empty()) {
        return;
    }
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = mLastFrameWidth;
    image.height = mLastFrameHeight;
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, mScreenshotPath.c_str(), 0, mLastFrame.data(), 0, nullptr)) {
        std::cerr << "graphics: cannot write the screenshot \"" << mScreenshotPath << "\": " << image.message
                  << std::endl;
    }
}

GraphicsSystem::GraphicsSystem() : mWindow(std::make_shared<Window>()) {}

SharedPtr<IWorld> GraphicsSystem::createWorld() { return std::make_shared<World>(mWindow); }

boost::signals2::connection GraphicsSystem::subscribeToShutdownSignal(const ShutdownSignal::slot_type& slot) {
    return mWindow->subscribeToShutdown(slot);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
