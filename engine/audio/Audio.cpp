// The audio module's interface library: the registry the program and the
// plug-ins share, and the key functions of the interfaces.
#include "engine/audio/IAudioSystem.h"

namespace ruzo {
namespace audio {

ISoundData::~ISoundData() = default;
IListener::~IListener() = default;
ISource::~ISource() = default;
IWorld::~IWorld() = default;
IAudioSystem::~IAudioSystem() = default;
IAudioSystem::RegistryConfig::ICreator::~ICreator() = default;

ruzo::templates::Registry<IAudioSystem::RegistryConfig>& IAudioSystem::getRegistry() {
    static ruzo::templates::Registry<RegistryConfig> registry;
    return registry;
}

} // namespace audio
} // namespace ruzo
