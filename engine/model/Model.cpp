// Models, their components and links, and the registry of link types.
#include "engine/model/Graphical.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLink.h"
#include "engine/model/Physical.h"

#include "base/Exception.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ISceneNode.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace ruzo {
namespace model {

// Holds a model's parts and moves poses from one part to another. A Model owns its components and
// links and deletes the links first. A link made by createLink comes from a factory in a registry
// shared by all models and guarded by a mutex. On each update the direct link reads its source's
// pose and passes it to send, which signals only what has changed; the subscribed slots then write
// it to the target.
ModelComponent::ModelComponent() {}
ModelComponent::~ModelComponent() {}
void ModelComponent::initialise(const ComponentCreationContext&) {}

// --- Graphical ---

Graphical::Graphical() {}

// Entities may still be attached to the nodes, so they are deleted while those nodes exist.
Graphical::~Graphical() {
    for (auto it = mEntities.rbegin(); it != mEntities.rend(); ++it)
        delete *it;
    // Children were added after their parents, so they go first.
    for (auto it = mNodes.rbegin(); it != mNodes.rend(); ++it) {
        if (it->owned)
            delete it->node;
    }
}

void Graphical::addSceneNode(graphics::ISceneNode* node, const std::string& name, bool owned) {
    if (node)
        mNodes.push_back(NodeEntry{node, name, owned, true});
}

void Graphical::addChildSceneNode(graphics::ISceneNode* node, const std::string& name) {
    if (node)
        mNodes.push_back(NodeEntry{node, name, true, false});
}

void Graphical::addEntity(graphics::IEntity* entity) {
    if (entity)
        mEntities.push_back(entity);
}

graphics::ISceneNode* Graphical::getSceneNode(const std::string& name) const {
    for (const NodeEntry& entry : mNodes) {
        if (entry.name == name)
            return entry.node;
    }
    return nullptr;
}

void Graphical::translate(const math::Vector3& offset) {
    for (const NodeEntry& entry : mNodes) {
        if (entry.top)
            entry.node->translate(offset);
    }
}

// --- Physical ---

Physical::Physical() {}
// Deletes no actor or joint; the entries are plain pointers that this class only looks up.
Physical::~Physical() {}

void Physical::addActor(physics::IActor* actor, const std::string& name) {
    if (actor)
        mActors.push_back(ActorEntry{actor, name});
}

void Physical::addJoint(physics::IJoint* joint, const std::string& name) {
    if (joint)
        mJoints.push_back(JointEntry{joint, name});
}

// Names need not be unique: the first actor added under a name is returned, and null if there is
// none.
physics::IActor* Physical::getActor(const std::string& name) const {
    for (const ActorEntry& entry : mActors) {
        if (entry.name == name)
            return entry.actor;
    }
    return nullptr;
}

// --- Links ---

ModelLink::ModelLink() {}
ModelLink::~ModelLink() {}

void ModelLink::addConnection(const boost::signals2::connection& connection) {
    mConnections.emplace_back(connection);
}

ModelMovableLink::ModelMovableLink() : mSource(nullptr), mSentOnce(false) {}
ModelMovableLink::~ModelMovableLink() {}

// Slots run in the order they were subscribed. A new slot is not told the current position; it
// hears of the next one sent.
boost::signals2::connection ModelMovableLink::subscribeToPositionChanged(const PositionSignal::slot_type& slot) {
    return mPositionSignal.connect(slot, boost::signals2::at_back);
}

boost::signals2::connection ModelMovableLink::subscribeToOrientationChanged(
    const OrientationSignal::slot_type& slot) {
    return mOrientationSignal.connect(slot, boost::signals2::at_back);
}

// A null target gives an empty connection, which is not connected to anything. The slot keeps the
// plain pointer, so the target must outlive the connection.
boost::signals2::connection ModelMovableLink::subscribeToPositionChanged(Movable* target) {
    if (!target)
        return boost::signals2::connection();
    return subscribeToPositionChanged(
        PositionSignal::slot_type([target](const math::Vector3& p) { target->setPosition(p); }));
}

boost::signals2::connection ModelMovableLink::subscribeToOrientationChanged(Movable* target) {
    if (!target)
        return boost::signals2::connection();
    return subscribeToOrientationChanged(
        OrientationSignal::slot_type([target](const math::Quaternion& q) { target->setOrientation(q); }));
}

// Sends each half of the pose only when it differs from the last one sent. A first call with (0,
// 0, 0) signals both halves, a second with the same pose signals nothing, and a third that moves
// to (1, 0, 0) signals the position alone.
void ModelMovableLink::send(const math::Vector3& position, const math::Quaternion& orientation) {
    // Without this flag a first pose equal to the initial stored values would never reach the
    // target.
    const bool first = !mSentOnce;
    mSentOnce = true;
    if (first || position != mLastPosition) {
        // Stored before the signal runs, so a slot that leads back into send with the same
        // position does not signal it again.
        mLastPosition = position;
        mPositionSignal(position);
    }
    if (first || orientation != mLastOrientation) {
        mLastOrientation = orientation;
        mOrientationSignal(orientation);
    }
}

ModelMovableDirectLink::ModelMovableDirectLink() {}
ModelMovableDirectLink::~ModelMovableDirectLink() {}

void ModelMovableDirectLink::update(unsigned int, float) {
    Movable* source = getSource();
    if (source)
        send(source->getPosition(), source->getOrientation());
}

// --- Model ---

namespace {

struct LinkTypes {
    std::mutex mutex;
    std::map<std::string, Model::LinkFactory> factories;
    LinkTypes() {
        // The built-in type. The source is only read on update, and a null target simply leaves
        // the signals without a slot.
        factories["ruzo.movable"] = [](Movable* source, Movable* target) -> ModelMovableLink* {
            ModelMovableDirectLink* link = new ModelMovableDirectLink;
            link->setSource(source);
            // The returned connections can be dropped, because that does not disconnect a slot;
            // the slots last as long as the link's own signals.
            link->subscribeToPositionChanged(target);
            link->subscribeToOrientationChanged(target);
            return link;
        };
    }
};

LinkTypes& linkTypes() {
    // Built on first use, and safely so when several threads come at once. Code that registers
    // types during static initialisation therefore finds the registry ready.
    static LinkTypes types;
    return types;
}

} // namespace

Model::Model(const std::string& name) : mName(name) {}

// Links go first because they point to objects held by the components. Both lists are deleted from
// the last added to the first.
Model::~Model() {
    for (auto it = mLinks.rbegin(); it != mLinks.rend(); ++it)
        delete *it;
    for (auto it = mComponents.rbegin(); it != mComponents.rend(); ++it)
        delete *it;
}

// The model takes ownership. Null and repeated pointers are ignored, since a component listed
// twice would be deleted twice.
void Model::addComponent(ModelComponent* component) {
    if (component && std::find(mComponents.begin(), mComponents.end(), component) == mComponents.end())
        mComponents.push_back(component);
}

ModelComponent* Model::getComponentByTag(const std::string& tag) const {
    for (ModelComponent* component : mComponents) {
        if (component->getTag() == tag)
            return component;
    }
    return nullptr;
}

void Model::addLink(ModelLink* link) {
    if (link && std::find(mLinks.begin(), mLinks.end(), link) == mLinks.end())
        mLinks.push_back(link);
}

// Throws for an unknown type. The result is null if the factory returned null; otherwise the model
// owns the link and the caller must not delete it.
ModelMovableLink* Model::createLink(Movable* source, Movable* target, const std::string& type) {
    LinkFactory factory;
    {
        LinkTypes& types = linkTypes();
        std::lock_guard<std::mutex> lock(types.mutex);
        auto it = types.factories.find(type);
        if (it == types.factories.end())
            RUZO_EXCEPT("model '" + mName + "': unknown link type '" + type + "'");
        // The factory is copied under the lock and called after it is released. A factory may thus
        // register or query types itself, which would lock up on this non-recursive mutex
        // otherwise.
        factory = it->second;
    }
    ModelMovableLink* link = factory(source, target);
    addLink(link);
    return link;
}

void Model::registerLinkType(const std::string& type, const LinkFactory& factory) {
    LinkTypes& types = linkTypes();
    std::lock_guard<std::mutex> lock(types.mutex);
    // Replaces a factory already registered under that name, including the built-in one. Links
    // made earlier are not affected.
    types.factories[type] = factory;
}

bool Model::hasLinkType(const std::string& type) {
    LinkTypes& types = linkTypes();
    std::lock_guard<std::mutex> lock(types.mutex);
    return types.factories.count(type) != 0;
}

} // namespace model
} // namespace ruzo
