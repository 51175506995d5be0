// A node of a graphics world's scene graph.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

// Registered with ORDER_NODE, so when the world goes its OGRE node outlives whatever is attached
// to it.
class SceneNode : public ISceneNode, public SceneObject {
public:
    SceneNode(WorldCore* core, Ogre::SceneNode* node);
    ~SceneNode() override;

    void setPosition(const math::Vector3& position) override;
    void setOrientation(const math::Quaternion& orientation) override;
    math::Vector3 getPosition() override;
    math::Quaternion getOrientation() override;
    math::Vector3 getGlobalPosition() override;
    math::Quaternion getGlobalOrientation() override;

    // The new node registers with the same world, and the caller has to delete it.
    ISceneNode* createChildNode(const std::string& name) override;
    void attachEntity(IEntity* entity) override;
    void attachLight(ILight* light) override;
    void attachParticleSystem(IParticleSystem* particleSystem) override;
    void setScale(const math::Vector3& scale) override;
    math::Vector3 getScale() override;
    void translate(const math::Vector3& offset, int space) override;

private:
    void releaseOgre() override;
    // Throws when the world is gone; use it instead of mNode unless core() has already been
    // called.
    Ogre::SceneNode& node() const;
    // The kind is a plural such as "lights" and serves only the error messages.
    void attach(Attachable* object, const char* kind);

    Ogre::SceneNode* mNode;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
