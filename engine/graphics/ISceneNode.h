// A node of a graphics world's scene graph. Its position, orientation and
// scale (ruzo::Movable) are relative to its parent: the scene root for nodes
// of IWorld::createSceneNode, the parent node for createChildNode.
// getGlobalPosition and getGlobalOrientation give the node's pose in world
// space, through all its parents.
#pragma once

#include "base/Movable.h"
#include "base/math/Vector3.h"
#include "engine/graphics/Export.h"
#include "engine/graphics/GraphicsFwd.h"

#include <string>

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API ISceneNode : public Movable {
public:
    /// The spaces of translate.
    enum Space { TS_LOCAL = 0, TS_PARENT = 1, TS_WORLD = 2 };

    ~ISceneNode() override;

    /// A new node under this one, owned by the caller (as IWorld's
    /// objects); an empty name makes one up. Deleting the parent first
    /// leaves the child alone, outside the scene.
    virtual ISceneNode* createChildNode(const std::string& name) = 0;
    /// Shows the object at this node. An object is shown at one node at a
    /// time: attaching it elsewhere moves it. Objects stay the caller's.
    virtual void attachEntity(IEntity* entity) = 0;
    virtual void attachLight(ILight* light) = 0;
    virtual void attachParticleSystem(IParticleSystem* particleSystem) = 0;

    virtual void setScale(const math::Vector3& scale) = 0;
    virtual math::Vector3 getScale() = 0;

    /// Moves the node by an offset given in one of Space: 0 along the node's
    /// own (rotated) axes, 1 along its parent's axes, 2 along the world's.
    virtual void translate(const math::Vector3& offset, int space) = 0;
    /// Movable's translate: an offset in the parent's space.
    using Movable::translate;
};

} // namespace graphics
} // namespace ruzo
