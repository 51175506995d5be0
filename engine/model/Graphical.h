// The graphics of a model: named scene nodes and the entities shown at them.
//
// Ownership: a node added with owned true, and every entity added, belongs to
// the Graphical and is deleted with it (entities first, then the nodes, the
// last added first). A node added with owned false stays its maker's. The
// graphics module lets such objects be deleted after their world is gone,
// so a model may outlive its graphics world.
#pragma once

#include "base/math/Vector3.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/GraphicsFwd.h"
#include "engine/model/ModelComponent.h"

#include <string>
#include <utility>
#include <vector>

namespace ruzo {
namespace model {

class RUZO_MODEL_API Graphical : public ModelComponent {
public:
    struct NodeEntry {
        graphics::ISceneNode* node;
        std::string name;
        bool owned;
        /// False for nodes made below another node of this component:
        /// translate moves only the top ones.
        bool top;
    };

    Graphical();
    ~Graphical() override;

    /// Adds a node under a name (names need not be unique; getSceneNode
    /// finds the first). Null is ignored.
    void addSceneNode(graphics::ISceneNode* node, const std::string& name, bool owned);
    /// As addSceneNode for a node that hangs below another node of this
    /// component (owned: deleted before its parent).
    void addChildSceneNode(graphics::ISceneNode* node, const std::string& name);
    /// Takes the entity; it is deleted with the component. Null is ignored.
    void addEntity(graphics::IEntity* entity);

    /// The first node of that name, or null.
    graphics::ISceneNode* getSceneNode(const std::string& name) const;
    const std::vector<NodeEntry>& getSceneNodes() const { return mNodes; }
    const std::vector<graphics::IEntity*>& getEntities() const { return mEntities; }

    /// Moves every top node by the offset, in its parent's space.
    void translate(const math::Vector3& offset);

private:
    std::vector<NodeEntry> mNodes;
    std::vector<graphics::IEntity*> mEntities;
};

} // namespace model
} // namespace ruzo
