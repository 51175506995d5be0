/*
 * Drives an Ogre::Light that sits on a holder node of its own. Colours, type and ranges go to the
 * light through light(), which runs the core() check, while the direction is stored as the
 * holder's rotation. Attaching moves the holder under another node, so the direction is then
 * relative to that node and turns with it.
 */
#include "engine/graphics/ogre/Light.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

namespace ruzo {
namespace graphics {
namespace ogre {

Light::Light(WorldCore* core, Ogre::Light* light, Ogre::SceneNode* holder)
    : SceneObject(core, ORDER_ATTACHED), mLight(light), mHolder(holder) {}

Light::~Light() { dispose(); }

void Light::releaseOgre() {
    // The scene pointer comes from the light, so it is fetched before the light is destroyed.
    quietly([&] {
        Ogre::SceneManager* scene = mLight->_getManager();
        scene->destroyLight(mLight);
        scene->destroySceneNode(mHolder);
    });
    mLight = nullptr;
    mHolder = nullptr;
}

Ogre::Light& Light::light() const {
    core("a light");
    return *mLight;
}

void Light::setType(int type) {
    Ogre::Light& l = light();
    // Mapped case by case, so a number outside 0 to 2 throws and leaves the light's type as it
    // was.
    switch (type) {
    case LT_POINT:
        l.setType(Ogre::Light::LT_POINT);
        break;
    case LT_DIRECTIONAL:
        l.setType(Ogre::Light::LT_DIRECTIONAL);
        break;
    case LT_SPOT:
        l.setType(Ogre::Light::LT_SPOTLIGHT);
        break;
    default:
        RUZO_EXCEPT("graphics: light type " + std::to_string(type) + " is not 0 (point), 1 (directional) or 2 (spot)");
    }
}

void Light::setCastsShadows(bool casts) { light().setCastShadows(casts); }

void Light::setDiffuseColor(const math::Color& color) { light().setDiffuseColour(toOgre(color)); }

void Light::setSpecularColor(const math::Color& color) { light().setSpecularColour(toOgre(color)); }

void Light::setAttenuation(float range, float constant, float linear, float quadratic) {
    light().setAttenuation(range, constant, linear, quadratic);
}

void Light::setSpotlightRange(float innerDegrees, float outerDegrees, float falloff) {
    light().setSpotlightRange(Ogre::Degree(innerDegrees), Ogre::Degree(outerDegrees), falloff);
}

void Light::setDirection(const math::Vector3& direction) {
    light();
    Ogre::Vector3 d = toOgre(direction);
    // A zero vector has no direction to normalise.
    if (d.isZeroLength()) {
        RUZO_EXCEPT("graphics: a light's direction cannot be the zero vector");
    }
    // The light shines along its holder's -z axis.
    mHolder->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(d.normalisedCopy(), Ogre::Vector3::UNIT_X));
}

void Light::attachTo(WorldCore&, Ogre::SceneNode* node) {
    if (mHolder->getParentSceneNode() == node) {
        return;
    }
    // An OGRE node has one parent at most, so the holder must leave the old one before addChild.
    if (mHolder->getParent()) {
        mHolder->getParent()->removeChild(mHolder);
    }
    node->addChild(mHolder);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
