// The audio module: an audio system makes worlds; a world makes listeners,
// sources and sound data read from files. Every create* call returns a new
// object that the caller owns and deletes (programs wrap them in
// ruzo::SharedPtr). Objects may be deleted in any order: a sound deleted
// while attached stops and leaves its sources, and a world's objects keep
// what they need of it alive until they go.
//
// The "audioOpenAL" plug-in registers the system's creator when it is
// loaded; with no playback device it plays into OpenAL Soft's loopback
// device (RUZO_AUDIO_DEVICE=loopback forces that).
#pragma once

#include "base/Movable.h"
#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/audio/Export.h"

#include <string>

namespace ruzo {
namespace audio {

/// Samples read from a sound file.
class RUZO_AUDIO_API ISoundData {
public:
    virtual ~ISoundData();
    /// Whether a source playing this sound starts over at its end.
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() const = 0;
    /// The file the samples were read from, as given.
    virtual const std::string& getName() const = 0;
    /// Length in seconds.
    virtual float getDuration() const = 0;
};

/// Where the world is heard from (position and orientation in metres and
/// radians, through ruzo::Movable).
class RUZO_AUDIO_API IListener : public ruzo::Movable {
public:
    ~IListener() override;
};

/// A positioned emitter that plays the sound data attached to it.
class RUZO_AUDIO_API ISource : public ruzo::Movable {
public:
    ~ISource() override;
    /// Attaches a sound (null detaches); the source does not own it.
    virtual void attachSoundData(ISoundData* sound) = 0;
    /// Starts the attached sound from its beginning; nothing without one.
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class RUZO_AUDIO_API IWorld {
public:
    virtual ~IWorld();
    virtual IListener* createListener() = 0;
    /// The listener the world is heard through (null: none).
    virtual void setActiveListener(IListener* listener) = 0;
    virtual IListener* getActiveListener() const = 0;
    virtual ISource* createSource() = 0;
    /// Reads a sound file (WAV, FLAC, Ogg ...); throws ruzo::Exception
    /// naming the file when it cannot be read.
    virtual ISoundData* createSoundDataFromFile(const std::string& fileName) = 0;
};

class RUZO_AUDIO_API IAudioSystem {
public:
    virtual ~IAudioSystem();
    virtual IWorld* createWorld() = 0;

    struct RegistryConfig {
        typedef std::string Id;
        class RUZO_AUDIO_API ICreator {
        public:
            virtual ~ICreator();
            virtual ruzo::SharedPtr<IAudioSystem> create() = 0;
        };
    };
    /// The one registry of audio-system creators in the process.
    static ruzo::templates::Registry<RegistryConfig>& getRegistry();
};

} // namespace audio
} // namespace ruzo
