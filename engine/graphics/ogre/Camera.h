// A camera of a graphics world, on a node of its own under the root.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class Camera;
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

// Callers see ICamera; the SceneObject side ties the camera to its world and lets its OGRE objects
// be released before the C++ object is deleted.
class Camera : public ICamera, public SceneObject {
public:
    Camera(WorldCore* core, Ogre::Camera* camera, Ogre::SceneNode* holder);
    ~Camera() override;

    void setPosition(const math::Vector3& position) override;
    void setOrientation(const math::Quaternion& orientation) override;
    math::Vector3 getPosition() override;
    math::Quaternion getOrientation() override;
    math::Vector3 getGlobalPosition() override;
    math::Quaternion getGlobalOrientation() override;

    void setNearClipDistance(float distance) override;
    void setFarClipDistance(float distance) override;
    void setFixedYawAxis(const math::Vector3& axis) override;
    void lookAt(const math::Vector3& target) override;

    // Skips the core() check that holder() makes, so the result is null after releaseOgre.
    Ogre::Camera* getOgreCamera() const { return mCamera; }

private:
    void doPitch(float degrees) override;
    void doRotate(const math::Vector3& axis, float degrees) override;
    void releaseOgre() override;
    // The checked way to mHolder; new methods should use it rather than the pointer.
    Ogre::SceneNode& holder() const;

    // Destroyed together with mHolder in releaseOgre, then set to null.
    Ogre::Camera* mCamera;
    Ogre::SceneNode* mHolder;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
