// A light of a graphics world. It shines from the node it is attached to
// (ISceneNode::attachLight); its direction is relative to that node.
#pragma once

#include "base/math/Color.h"
#include "base/math/Vector3.h"
#include "engine/graphics/Export.h"

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API ILight {
public:
    enum Type { LT_POINT = 0, LT_DIRECTIONAL = 1, LT_SPOT = 2 };

    virtual ~ILight();

    /// One of Type (0 point, 1 directional, 2 spot); another value throws.
    virtual void setType(int type) = 0;
    virtual void setCastsShadows(bool casts) = 0;
    virtual void setDiffuseColor(const math::Color& color) = 0;
    virtual void setSpecularColor(const math::Color& color) = 0;
    /// Range in scene units, then the constant, linear and quadratic terms
    /// of the fall-off with distance.
    virtual void setAttenuation(float range, float constant, float linear, float quadratic) = 0;
    /// Spot lights: the inner and outer cone angles in degrees, and the
    /// fall-off between them (1 is linear).
    virtual void setSpotlightRange(float innerDegrees, float outerDegrees, float falloff) = 0;
    /// Directional and spot lights: where the light points. Need not be
    /// normalised; a zero vector throws.
    virtual void setDirection(const math::Vector3& direction) = 0;
};

} // namespace graphics
} // namespace ruzo
