// A particle system of a graphics world, made from a template.
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ogre/SceneObject.h"

#include <string>

namespace Ogre {
class ParticleEmitter;
class ParticleSystem;
class SceneNode;
} // namespace Ogre

namespace ruzo {
namespace graphics {
namespace ogre {

// Three roles in one object: the interface programs hold, the registration that ties its lifetime
// to the world, and the ability to hang at a node. SceneNode gets from the first to the other two
// by dynamic_cast.
class ParticleSystem : public IParticleSystem, public SceneObject, public Attachable {
public:
    // The core must not be null, since the base constructor registers the object in it at once.
    ParticleSystem(WorldCore* core, Ogre::ParticleSystem* system);
    ~ParticleSystem() override;

    void setRate(unsigned int emitter, float particlesPerSecond) override;
    float getRate(unsigned int emitter) const override;
    void setMinVelocity(unsigned int emitter, float speed) override;
    float getMinVelocity(unsigned int emitter) const override;
    void setMaxVelocity(unsigned int emitter, float speed) override;
    float getMaxVelocity(unsigned int emitter) const override;
    void attachTo(WorldCore& core, Ogre::SceneNode* node) override;

private:
    void releaseOgre() override;
    Ogre::ParticleSystem& system() const;
    Ogre::ParticleEmitter& emitter(unsigned int index) const;

    // Destroyed by releaseOgre() and null from then on, so reach it through system().
    Ogre::ParticleSystem* mSystem;
};

} // namespace ogre
} // namespace graphics
} // namespace ruzo
