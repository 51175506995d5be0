// An instance of a mesh in a graphics world, with its animations.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class AnimationState;
class Entity;
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

// One object serves as entity, animation controller, world-tracked object and something a node can
// attach.
class Entity : public IEntity, public IAnimationController, public SceneObject, public Attachable {
public:
    Entity(WorldCore* core, Ogre::Entity* entity);
    ~Entity() override;

    // The controller is the entity itself: it lives exactly as long and must not be deleted on its
    // own.
    IAnimationController* getAnimationController() override { return this; }
    void setMaterial(const std::string& material) override;
    void setCastsShadows(bool casts) override;
    void enableAnimation(const std::string& name, bool enabled) override;
    void advanceAnimation(const std::string& name, float seconds) override;
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    // Checked access to mEntity, used by the setters and by animation().
    Ogre::Entity& entity() const;
    Ogre::AnimationState& animation(const std::string& name) const;

    // Null after releaseOgre, which destroys the OGRE entity through its own scene manager.
    Ogre::Entity* mEntity;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
