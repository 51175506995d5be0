/*
 * Sets and reads the emission rate and particle speeds of one OGRE particle system, emitter by
 * emitter. These calls go through emitter(), which has system() confirm that the world still
 * exists and then checks the index, so a bad call throws before it reaches an emitter. The OGRE
 * side is destroyed once, either when the world detaches this object or when its owner deletes it.
 */
#include "engine/graphics/ogre/ParticleSystem.h"

#include "base/Exception.h"
#include "engine/graphics/ogre/Convert.h"
#include "engine/graphics/ogre/System.h"

#include <OGRE/Ogre.h>

namespace ruzo {
namespace graphics {
namespace ogre {

ParticleSystem::ParticleSystem(WorldCore* core, Ogre::ParticleSystem* system)
    : SceneObject(core, ORDER_ATTACHED), mSystem(system) {}

ParticleSystem::~ParticleSystem() { dispose(); }

void ParticleSystem::releaseOgre() {
    quietly([&] { mSystem->_getManager()->destroyParticleSystem(mSystem); });
    mSystem = nullptr;
}

Ogre::ParticleSystem& ParticleSystem::system() const {
    core("a particle system");
    return *mSystem;
}

Ogre::ParticleEmitter& ParticleSystem::emitter(unsigned int index) const {
    Ogre::ParticleSystem& s = system();
    if (index >= s.getNumEmitters()) {
        RUZO_EXCEPT("graphics: the particle system has " + std::to_string(s.getNumEmitters()) + " emitter(s), no emitter " +
                    std::to_string(index));
    }
    // The range check has to come before this narrowing: index 65536 would become 0 and quietly
    // pick the first emitter.
    return *s.getEmitter(static_cast<unsigned short>(index));
}

void ParticleSystem::setRate(unsigned int index, float particlesPerSecond) {
    emitter(index).setEmissionRate(particlesPerSecond);
}

float ParticleSystem::getRate(unsigned int index) const { return emitter(index).getEmissionRate(); }

void ParticleSystem::setMinVelocity(unsigned int index, float speed) { emitter(index).setMinParticleVelocity(speed); }

float ParticleSystem::getMinVelocity(unsigned int index) const { return emitter(index).getMinParticleVelocity(); }

void ParticleSystem::setMaxVelocity(unsigned int index, float speed) { emitter(index).setMaxParticleVelocity(speed); }

float ParticleSystem::getMaxVelocity(unsigned int index) const { return emitter(index).getMaxParticleVelocity(); }

// Uses mSystem unchecked, because SceneNode::attach has already made sure that the object belongs
// to the node's world and so is not detached.
void ParticleSystem::attachTo(WorldCore&, Ogre::SceneNode* node) { moveObject(mSystem, node); }

} // namespace ogre
} // namespace graphics
} // namespace ruzo
