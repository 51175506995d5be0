#include "engine/graphics/ogre/SceneObject.h"

#include "base/Exception.h"

#include <OGRE/Ogre.h>

#include <unordered_set>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

// Objects whose world has gone, waiting for their owners (see SceneObject.h).
// Never destroyed, so that those nobody deletes stay reachable.
std::unordered_set<SceneObject*>& detachedObjects() {
    static auto* objects = new std::unordered_set<SceneObject*>();
    return *objects;
}

} // namespace

SceneObject::SceneObject(WorldCore* core, Order order) : mCore(core), mOrder(order) { mCore->objects.insert(this); }

SceneObject::~SceneObject() {}

void SceneObject::detach() {
    if (!mCore) {
        return;
    }
    releaseOgre();
    mCore->objects.erase(this);
    mCore = nullptr;
    detachedObjects().insert(this);
}

void SceneObject::dispose() {
    if (mCore) {
        releaseOgre();
        mCore->objects.erase(this);
        mCore = nullptr;
    } else {
        detachedObjects().erase(this);
    }
}

WorldCore& SceneObject::core(const char* what) const {
    if (!mCore) {
        RUZO_EXCEPT(std::string("graphics: ") + what + " used after its world was destroyed");
    }
    return *mCore;
}

/// Shows a movable object at a node, taking it from the node it was at.
void moveObject(Ogre::MovableObject* object, Ogre::SceneNode* node) {
    if (object->getParentSceneNode()) {
        object->getParentSceneNode()->detachObject(object);
    }
    node->attachObject(object);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
