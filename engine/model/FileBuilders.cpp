// Building world objects from the descriptions of the model module's files,
// and the components that do it for the model manager.
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Components.h"
#include "engine/model/ComponentCreationContext.h"
#include "engine/model/Model.h"
#include "engine/model/ModelFiles.h"

#include "base/Exception.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IWorld.h"
#include "engine/physics/IActor.h"
#include "engine/physics/IJoint.h"
#include "engine/physics/IWorld.h"

#include <map>

namespace ruzo {
namespace model {
namespace files {

namespace {

// Turns the plain descriptions made by the file parsers into live nodes, entities, actors, joints
// and links. Each initialise method takes a file name from its settings, has the file parsed in
// full, and passes the description to a build function that creates the objects and registers them
// with a component or the model. Scenes are built depth first and registered node by node, while
// actors and joints are collected and handed over together at the end. Links find actors and nodes
// by name, so the physics and graphics components must be filled before a link component is
// initialised.
void buildNode(const SceneNode& desc, graphics::IWorld& world, graphics::ISceneNode* parent,
               Graphical& graphical) {
    // Each node is handed to the Graphical as soon as it exists, so a throw
    // further on leaves nothing unowned. Names of the file stay the
    // Graphical's: the world makes up its own, so one file can be loaded
    // into many models.
    graphics::ISceneNode* node = nullptr;
    if (parent) {
        node = parent->createChildNode(std::string());
        graphical.addChildSceneNode(node, desc.name);
    } else {
        node = world.createSceneNode(std::string());
        graphical.addSceneNode(node, desc.name, true);
    }
    node->setPosition(desc.position);
    node->setOrientation(desc.orientation);
    node->setScale(desc.scale);
    for (const SceneEntity& e : desc.entities) {
        graphics::IEntity* entity = world.createEntity(e.mesh);
        graphical.addEntity(entity);
        if (!e.material.empty())
            entity->setMaterial(e.material);
        entity->setCastsShadows(e.castShadows);
        node->attachEntity(entity);
    }
    // The recursion runs after this node was registered, so parents stand before their children in
    // the Graphical's list. Its destructor walks that list backwards and relies on this order.
    for (const SceneNode& child : desc.children)
        buildNode(child, world, node, graphical);
}

// Makes one actor with its pose, shapes and mass, or throws with the source and line of the actor
// or shape that was refused. The caller gets a finished actor, never a null one.
physics::IActor* buildActor(const XodeActor& desc, const std::string& source, physics::IWorld& world) {
    physics::IActor* actor = world.createActor(desc.dynamic ? physics::AT_DYNAMIC : physics::AT_STATIC);
    if (!actor)
        RUZO_EXCEPT(source + ":" + std::to_string(desc.line) + ": the physics world made no actor");
    actor->setPosition(desc.position);
    actor->setOrientation(desc.orientation);
    for (const XodeShape& s : desc.shapes) {
        physics::IShape* shape = nullptr;
        switch (s.type) {
        case XodeShape::BOX:
            shape = actor->createShape(physics::IShape::BoxDesc(s.size, std::string(), s.position, s.orientation));
            break;
        case XodeShape::SPHERE:
            shape = actor->createShape(physics::IShape::SphereDesc(s.radius, std::string(), s.position, s.orientation));
            break;
        case XodeShape::PLANE:
            shape = actor->createShape(
                physics::IShape::PlaneDesc(s.normal, s.distance, std::string(), s.position, s.orientation));
            break;
        }
        // Also catches a type outside the three cases, since shape then stays null.
        if (!shape) {
            // The caller has not recorded this actor yet, so its cleanup would miss it; it has to
            // be destroyed here before the throw.
            world.destroyActor(actor);
            RUZO_EXCEPT(source + ":" + std::to_string(s.line) + ": the physics world refused the shape");
        }
    }
    // A mass that is not above 0 leaves the body with the mass the physics world gave it.
    if (desc.dynamic && desc.mass > 0 && actor->getBody())
        actor->getBody()->setMass(desc.mass);
    return actor;
}

// Finds the first component of type C, in the order they were added. An empty tag accepts any
// component of that type. Tags are compared only after the cast, so a Physical and a Graphical may
// both be tagged "main" without being confused. It throws instead of returning null.
template <class C>
C* findComponent(Model& model, const std::string& tag, const char* what, const Links& links, int line) {
    for (ModelComponent* component : model.getComponents()) {
        C* typed = dynamic_cast<C*>(component);
        if (typed && (tag.empty() || component->getTag() == tag))
            return typed;
    }
    if (tag.empty()) {
        RUZO_EXCEPT(links.source + ":" + std::to_string(line) + ": the model '" + model.getName() + "' has no " +
                    what + " component");
    }
    RUZO_EXCEPT(links.source + ":" + std::to_string(line) + ": the model '" + model.getName() + "' has no " +
                what + " component '" + tag + "'");
}

} // namespace

void buildScene(const Scene& scene, graphics::IWorld& world, Graphical& graphical) {
    for (const SceneNode& node : scene.nodes)
        buildNode(node, world, nullptr, graphical);
}

// Builds in three steps: actors, then the joints between them, then registration with the
// Physical. A refused shape or joint therefore leaves the Physical with no entries from this file.
void buildXode(const Xode& xode, physics::IWorld& world, Physical& physical) {
    std::vector<physics::IActor*> made;
    std::map<std::string, physics::IActor*> bodies;
    try {
        for (const XodeActor& desc : xode.actors) {
            physics::IActor* actor = buildActor(desc, xode.source, world);
            made.push_back(actor);
            // Joints can name only dynamic actors, and the first of a repeated name wins: with two
            // bodies called "wheel", a joint to "wheel" gets the earlier one. Physical::getActor
            // picks the first as well.
            if (desc.dynamic && !bodies.count(desc.name))
                bodies[desc.name] = actor;
        }
        std::vector<std::pair<physics::IJoint*, std::string>> joints;
        for (const XodeJoint& desc : xode.joints) {
            // The index operator would insert a null for an unknown name. parseDotXode has already
            // checked that both names exist, so an Xode from elsewhere must keep that rule too.
            physics::IActor* first = bodies[desc.body1];
            // Without a second body the joint is described with null in its place.
            physics::IActor* second = desc.body2.empty() ? nullptr : bodies[desc.body2];
            physics::IJoint* joint = nullptr;
            if (desc.type == XodeJoint::SLIDER)
                joint = world.createJoint(physics::IJoint::DescSlider(first, second, desc.axis));
            else
                joint = world.createJoint(physics::IJoint::DescFixed(first, second));
            if (!joint)
                RUZO_EXCEPT(xode.source + ":" + std::to_string(desc.line) + ": the physics world refused the joint");
            joints.emplace_back(joint, desc.name);
        }
        // One actor was made for each description, in the same order, so index i pairs an actor
        // with its name.
        for (std::size_t i = 0; i < made.size(); ++i)
            physical.addActor(made[i], xode.actors[i].name);
        for (const auto& joint : joints)
            physical.addJoint(joint.first, joint.second);
    } catch (...) {
        // Destroying an actor leaves its joints as joints to nothing; they
        // stay the world's until it goes.
        for (physics::IActor* actor : made)
            world.destroyActor(actor);
        // Rethrows the original exception, so its message with source and line reaches the caller.
        throw;
    }
}

void buildLinks(const Links& links, Model& model, CentralControllerBase& controller) {
    for (const LinkEntry& entry : links.links) {
        // Checked before any lookup so that the error carries the file and line; createLink would
        // name only the model and the type. Link types are never removed from the registry, so a
        // kind found here is still known when the link is made.
        if (!Model::hasLinkType(entry.kind)) {
            RUZO_EXCEPT(links.source + ":" + std::to_string(entry.line) + ": unknown link kind '" + entry.kind +
                        "'");
        }
        Physical* physical = findComponent<Physical>(model, entry.physical, "physics", links, entry.line);
        Graphical* graphical = findComponent<Graphical>(model, entry.graphical, "graphics", links, entry.line);
        physics::IActor* actor = physical->getActor(entry.actor);
        if (!actor) {
            RUZO_EXCEPT(links.source + ":" + std::to_string(entry.line) + ": no actor '" + entry.actor +
                        "' in the physics component '" + physical->getTag() + "'");
        }
        graphics::ISceneNode* node = graphical->getSceneNode(entry.node);
        if (!node) {
            RUZO_EXCEPT(links.source + ":" + std::to_string(entry.line) + ": no scene node '" + entry.node +
                        "' in the graphics component '" + graphical->getTag() + "'");
        }
        // The model owns the link from here on, so a throw for a later entry leaves the earlier
        // links with the model.
        ModelMovableLink* link = model.createLink(actor, node, entry.kind);
        if (!link)
            RUZO_EXCEPT(links.source + ":" + std::to_string(entry.line) + ": the link kind '" + entry.kind +
                        "' made no link");
        // The lambda holds a plain pointer, so it must not run after the model has deleted the
        // link. The connection is stored with the link itself.
        link->addConnection(controller.subscribeToUpdateSignal(
            [link](unsigned int value, float timeStep) { link->update(value, timeStep); }));
    }
}

} // namespace files

void DotSceneGraphical::initialise(const ComponentCreationContext& context) {
    const std::string file = context.requireSetting("file");
    // The file is fully parsed before buildScene starts, so a malformed file fails before a node
    // or entity is made.
    files::buildScene(files::readDotScene(file), context.requireGraphicalWorld(), *this);
}

void DotXodePhysical::initialise(const ComponentCreationContext& context) {
    const std::string file = context.requireSetting("file");
    files::buildXode(files::readDotXode(file), context.requirePhysicalWorld(), *this);
}

void DotLinkComponent::initialise(const ComponentCreationContext& context) {
    const std::string file = context.requireSetting("file");
    CentralControllerBase& controller = context.requireCentralController();
    // The actors and nodes named in the file must already be registered with this model's
    // components, so this component has to be initialised after them.
    files::buildLinks(files::readDotLink(file), context.getModel(), controller);
}

} // namespace model
} // namespace ruzo
