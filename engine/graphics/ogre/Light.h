// A light of a graphics world.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class Light;
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

class Light : public ILight, public SceneObject, public Attachable {
public:
    Light(WorldCore* core, Ogre::Light* light, Ogre::SceneNode* holder);
    ~Light() override;

    void setType(int type) override;
    void setCastsShadows(bool casts) override;
    void setDiffuseColor(const math::Color& color) override;
    void setSpecularColor(const math::Color& color) override;
    void setAttenuation(float range, float constant, float linear, float quadratic) override;
    void setSpotlightRange(float innerDegrees, float outerDegrees, float falloff) override;
    void setDirection(const math::Vector3& direction) override;
    /// The light sits on a node of its own (its direction), which is put
    /// under the node it is attached to.
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    Ogre::Light& light() const;

    Ogre::Light* mLight;
    Ogre::SceneNode* mHolder;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
