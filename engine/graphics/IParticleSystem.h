// A particle system of a graphics world, made from a template; shown at the
// node it is attached to. Each operation names the emitter by its index in
// the template (0 for the first); an index out of range throws.
#pragma once

#include "engine/graphics/Export.h"

namespace ruzo {
namespace graphics {

class RUZO_GRAPHICS_API IParticleSystem {
public:
    virtual ~IParticleSystem();

    /// Particles emitted per second.
    virtual void setRate(unsigned int emitter, float particlesPerSecond) = 0;
    virtual float getRate(unsigned int emitter) const = 0;
    /// Speed of new particles, scene units per second.
    virtual void setMinVelocity(unsigned int emitter, float speed) = 0;
    virtual float getMinVelocity(unsigned int emitter) const = 0;
    virtual void setMaxVelocity(unsigned int emitter, float speed) = 0;
    virtual float getMaxVelocity(unsigned int emitter) const = 0;
};

} // namespace graphics
} // namespace ruzo
