// What every object a graphics world hands out has in common.
//
// Every object the world hands out is a SceneObject registered with the
// world's core. Deleting an object destroys its OGRE side at once. When the
// world goes first, it destroys the OGRE side of every object still
// registered (viewports before cameras, attached objects before nodes) and
// marks them detached: they no longer point at the world, their other calls
// throw, and they only wait for their owner to delete them. Detached objects
// are kept in a process-wide list, so one that nobody deletes stays
// reachable until the process ends instead of leaking.
#pragma once

#include "base/SharedPtr.h"

#include <OGRE/OgreException.h>

#include <set>

namespace Ogre {
class MovableObject;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

class SceneObject;
class Window;

/// What a world's objects share with it.
struct WorldCore {
    SharedPtr<Window> window;
    Ogre::SceneManager* scene = nullptr;
    std::set<SceneObject*> objects;
};

class SceneObject {
public:
    /// Destruction order when the world goes: lower first.
    enum Order { ORDER_VIEWPORT = 0, ORDER_ATTACHED = 1, ORDER_NODE = 2 };

    SceneObject(WorldCore* core, Order order);
    virtual ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Order getOrder() const { return mOrder; }
    /// True while the object is alive in that world.
    bool belongsTo(const WorldCore* core) const { return mCore == core; }
    bool isDetached() const { return mCore == nullptr; }
    /// Destroys the OGRE side and leaves the world (see above).
    void detach();

protected:
    /// The world's core; throws when the world is gone.
    WorldCore& core(const char* what) const;
    /// Each class destroys its OGRE objects here. Its destructor calls
    /// dispose(), since a base destructor cannot reach the override.
    virtual void releaseOgre() = 0;
    void dispose();

private:
    WorldCore* mCore;
    Order mOrder;
};

/// An object that can be shown at a scene node.
class Attachable {
public:
    virtual ~Attachable() {}
    /// Shows the object at the node (taking it from where it was); the node
    /// must be of the same world.
    virtual void attachTo(WorldCore& core, Ogre::SceneNode* node) = 0;
};

/// Shows a movable object at a node, taking it from the node it was at.
void moveObject(Ogre::MovableObject* object, Ogre::SceneNode* node);

// Destroying OGRE objects never throws out of a destructor.
template <class F>
void quietly(F&& f) {
    try {
        f();
    } catch (const Ogre::Exception&) {
    }
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
