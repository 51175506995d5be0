/*
 * Turns camera calls into operations on an Ogre::SceneNode that carries the Ogre::Camera: pose,
 * aim and rotation go to the node, only the clip distances to the camera itself. Calls reach the
 * node through holder(), which runs the core() check first, because releaseOgre leaves both
 * pointers null. On teardown the viewports let go of the camera before it and its node are
 * destroyed.
 */
#include "engine/graphics/ogre/Camera.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"
#include "engine/graphics/ogre/Viewport.h"

#include <OGRE/Ogre.h>

#include <vector>

namespace ruzo {
namespace graphics {
namespace ogre {

Camera::Camera(WorldCore* core, Ogre::Camera* camera, Ogre::SceneNode* holder)
    : SceneObject(core, ORDER_ATTACHED), mCamera(camera), mHolder(holder) {}

// dispose() has to be called at this level: a virtual call made from ~SceneObject would no longer
// reach this class's releaseOgre.
Camera::~Camera() { dispose(); }

void Camera::releaseOgre() {
    // Viewports showing this camera stop showing it first.
    WorldCore& world = core("a camera");
    // The loop runs over a copy, so it stays valid even if forgetCamera changes world.objects.
    std::vector<SceneObject*> objects(world.objects.begin(), world.objects.end());
    for (SceneObject* object : objects) {
        if (Viewport* viewport = dynamic_cast<Viewport*>(object)) {
            viewport->forgetCamera(this);
        }
    }
    quietly([&] {
        // Read before the camera goes, since the camera is what leads to its scene.
        Ogre::SceneManager* scene = mCamera->getSceneManager();
        scene->destroyCamera(mCamera);
        scene->destroySceneNode(mHolder);
    });
    mCamera = nullptr;
    mHolder = nullptr;
}

Ogre::SceneNode& Camera::holder() const {
    core("a camera");
    return *mHolder;
}

void Camera::setPosition(const math::Vector3& position) { holder().setPosition(toOgre(position)); }

void Camera::setOrientation(const math::Quaternion& orientation) { holder().setOrientation(toOgre(orientation)); }

math::Vector3 Camera::getPosition() { return fromOgre(holder().getPosition()); }

math::Quaternion Camera::getOrientation() { return fromOgre(holder().getOrientation()); }

// The camera's node hangs from the scene root: its pose is already global.
math::Vector3 Camera::getGlobalPosition() { return getPosition(); }

math::Quaternion Camera::getGlobalOrientation() { return getOrientation(); }

void Camera::setNearClipDistance(float distance) {
    // Called for its check alone; mCamera is null once the OGRE side is released.
    holder();
    guarded("cannot set the near clip distance", [&] { mCamera->setNearClipDistance(distance); });
}

void Camera::setFarClipDistance(float distance) {
    holder();
    guarded("cannot set the far clip distance", [&] { mCamera->setFarClipDistance(distance); });
}

// The node keeps this axis as "up" in later lookAt calls.
void Camera::setFixedYawAxis(const math::Vector3& axis) { holder().setFixedYawAxis(true, toOgre(axis)); }

void Camera::lookAt(const math::Vector3& target) { holder().lookAt(toOgre(target), Ogre::Node::TS_WORLD); }

void Camera::doPitch(float degrees) { holder().pitch(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL); }

void Camera::doRotate(const math::Vector3& axis, float degrees) {
    // OGRE builds the rotation from a unit axis, so (0, 2, 0) is first shortened to (0, 1, 0).
    // TS_PARENT turns about the scene's axes, unlike doPitch, which turns about the camera's own x
    // axis.
    holder().rotate(toOgre(axis).normalisedCopy(), Ogre::Degree(degrees), Ogre::Node::TS_PARENT);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
