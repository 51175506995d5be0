// An instance of a mesh in a graphics world, shown at the node it is
// attached to.
#pragma once

#include "engine/graphics/Export.h"
#include "engine/graphics/GraphicsFwd.h"

#include <string>

namespace ruzo {
namespace graphics {

/// Plays the animations of an entity's mesh ("HighJump" of "ninja.mesh").
/// Unknown animation names throw.
class RUZO_GRAPHICS_API IAnimationController {
public:
    virtual ~IAnimationController();
    /// Starts (true) or stops (false) an animation; enabled animations loop.
    virtual void enableAnimation(const std::string& name, bool enabled) = 0;
    /// Moves an animation on by that many seconds.
    virtual void advanceAnimation(const std::string& name, float seconds) = 0;
};

class RUZO_GRAPHICS_API IEntity {
public:
    virtual ~IEntity();

    /// Belongs to the entity; never null.
    virtual IAnimationController* getAnimationController() = 0;
    /// Gives every part of the mesh this material; an unknown one throws.
    virtual void setMaterial(const std::string& material) = 0;
    virtual void setCastsShadows(bool casts) = 0;
};

} // namespace graphics
} // namespace ruzo
