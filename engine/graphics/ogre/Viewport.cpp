/*
 * Shows a camera's picture in a part of the render window by wrapping one OGRE viewport.
 * releaseOgre drops that viewport and the camera pointer together, and forgetCamera triggers it
 * when the camera goes. After that viewport() throws, and setDimensions, setZOrder and getZOrder
 * reach OGRE only through it.
 */
#include "engine/graphics/ogre/Viewport.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Camera.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

namespace ruzo {
namespace graphics {
namespace ogre {

Viewport::Viewport(WorldCore* core, Camera* camera, Ogre::Viewport* viewport)
    : SceneObject(core, ORDER_VIEWPORT), mCamera(camera), mViewport(viewport) {
    mViewport->setBackgroundColour(Ogre::ColourValue(0.05f, 0.05f, 0.1f));
}

// Disposes here because virtual calls made from the base destructor no longer reach this class's
// releaseOgre.
Viewport::~Viewport() { dispose(); }

void Viewport::releaseOgre() {
    if (mViewport) {
        WorldCore& world = core("a viewport");
        quietly([&] { world.window->getOgreWindow()->removeViewport(mViewport->getZOrder()); });
        mViewport = nullptr;
    }
    mCamera = nullptr;
}

void Viewport::forgetCamera(const Camera* camera) {
    if (mCamera == camera) {
        releaseOgre();
    }
}

Ogre::Viewport& Viewport::viewport() const {
    core("a viewport");
    if (!mViewport) {
        RUZO_EXCEPT("graphics: a viewport used after its camera was deleted");
    }
    return *mViewport;
}

void Viewport::setDimensions(float left, float top, float width, float height) {
    viewport().setDimensions(left, top, width, height);
}

void Viewport::setZOrder(int zOrder) {
    Ogre::Viewport& old = viewport();
    // Without this return, the check below would find this very viewport and throw.
    if (old.getZOrder() == zOrder) {
        return;
    }
    Ogre::RenderWindow* window = core("a viewport").window->getOgreWindow();
    if (window->hasViewportWithZOrder(zOrder)) {
        RUZO_EXCEPT("graphics: another viewport of the window already has z order " + std::to_string(zOrder));
    }
    // OGRE fixes a viewport's z order when it is made: make it again.
    float left = old.getLeft(), top = old.getTop(), width = old.getWidth(), height = old.getHeight();
    // Copied before the removal, which deletes the object behind old. Any further setting this
    // class makes must be carried over here too.
    Ogre::ColourValue background = old.getBackgroundColour();
    window->removeViewport(old.getZOrder());
    mViewport = window->addViewport(mCamera->getOgreCamera(), zOrder, left, top, width, height);
    mViewport->setBackgroundColour(background);
}

int Viewport::getZOrder() const { return viewport().getZOrder(); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
