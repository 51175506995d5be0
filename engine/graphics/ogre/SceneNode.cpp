/*
 * Wraps one OGRE scene node: local transforms are forwarded to it, global ones are computed here
 * by walking up the parents, and children and attached objects are hung below it. Calls first pass
 * through node() or core(), which throw once the world is gone. The three attach calls share
 * attach(), which checks the object's world before the object moves itself to the node.
 */
#include "engine/graphics/ogre/SceneNode.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

namespace ruzo {
namespace graphics {
namespace ogre {

SceneNode::SceneNode(WorldCore* core, Ogre::SceneNode* node) : SceneObject(core, ORDER_NODE), mNode(node) {}

SceneNode::~SceneNode() { dispose(); }

void SceneNode::releaseOgre() {
    quietly([&] { mNode->getCreator()->destroySceneNode(mNode); });
    mNode = nullptr;
}

Ogre::SceneNode& SceneNode::node() const {
    // Called for its throw alone: mNode is null after detaching, so the check must precede the
    // dereference.
    core("a scene node");
    return *mNode;
}

void SceneNode::setPosition(const math::Vector3& position) { node().setPosition(toOgre(position)); }

void SceneNode::setOrientation(const math::Quaternion& orientation) { node().setOrientation(toOgre(orientation)); }

math::Vector3 SceneNode::getPosition() { return fromOgre(node().getPosition()); }

math::Quaternion SceneNode::getOrientation() { return fromOgre(node().getOrientation()); }

math::Vector3 SceneNode::getGlobalPosition() {
    // Composed along the parents here: OGRE's cached derived transforms are
    // only brought up to date by a render.
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    for (const Ogre::Node* n = &node(); n; n = n->getParent()) {
        // Scale, then rotate, then shift, as each parent does to its children. A node at (1,0,0)
        // under an unrotated root child at (10,0,0) with scale 2 ends at (12,0,0).
        position = n->getOrientation() * (n->getScale() * position) + n->getPosition();
    }
    return fromOgre(position);
}

math::Quaternion SceneNode::getGlobalOrientation() {
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    for (const Ogre::Node* n = &node(); n; n = n->getParent()) {
        // The parent's turn goes on the left, so that it applies after the child's; quaternion
        // products depend on the order.
        orientation = n->getOrientation() * orientation;
    }
    return fromOgre(orientation);
}

ISceneNode* SceneNode::createChildNode(const std::string& name) {
    WorldCore& world = core("a scene node");
    Ogre::SceneNode* child = guarded("cannot create the scene node \"" + name + "\"", [&] {
        // An empty name lets OGRE generate one. A name already taken makes OGRE throw, which
        // guarded() turns into the module's exception.
        return name.empty() ? mNode->createChildSceneNode() : mNode->createChildSceneNode(name);
    });
    return new SceneNode(&world, child);
}

void SceneNode::attach(Attachable* object, const char* kind) {
    WorldCore& world = core("a scene node");
    SceneObject* scene = dynamic_cast<SceneObject*>(object);
    // A null argument and an object of another implementation both arrive as null from the casts;
    // a detached object fails belongsTo(), as its core is null.
    if (!object || !scene || !scene->belongsTo(&world)) {
        RUZO_EXCEPT(std::string("graphics: only ") + kind + " of the node's own world can be attached to it");
    }
    guarded(std::string("cannot attach ") + kind, [&] { object->attachTo(world, mNode); });
}

void SceneNode::attachEntity(IEntity* entity) { attach(dynamic_cast<Attachable*>(entity), "entities"); }

void SceneNode::attachLight(ILight* light) { attach(dynamic_cast<Attachable*>(light), "lights"); }

void SceneNode::attachParticleSystem(IParticleSystem* particleSystem) {
    attach(dynamic_cast<Attachable*>(particleSystem), "particle systems");
}

void SceneNode::setScale(const math::Vector3& scale) { node().setScale(toOgre(scale)); }

math::Vector3 SceneNode::getScale() { return fromOgre(node().getScale()); }

void SceneNode::translate(const math::Vector3& offset, int space) {
    if (space < TS_LOCAL || space > TS_WORLD) {
        RUZO_EXCEPT("graphics: translate needs space 0 (local), 1 (parent) or 2 (world), not " +
                    std::to_string(space));
    }
    // The cast relies on the numbers matching OGRE's enum. For a node turned 90 degrees about y,
    // (1,0,0) in local space moves it by (0,0,-1) in its parent's space.
    node().translate(toOgre(offset), static_cast<Ogre::Node::TransformSpace>(space));
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
