/*
 * Wraps one Ogre::Entity and acts as its own animation controller. Calls that change the material,
 * shadows or animations pass through entity(), which runs the core() check before using the
 * pointer that releaseOgre clears. Animations are looked up by name on every call, so no OGRE
 * state is kept here.
 */
#include "engine/graphics/ogre/Entity.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

namespace ruzo {
namespace graphics {
namespace ogre {

Entity::Entity(WorldCore* core, Ogre::Entity* entity) : SceneObject(core, ORDER_ATTACHED), mEntity(entity) {}

Entity::~Entity() { dispose(); }

void Entity::releaseOgre() {
    quietly([&] { mEntity->_getManager()->destroyEntity(mEntity); });
    mEntity = nullptr;
}

Ogre::Entity& Entity::entity() const {
    core("an entity");
    return *mEntity;
}

void Entity::setMaterial(const std::string& material) {
    Ogre::Entity& e = entity();
    // Tested first, so an unknown name throws before the entity is touched.
    if (!Ogre::MaterialManager::getSingleton().resourceExists(material)) {
        RUZO_EXCEPT("graphics: unknown material \"" + material + "\"");
    }
    guarded("cannot set the material \"" + material + "\"", [&] { e.setMaterialName(material); });
}

void Entity::setCastsShadows(bool casts) { entity().setCastShadows(casts); }

Ogre::AnimationState& Entity::animation(const std::string& name) const {
    Ogre::Entity& e = entity();
    // A mesh without a skeleton or with other animations ends here with both names in the message.
    if (!e.hasAnimationState(name)) {
        RUZO_EXCEPT("graphics: the mesh \"" + e.getMesh()->getName() + "\" has no animation \"" + name + "\"");
    }
    return *e.getAnimationState(name);
}

void Entity::enableAnimation(const std::string& name, bool enabled) {
    Ogre::AnimationState& state = animation(name);
    state.setLoop(true);
    state.setEnabled(enabled);
}

// With looping on, time wraps: in a 2 s animation, 1.9 s plus 0.3 s gives 0.2 s. Time also moves
// while the animation is disabled.
void Entity::advanceAnimation(const std::string& name, float seconds) { animation(name).addTime(seconds); }

void Entity::attachTo(WorldCore&, Ogre::SceneNode* node) { moveObject(mEntity, node); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
