// The model module's files, read in two steps: parse turns a document of
// the data module into a plain description, checking everything that can be
// checked without a world (elements, attributes, numbers, names); build makes
// the world objects from it. The formats are written down in FORMATS.md.
//
// Every failure throws ruzo::Exception with the message
// "<file>:<line>: <reason>".
#pragma once

#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/data/Fwd.h"
#include "engine/graphics/GraphicsFwd.h"
#include "engine/model/Export.h"
#include "engine/model/Fwd.h"
#include "engine/physics/Fwd.h"

#include <string>
#include <vector>

namespace ruzo {
namespace model {

namespace files {

// --- .scene ---

struct SceneEntity {
    std::string name;
    std::string mesh;
    std::string material; // empty: the mesh's own
    bool castShadows = true;
    int line = 0;
};

struct SceneNode {
    std::string name;
    math::Vector3 position = math::Vector3(0, 0, 0);
    math::Quaternion orientation = math::Quaternion(1, 0, 0, 0);
    math::Vector3 scale = math::Vector3(1, 1, 1);
    std::vector<SceneEntity> entities;
    std::vector<SceneNode> children;
    int line = 0;
};

struct Scene {
    std::vector<SceneNode> nodes;
};

RUZO_MODEL_API Scene parseDotScene(const data::dom::INode& root);
RUZO_MODEL_API Scene readDotScene(const std::string& path);
/// Makes the nodes (owned by the Graphical, named as in the file) and
/// entities (owned by it too) in the world.
RUZO_MODEL_API void buildScene(const Scene& scene, graphics::IWorld& world, Graphical& graphical);

// --- .xode ---

struct XodeShape {
    enum Type { BOX, SPHERE, PLANE };
    Type type = BOX;
    math::Vector3 position = math::Vector3(0, 0, 0);
    math::Quaternion orientation = math::Quaternion(1, 0, 0, 0);
    math::Vector3 size = math::Vector3(1, 1, 1); // box: full edge lengths
    float radius = 1;                            // sphere
    math::Vector3 normal = math::Vector3(0, 1, 0); // plane: normal . p = distance
    float distance = 0;
    int line = 0;
};

/// A body (dynamic actor) or a geom outside any body (static actor).
struct XodeActor {
    std::string name;
    bool dynamic = true;
    math::Vector3 position = math::Vector3(0, 0, 0);
    math::Quaternion orientation = math::Quaternion(1, 0, 0, 0);
    float mass = 0; // 0: the shapes' own
    std::vector<XodeShape> shapes;
    int line = 0;
};

struct XodeJoint {
    enum Type { SLIDER, FIXED };
    std::string name;
    Type type = FIXED;
    std::string body1;
    std::string body2; // empty: the static world
    math::Vector3 axis = math::Vector3(1, 0, 0);
    int line = 0;
};

struct Xode {
    std::vector<XodeActor> actors;
    std::vector<XodeJoint> joints;
    std::string source;
};

RUZO_MODEL_API Xode parseDotXode(const data::dom::INode& root);
RUZO_MODEL_API Xode readDotXode(const std::string& path);
/// Makes the actors and joints in the world (which owns them) and names
/// them in the Physical. A shape or joint the world refuses throws, after
/// the actors made so far are destroyed again.
RUZO_MODEL_API void buildXode(const Xode& xode, physics::IWorld& world, Physical& physical);

// --- .link ---

struct LinkEntry {
    std::string kind = "ruzo.movable";
    std::string physical; // tag; empty: the model's first Physical
    std::string actor;
    std::string graphical; // tag; empty: the model's first Graphical
    std::string node;
    int line = 0;
};

struct Links {
    std::vector<LinkEntry> links;
    std::string source;
};

RUZO_MODEL_API Links parseDotLink(const data::dom::INode& root);
RUZO_MODEL_API Links readDotLink(const std::string& path);
/// Makes each link in the model (which owns it) and subscribes its update to
/// the controller's update signal (the link keeps that connection). A
/// component, actor or node that the model does not have, or an unknown link
/// kind, throws naming it.
RUZO_MODEL_API void buildLinks(const Links& links, Model& model, CentralControllerBase& controller);

// --- .model ---

struct ModelTemplate {
    std::string name;
    std::string description;
    int line = 0;
};

RUZO_MODEL_API std::vector<ModelTemplate> parseDotModel(const data::dom::INode& root);
RUZO_MODEL_API std::vector<ModelTemplate> readDotModel(const std::string& path);

} // namespace files
} // namespace model
} // namespace ruzo
