// The plug-in "ceguiOgreRendererAdapter": CEGUI's OGRE renderer over the
// graphics module's current render window.
//
// The GUI is drawn in the same frame as the world: a render-target listener
// on the window draws every GUI context right after the window's viewports
// were updated, so the frame the graphics module reads back for a
// screenshot and then shows holds the GUI over the scene. CEGUI's own frame
// listener (which would draw at frameRenderingQueued, after that read-back)
// is switched off; CEGUI still brackets its drawing with the render system's
// frame calls. A frame listener feeds CEGUI the frame time at
// frameStarted, so carets blink and tool tips show without the program's
// help.
#include "base/Log.h"
#include "base/ToString.h"
#include "engine/graphics/RenderWindow.h"
#include "engine/gui/IRendererAdapter.h"
#include "engine/gui/Input.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <OGRE/OgreFrameListener.h>
#include <OGRE/OgreRenderTarget.h>
#include <OGRE/OgreRenderTargetListener.h>
#include <OGRE/OgreRenderWindow.h>
#include <OGRE/OgreRoot.h>

namespace ruzo {
namespace gui {
namespace ogre {

namespace {

class DrawAfterViewports : public Ogre::RenderTargetListener {
public:
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent&) override {
        if (CEGUI::System* system = CEGUI::System::getSingletonPtr()) {
            system->renderAllGUIContexts();
        }
    }
};

class FrameTime : public Ogre::FrameListener {
public:
    bool frameStarted(const Ogre::FrameEvent& event) override {
        injectTimePulse(event.timeSinceLastFrame);
        return true;
    }
};

class RendererAdapter : public IRendererAdapter {
public:
    ~RendererAdapter() override { shutdown(); }

    std::string getVersion() override {
        return "1.0.0 (CEGUI " + toString(CEGUI_VERSION_MAJOR) + "." + toString(CEGUI_VERSION_MINOR) + "." +
               toString(CEGUI_VERSION_PATCH) + ")";
    }

    bool initialise() override {
        if (mRenderer) {
            return true;
        }
        graphics::RenderWindowInfo info = graphics::getCurrentRenderWindow();
        auto* window = static_cast<Ogre::RenderWindow*>(info.ogreWindow);
        if (!window || !Ogre::Root::getSingletonPtr()) {
            base::log_error("ceguiOgreRendererAdapter: there is no OGRE render window to draw the GUI into; "
                            "create the graphics system first",
                            "ruzo", RUZO_LOG_LOCATION);
            return false;
        }
        try {
            mRenderer = &CEGUI::OgreRenderer::create(*window);
        } catch (CEGUI::Exception& e) {
            base::log_error(std::string("ceguiOgreRendererAdapter: ") + e.getMessage().c_str(), "ruzo",
                            RUZO_LOG_LOCATION);
            return false;
        }
        mRenderer->setRenderingEnabled(false);
        mWindow = window;
        mWindow->addListener(&mDraw);
        Ogre::Root::getSingleton().addFrameListener(&mFrameTime);
        return true;
    }

    void shutdown() override {
        if (!mRenderer) {
            return;
        }
        mWindow->removeListener(&mDraw);
        Ogre::Root::getSingleton().removeFrameListener(&mFrameTime);
        CEGUI::OgreRenderer::destroy(*mRenderer);
        mRenderer = nullptr;
        mWindow = nullptr;
    }

    CEGUI::Renderer* getRenderer() override { return mRenderer; }

private:
    CEGUI::OgreRenderer* mRenderer = nullptr;
    Ogre::RenderWindow* mWindow = nullptr;
    DrawAfterViewports mDraw;
    FrameTime mFrameTime;
};

} // namespace

} // namespace ogre
} // namespace gui
} // namespace ruzo

RUZO_PLUGIN_START {
    return new ruzo::gui::ogre::RendererAdapter();
}
