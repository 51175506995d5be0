// A part of the render window showing what a camera sees.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class Viewport;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

class Camera;

class Viewport : public IViewport, public SceneObject {
public:
    Viewport(WorldCore* core, Camera* camera, Ogre::Viewport* viewport);
    ~Viewport() override;

    void setDimensions(float left, float top, float width, float height) override;
    void setZOrder(int zOrder) override;
    int getZOrder() const override;
    /// The camera is being deleted: show nothing from now on.
    void forgetCamera(const Camera* camera);

private:
    void releaseOgre() override;
    Ogre::Viewport& viewport() const;

    Camera* mCamera;
    Ogre::Viewport* mViewport;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
