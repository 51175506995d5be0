// Test plug-in "audioOpenAL": an audio system that makes no worlds.
#include "TestPlugin.h"
#include "engine/audio/IAudioSystem.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public NotedSystem<audio::IAudioSystem> {
public:
    using NotedSystem::NotedSystem;
    audio::IWorld* createWorld() override { return nullptr; }
};

LoadNote gLoaded("audio");
templates::CreatorRegistration<audio::IAudioSystem> gRegistration(
    "test", std::make_shared<NotedCreator<audio::IAudioSystem, System>>("audio"));

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
