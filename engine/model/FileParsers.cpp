// Parsing the model module's files (.scene, .xode, .link, .model) from the
// data module's nodes into plain descriptions. Nothing here touches a
// world, so every check of the files' content is made here.
#include "engine/model/ModelFiles.h"
#include "engine/model/ModelManager.h"

#include "base/Exception.h"
#include "engine/data/INode.h"
#include "engine/data/xml/XmlSerializer.h"

#include <cmath>
#include <initializer_list>
#include <set>

namespace ruzo {
namespace model {
namespace files {

namespace {

using data::dom::INode;

// Copies a parsed XML tree into plain structures and stops at the first thing that does not fit.
// Each read function loads a file and passes its root to the matching parse function, which checks
// the element names and fetches attributes through small helpers that test presence, type and
// range. Content errors leave as exceptions carrying a source and line, so a caller gets a
// complete description or none. The bodies named by joints are checked only after the whole tree
// is read, so a joint may stand before its body.
[[noreturn]] void fail(const INode& node, const std::string& reason) {
    RUZO_EXCEPT(node.getSource() + ":" + std::to_string(node.getLine()) + ": " + reason);
}

void expectRoot(const INode& root, const char* name) {
    if (root.getName() != name)
        fail(root, "the root element is <" + root.getName() + ">, not <" + name + ">");
}

// Looks at direct children only; deeper levels are checked by whoever parses them. An empty list
// means that the element may have no child elements at all, which is how leaf elements such as
// <box> or <entity> are checked.
void allowOnly(const INode& node, std::initializer_list<const char*> names) {
    for (const SharedPtr<INode>& child : node.getNodes()) {
        bool known = false;
        for (const char* name : names)
            known = known || child->getName() == name;
        if (!known)
            fail(*child, "unknown element <" + child->getName() + "> in <" + node.getName() + ">");
    }
}

// The one child of that name, or null; a second one is an error.
const INode* single(const INode& node, const char* name) {
    const INode* found = nullptr;
    for (const SharedPtr<INode>& child : node.getNodes()) {
        if (child->getName() != name)
            continue;
        // The search goes on after the first match so that a repeated element is reported, at the
        // line of the second one, instead of being silently ignored.
        if (found)
            fail(*child, std::string("a second <") + name + "> in <" + node.getName() + ">");
        found = child.get();
    }
    return found;
}

// The fallback applies only when the attribute is absent. An attribute that is present but empty
// gives its own empty text.
std::string text(const INode& node, const char* name, const std::string& fallback) {
    const INode::AttributeValue* value = node.findAttribute(name);
    return value ? data::dom::toText(*value) : fallback;
}

std::string requireText(const INode& node, const char* name) {
    const INode::AttributeValue* value = node.findAttribute(name);
    if (!value)
        fail(node, std::string("<") + node.getName() + "> has no attribute '" + name + "'");
    return data::dom::toText(*value);
}

// Stricter than requireText: the attribute must be present and not empty. That leaves an empty
// string free to mean "not given" in the descriptions, as with a joint's second body.
std::string requireName(const INode& node, const char* name) {
    std::string value = requireText(node, name);
    if (value.empty())
        fail(node, std::string("<") + node.getName() + "> has an empty '" + name + "'");
    return value;
}

float number(const INode& node, const char* name, const INode::AttributeValue& value) {
    float result = 0;
    // The finite test also refuses infinities and NaN, which a conversion to float may accept and
    // which would slip through later comparisons.
    if (!data::dom::toFloat(value, result) || !std::isfinite(result)) {
        fail(node, std::string("the attribute '") + name + "' of <" + node.getName() + "> is not a number: '" +
                       data::dom::toText(value) + "'");
    }
    return result;
}

float requireNumber(const INode& node, const char* name) {
    const INode::AttributeValue* value = node.findAttribute(name);
    if (!value)
        fail(node, std::string("<") + node.getName() + "> has no attribute '" + name + "'");
    return number(node, name, *value);
}

// The match is exact and case-sensitive: "true", "1", "false" and "0" are accepted, while "True"
// or "yes" is an error and does not fall back. The fallback is for a missing attribute only.
bool optionalBool(const INode& node, const char* name, bool fallback) {
    const INode::AttributeValue* value = node.findAttribute(name);
    if (!value)
        return fallback;
    const std::string t = data::dom::toText(*value);
    if (t == "true" || t == "1")
        return true;
    if (t == "false" || t == "0")
        return false;
    fail(node, std::string("the attribute '") + name + "' of <" + node.getName() + "> is not true or false: '" +
                   t + "'");
}

math::Vector3 requireVector(const INode& node, const char* x, const char* y, const char* z) {
    // C++ does not fix the order in which the arguments are evaluated, so when two attributes are
    // bad, either may be the one reported.
    return math::Vector3(requireNumber(node, x), requireNumber(node, y), requireNumber(node, z));
}

// Returns a unit quaternion, so files may give any non-zero length: (w 2, x 0, y 0, z 0) has
// length 2 and becomes (1, 0, 0, 0).
math::Quaternion requireQuaternion(const INode& node, const char* w, const char* x, const char* y, const char* z) {
    math::Quaternion q(requireNumber(node, w), requireNumber(node, x), requireNumber(node, y), requireNumber(node, z));
    const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Written as a negated "greater than" so that a NaN length fails as well. The small bound
    // keeps the division below away from near-zero lengths.
    if (!(length > 1e-6f) || !std::isfinite(length))
        fail(node, "the rotation of <" + node.getName() + "> has no direction (length 0)");
    return math::Quaternion(q.w / length, q.x / length, q.y / length, q.z / length);
}

float requirePositive(const INode& node, const char* name) {
    float value = requireNumber(node, name);
    // Refuses 0 as well as negative values; used for box sizes, sphere radii and masses.
    if (!(value > 0))
        fail(node, std::string("the attribute '") + name + "' of <" + node.getName() + "> must be above 0");
    return value;
}

SharedPtr<INode> readFile(const std::string& path) {
    data::dom::xml::XmlSerializer serializer;
    serializer.parse(path, true);
    // The shared pointer keeps the root alive after the serializer is gone at the end of this
    // function.
    return serializer.getDocumentNode();
}

// --- .scene ---

SceneNode parseSceneNode(const INode& element, int depth) {
    // Bounds the recursion, here and in buildNode, which follows the same nesting. Top nodes start
    // at depth 0, so a node with 100 ancestors still passes and the next level down fails.
    if (depth > 100)
        fail(element, "scene nodes nested deeper than 100");
    allowOnly(element, {"position", "rotation", "quaternion", "scale", "entity", "node"});
    SceneNode node;
    node.name = text(element, "name", std::string());
    node.line = element.getLine();
    if (const INode* p = single(element, "position"))
        node.position = requireVector(*p, "x", "y", "z");
    const INode* rotation = single(element, "rotation");
    const INode* quaternion = single(element, "quaternion");
    // Two spellings of the same orientation are accepted, <rotation> with qw to qz and
    // <quaternion> with w to z. Both at once would leave no rule for which one wins, so that is an
    // error.
    if (rotation && quaternion)
        fail(*quaternion, "<node> has both <rotation> and <quaternion>");
    if (rotation)
        node.orientation = requireQuaternion(*rotation, "qw", "qx", "qy", "qz");
    if (quaternion)
        node.orientation = requireQuaternion(*quaternion, "w", "x", "y", "z");
    if (const INode* s = single(element, "scale"))
        node.scale = requireVector(*s, "x", "y", "z");
    // One pass keeps entities and child nodes each in file order. The other element names were
    // dealt with above and are skipped here.
    for (const SharedPtr<INode>& child : element.getNodes()) {
        if (child->getName() == "entity") {
            allowOnly(*child, {});
            SceneEntity entity;
            entity.name = text(*child, "name", std::string());
            entity.mesh = requireName(*child, "meshFile");
            entity.material = text(*child, "materialName", std::string());
            entity.castShadows = optionalBool(*child, "castShadows", true);
            entity.line = child->getLine();
            node.entities.push_back(entity);
        } else if (child->getName() == "node") {
            node.children.push_back(parseSceneNode(*child, depth + 1));
        }
    }
    return node;
}

// --- .xode ---

XodeShape parseShape(const INode& geom) {
    allowOnly(geom, {"transform", "box", "sphere", "plane"});
    XodeShape shape;
    shape.line = geom.getLine();
    int kinds = 0;
    for (const SharedPtr<INode>& child : geom.getNodes()) {
        const INode& c = *child;
        if (c.getName() == "transform")
            continue;
        // Counts each element that is not a transform, so two boxes give 2 and an empty geom gives
        // 0; both fail the test after the loop.
        ++kinds;
        allowOnly(c, {});
        if (c.getName() == "box") {
            shape.type = XodeShape::BOX;
            shape.size = math::Vector3(requirePositive(c, "sizex"), requirePositive(c, "sizey"),
                                       requirePositive(c, "sizez"));
        } else if (c.getName() == "sphere") {
            shape.type = XodeShape::SPHERE;
            shape.radius = requirePositive(c, "radius");
        } else {
            shape.type = XodeShape::PLANE;
            shape.normal = requireVector(c, "a", "b", "c");
            shape.distance = requireNumber(c, "d");
            const math::Vector3& n = shape.normal;
            const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            if (!(length > 1e-6f) || !std::isfinite(length))
                fail(c, "the plane's normal (a, b, c) has length 0");
            // The normal is scaled to length 1, and the distance is divided by the same length to
            // keep the same plane: normal (0, 0, 2) with d 4 becomes (0, 0, 1) with distance 2.
            // Although n refers to shape.normal, the new vector is complete before it is assigned,
            // so all three divisions use the old values.
            shape.normal = math::Vector3(n.x / length, n.y / length, n.z / length);
            shape.distance /= length;
        }
    }
    if (kinds != 1)
        fail(geom, "<geom> needs exactly one of <box>, <sphere> and <plane>");
    return shape;
}

// Changes only what the file gives. Without a <transform>, or without one of its parts, the
// caller's existing position or orientation stays as it was.
void parseTransform(const INode& owner, math::Vector3& position, math::Quaternion& orientation) {
    const INode* transform = single(owner, "transform");
    if (!transform)
        return;
    allowOnly(*transform, {"position", "rotation"});
    if (const INode* p = single(*transform, "position"))
        position = requireVector(*p, "x", "y", "z");
    if (const INode* r = single(*transform, "rotation")) {
        allowOnly(*r, {"quaternion"});
        const INode* q = single(*r, "quaternion");
        if (!q)
            fail(*r, "<rotation> needs a <quaternion>");
        orientation = requireQuaternion(*q, "w", "x", "y", "z");
    }
}

// Flattens nested spaces: actors and joints from every depth are appended to the same two lists,
// and the spaces themselves leave no trace. It serves for a <world> too, which takes the same
// children.
void parseSpace(const INode& space, Xode& xode, int depth) {
    if (depth > 100)
        fail(space, "spaces nested deeper than 100");
    allowOnly(space, {"space", "body", "geom", "joint"});
    for (const SharedPtr<INode>& child : space.getNodes()) {
        const INode& c = *child;
        if (c.getName() == "space") {
            parseSpace(c, xode, depth + 1);
        } else if (c.getName() == "body") {
            allowOnly(c, {"transform", "mass", "geom"});
            XodeActor actor;
            actor.name = text(c, "name", std::string());
            actor.line = c.getLine();
            parseTransform(c, actor.position, actor.orientation);
            if (const INode* mass = single(c, "mass")) {
                allowOnly(*mass, {});
                actor.mass = requirePositive(*mass, "total");
            }
            for (const SharedPtr<INode>& g : c.getNodes()) {
                if (g->getName() != "geom")
                    continue;
                // Here the geom's transform places the shape within the actor, while the body's
                // own transform, read above, places the actor.
                XodeShape shape = parseShape(*g);
                parseTransform(*g, shape.position, shape.orientation);
                // Planes are accepted only as static geoms, so the check belongs to this branch
                // and not to parseShape.
                if (shape.type == XodeShape::PLANE)
                    fail(*g, "a plane cannot belong to a body; put it outside any <body>");
                actor.shapes.push_back(shape);
            }
            if (actor.shapes.empty())
                fail(c, "<body> has no <geom>");
            xode.actors.push_back(actor);
        } else if (c.getName() == "geom") {
            XodeActor actor;
            // The geom's name becomes the actor's name, which is what a link file has to use to
            // find it.
            actor.name = text(c, "name", std::string());
            actor.dynamic = false;
            actor.line = c.getLine();
            XodeShape shape = parseShape(c);
            // A static geom's transform places its actor.
            parseTransform(c, actor.position, actor.orientation);
            actor.shapes.push_back(shape);
            xode.actors.push_back(actor);
        } else {
            allowOnly(c, {"link1", "link2", "slider", "fixed"});
            XodeJoint joint;
            joint.name = text(c, "name", std::string());
            joint.line = c.getLine();
            const INode* link1 = single(c, "link1");
            if (!link1)
                fail(c, "<joint> has no <link1>");
            allowOnly(*link1, {});
            joint.body1 = requireName(*link1, "body");
            if (const INode* link2 = single(c, "link2")) {
                allowOnly(*link2, {});
                joint.body2 = requireName(*link2, "body");
            }
            const INode* slider = single(c, "slider");
            const INode* fixed = single(c, "fixed");
            // The two null tests are equal when both elements are present or both are missing, and
            // either case is an error.
            if ((slider != nullptr) == (fixed != nullptr))
                fail(c, "<joint> needs exactly one of <slider> and <fixed>");
            if (slider) {
                joint.type = XodeJoint::SLIDER;
                allowOnly(*slider, {"axis"});
                const INode* axis = single(*slider, "axis");
                if (!axis)
                    fail(*slider, "<slider> has no <axis>");
                joint.axis = requireVector(*axis, "x", "y", "z");
                // Only an axis of exactly zero is refused. The axis is not scaled, so (0, 0, 5) is
                // passed on as it stands.
                if (joint.axis.x == 0 && joint.axis.y == 0 && joint.axis.z == 0)
                    fail(*axis, "the slider's axis has length 0");
            } else {
                allowOnly(*fixed, {});
            }
            xode.joints.push_back(joint);
        }
    }
}

} // namespace

Scene parseDotScene(const INode& root) {
    expectRoot(root, "scene");
    allowOnly(root, {"nodes"});
    Scene scene;
    if (const INode* nodes = single(root, "nodes")) {
        allowOnly(*nodes, {"node"});
        for (const SharedPtr<INode>& child : nodes->getNodes())
            scene.nodes.push_back(parseSceneNode(*child, 0));
    }
    return scene;
}

Scene readDotScene(const std::string& path) {
    // The temporary pointer from readFile lives until the end of this expression, so the tree
    // exists while it is parsed. The result must hold copies, not pointers into the tree.
    return parseDotScene(*readFile(path));
}

Xode parseDotXode(const INode& root) {
    expectRoot(root, "xode");
    allowOnly(root, {"world"});
    Xode xode;
    xode.source = root.getSource();
    // A file may have several <world> elements, or none. All of them fill the same Xode, so a
    // joint in one can name a body in another.
    for (const SharedPtr<INode>& world : root.getNodes())
        parseSpace(*world, xode, 0);
    std::set<std::string> bodies;
    for (const XodeActor& actor : xode.actors) {
        // Static geoms are left out, so a joint that names one is refused just like a joint with
        // an unknown name.
        if (actor.dynamic && !actor.name.empty())
            bodies.insert(actor.name);
    }
    for (const XodeJoint& joint : xode.joints) {
        for (const std::string* body : {&joint.body1, &joint.body2}) {
            // An empty name passes because it stands for an absent <link2>. The first body cannot
            // be empty here, since requireName has checked it.
            if (!body->empty() && !bodies.count(*body)) {
                RUZO_EXCEPT(xode.source + ":" + std::to_string(joint.line) + ": the joint names the body '" +
                            *body + "', which the file does not have");
            }
        }
    }
    return xode;
}

Xode readDotXode(const std::string& path) {
    return parseDotXode(*readFile(path));
}

// Checks the form of the entries only. Whether the kind, components, actor and node exist depends
// on the model, so buildLinks checks that.
Links parseDotLink(const INode& root) {
    expectRoot(root, "dotLink");
    allowOnly(root, {"link"});
    Links links;
    links.source = root.getSource();
    for (const SharedPtr<INode>& child : root.getNodes()) {
        const INode& l = *child;
        allowOnly(l, {"source", "target"});
        LinkEntry entry;
        entry.line = l.getLine();
        // Without the attribute the entry keeps the kind it was constructed with.
        entry.kind = text(l, "kind", entry.kind);
        const INode* source = single(l, "source");
        const INode* target = single(l, "target");
        if (!source)
            fail(l, "<link> has no <source>");
        if (!target)
            fail(l, "<link> has no <target>");
        allowOnly(*source, {});
        allowOnly(*target, {});
        // The component tags may be left out, and buildLinks then takes the first component of the
        // right type. The actor and node names are required.
        entry.physical = text(*source, "physical", std::string());
        entry.actor = requireName(*source, "actor");
        entry.graphical = text(*target, "graphical", std::string());
        entry.node = requireName(*target, "node");
        links.links.push_back(entry);
    }
    return links;
}

Links readDotLink(const std::string& path) {
    return parseDotLink(*readFile(path));
}

std::vector<ModelTemplate> parseDotModel(const INode& root) {
    expectRoot(root, "models");
    allowOnly(root, {"model"});
    std::vector<ModelTemplate> templates;
    for (const SharedPtr<INode>& child : root.getNodes()) {
        allowOnly(*child, {});
        ModelTemplate entry;
        entry.name = requireName(*child, "name");
        entry.line = child->getLine();
        const std::string description = child->getText();
        const std::size_t begin = description.find_first_not_of(" \t\r\n");
        if (begin == std::string::npos)
            fail(*child, "the model template '" + entry.name + "' has no description");
        // Trims white space at both ends and keeps it inside. For "  a b " begin is 2 and the last
        // character kept is at 4, so the length is 4 - 2 + 1 = 3, giving "a b". The check above
        // ensures that there is such a character.
        entry.description = description.substr(begin, description.find_last_not_of(" \t\r\n") - begin + 1);
        try {
            // Parsed only as a check, with the result dropped, so that a bad description is
            // reported when the file is read and not when the template is first used. The error is
            // raised again with the template's file and line.
            ModelManager::parseDescription(entry.description);
        } catch (ruzo::Exception& e) {
            fail(*child, e.getMessage());
        }
        templates.push_back(entry);
    }
    return templates;
}

std::vector<ModelTemplate> readDotModel(const std::string& path) {
    return parseDotModel(*readFile(path));
}

} // namespace files
} // namespace model
} // namespace ruzo
