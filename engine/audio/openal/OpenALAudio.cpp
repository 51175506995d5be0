// The "audioOpenAL" plug-in: the audio module over OpenAL Soft, with sound
// files read by libsndfile. One OpenAL device per audio system and one
// context per world. Without a playback device (no sound card, as on build
// machines) or with RUZO_AUDIO_DEVICE=loopback, the device is OpenAL Soft's
// loopback device, which plays only when samples are rendered from it; and
// when OpenAL cannot give even that, worlds still work and play nothing.
#include "base/Exception.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "base/templates/Registry.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/common/Trace.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace ruzo {
namespace audio {
namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;

// --- device and contexts ----------------------------------------------------

struct Device {
    // Stays null when no device could be opened. The Device object exists all the same, so callers
    // test this handle and not the shared pointer.
    ALCdevice* handle = nullptr;
    bool loopback = false;
    // Each Context holds a shared pointer to its Device, so this runs only after the last context
    // is destroyed. OpenAL refuses to close a device that still has contexts.
    ~Device() {
        if (handle) {
            alcCloseDevice(handle);
        }
    }
};

// Decides whether the real device is skipped. Only the exact value "loopback" forces it; another
// value falls through to the detection below.
bool wantLoopback() {
    const char* forced = std::getenv("RUZO_AUDIO_DEVICE");
    if (forced && std::string(forced) == "loopback") {
        return true;
    }
    // Without sound hardware or a sound server, opening the default device
    // only fills standard error with the sound layer's complaints.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // PULSE_SERVER counts as soon as it is set, whatever it holds. Otherwise the server's socket
    // is looked for: XDG_RUNTIME_DIR=/run/user/1000 leads to /run/user/1000/pulse/native.
    const bool soundServer = std::getenv("PULSE_SERVER") ||
                             (runtime && access((std::string(runtime) + "/pulse/native").c_str(), F_OK) == 0);
    // Either a /dev/snd directory or a sound server is enough to try the real device; loopback is
    // chosen only when both are absent.
    return access("/dev/snd", F_OK) != 0 && !soundServer;
}

std::shared_ptr<Device> openDevice() {
    auto device = std::make_shared<Device>();
    if (!wantLoopback()) {
        device->handle = alcOpenDevice(nullptr);
    }
    // Reached both when loopback was wanted and when the default device failed to open. The
    // queries pass a null device because none is open yet.
    if (!device->handle && alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        if (open) {
            device->handle = open(nullptr);
            // Set only together with an open handle, so a true flag also tells
            // ruzoAudioRenderLoopback that there is a device to render from.
            device->loopback = device->handle != nullptr;
        }
    }
    if (!device->handle) {
        std::cerr << "audioOpenAL: no audio device could be opened; sounds will not play" << std::endl;
    }
    return device;
}

// Also the rate promised to callers of ruzoAudioRenderLoopback, so the two must change together.
const int kLoopbackRate = 44100;

// One OpenAL context; every AL call of a world's objects first makes it
// current, since several worlds may share the device.
struct Context {
    // Keeps the device open for as long as the context lives. The destructor body destroys the
    // context before this member lets go of the device.
    std::shared_ptr<Device> device;
    ALCcontext* handle = nullptr;

    explicit Context(std::shared_ptr<Device> dev) : device(std::move(dev)) {
        if (!device->handle) {
            return;
        }
        if (device->loopback) {
            // A loopback device has no hardware to take a format from, so the context must name
            // one. The list is key and value pairs ended by 0, and its format must match the
            // interleaved stereo floats that ruzoAudioRenderLoopback writes into the caller's
            // buffer.
            const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                         ALC_FLOAT_SOFT, ALC_FREQUENCY, kLoopbackRate, 0};
            handle = alcCreateContext(device->handle, attributes);
        } else {
            handle = alcCreateContext(device->handle, nullptr);
        }
    }
    ~Context() {
        if (handle) {
            // OpenAL does not allow the current context to be destroyed, so it is released first.
            // Another world's current context is left alone.
            if (alcGetCurrentContext() == handle) {
                alcMakeContextCurrent(nullptr);
            }
            alcDestroyContext(handle);
        }
    }
    /// Makes the context current; false when there is none to use.
    bool use() const {
        // This is how silent worlds work: without a context every caller skips its AL calls and
        // keeps only its own members up to date.
        if (!handle) {
            return false;
        }
        if (alcGetCurrentContext() != handle) {
            alcMakeContextCurrent(handle);
        }
        return true;
    }
};

class ListenerImpl;

// What a world's objects share with it, so that they may outlive it.
struct WorldState {
    std::shared_ptr<Context> context;
    // Not owned. The listener's destructor clears it, so it does not outlast the object it points
    // to.
    ListenerImpl* active = nullptr;
};

// --- objects ----------------------------------------------------------------

class SourceImpl;

// A sound decoded whole into one AL buffer. Sound and source hold plain pointers to each other: a
// source leaves mUsers when it detaches or is deleted, and a deleted sound makes its users forget
// it, so either may go first.
class SoundDataImpl : public ISoundData {
public:
    // Decodes the file to 16-bit samples, whatever format it is stored in. A throw here skips the
    // destructor, which is harmless because the AL buffer is made only after the last check.
    SoundDataImpl(std::shared_ptr<WorldState> world, const std::string& fileName)
        : mWorld(std::move(world)), mName(fileName) {
        SF_INFO info = {};
        SNDFILE* file = sf_open(fileName.c_str(), SFM_READ, &info);
        if (!file) {
            // With no open file to ask, sf_strerror takes null and reports why the last open
            // failed.
            RUZO_EXCEPT("audioOpenAL: cannot read sound file " + fileName + " (" + sf_strerror(nullptr) + ")");
        }
        std::vector<short> samples(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
        const sf_count_t read = sf_readf_short(file, samples.data(), info.frames);
        // Closed before the channel check, so that its exception does not leak the file.
        sf_close(file);
        if (info.channels != 1 && info.channels != 2) {
            RUZO_EXCEPT("audioOpenAL: sound file " + fileName + " has " + std::to_string(info.channels) +
                        " channels; only mono and stereo are played");
        }
        // Counts the frames really read, which may be fewer than the header announces. 22050
        // frames at 44100 Hz give 0.5 seconds.
        mDuration = info.samplerate > 0 ? static_cast<float>(read) / static_cast<float>(info.samplerate) : 0.0f;
        if (mWorld->context->use()) {
            alGenBuffers(1, &mBuffer);
            // The size is in bytes: 1000 stereo frames are 1000 * 2 * 2 = 4000. OpenAL copies the
            // samples, so the vector may go afterwards. Only mono buffers are placed in space;
            // stereo ones play without regard to the source's position.
            alBufferData(mBuffer, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                         static_cast<ALsizei>(read * info.channels * static_cast<sf_count_t>(sizeof(short))),
                         info.samplerate);
        }
    }
    ~SoundDataImpl() override;

    void setLooping(bool looping) override;
    bool isLooping() const override { return mLooping; }
    const std::string& getName() const override { return mName; }
    float getDuration() const override { return mDuration; }

    ALuint buffer() const { return mBuffer; }
    void addUser(SourceImpl* source) { mUsers.insert(source); }
    void removeUser(SourceImpl* source) { mUsers.erase(source); }

private:
    std::shared_ptr<WorldState> mWorld;
    std::string mName;
    ALuint mBuffer = 0;
    bool mLooping = false;
    float mDuration = 0.0f;
    // The sources this sound is attached to, kept in step by SourceImpl::attachSoundData.
    std::set<SourceImpl*> mUsers;
};

class SourceImpl : public ISource {
public:
    // Without a context mSource stays 0, and each method that talks to OpenAL tests for that.
    explicit SourceImpl(std::shared_ptr<WorldState> world) : mWorld(std::move(world)) {
        if (mWorld->context->use()) {
            alGenSources(1, &mSource);
        }
    }
    ~SourceImpl() override {
        // Takes this source out of the sound's user set; otherwise the sound would later call into
        // a deleted object. It also releases the buffer before the AL source is deleted.
        attachSoundData(nullptr);
        if (mSource && mWorld->context->use()) {
            alDeleteSources(1, &mSource);
        }
    }

    void attachSoundData(ISoundData* sound) override {
        // A sound from another implementation casts to null and so only detaches the present one,
        // as a null argument does.
        auto* data = dynamic_cast<SoundDataImpl*>(sound);
        if (mSound) {
            // Removal comes before the addUser below, so attaching the same sound again leaves it
            // registered.
            mSound->removeUser(this);
        }
        mSound = data;
        if (mSource && mWorld->context->use()) {
            // OpenAL rejects a new buffer on a playing or paused source, so it is stopped first.
            // Attaching therefore always ends playback.
            alSourceStop(mSource);
            alSourcei(mSource, AL_BUFFER, data ? static_cast<ALint>(data->buffer()) : 0);
        }
        if (data) {
            data->addUser(this);
            // Looping belongs to the sound here but to the source in OpenAL, so it is carried over
            // at each attachment.
            applyLooping();
        }
    }

    void play() override {
        if (!mSound) {
            return;
        }
        // Traced before the context is tested, so headless runs record the call even when nothing
        // can be heard.
        if (ruzo::engine::tracing()) {
            std::ostringstream line;
            line << "audio play " << mSound->getName() << " at " << mPosition.x << " " << mPosition.y << " "
                 << mPosition.z;
            ruzo::engine::trace(line.str());
        }
        if (mSource && mWorld->context->use()) {
            applyLooping();
            // On a source that is already playing this starts again from the beginning.
            alSourcePlay(mSource);
        }
    }

    void stop() override {
        if (mSource && mWorld->context->use()) {
            alSourceStop(mSource);
        }
    }

    bool isPlaying() const override {
        // The answer when there is no context: nothing plays.
        ALint state = AL_STOPPED;
        if (mSource && mWorld->context->use()) {
            alGetSourcei(mSource, AL_SOURCE_STATE, &state);
        }
        return state == AL_PLAYING;
    }

    void setPosition(const Vector3& position) override {
        mPosition = position;
        if (mSource && mWorld->context->use()) {
            alSource3f(mSource, AL_POSITION, position.x, position.y, position.z);
        }
    }
    void setOrientation(const Quaternion& orientation) override {
        mOrientation = orientation;
        if (mSource && mWorld->context->use()) {
            // An unrotated source faces along negative z, so the identity gives the direction 0 0
            // -1.
            const Vector3 direction = orientation * Vector3(0.0f, 0.0f, -1.0f);
            alSource3f(mSource, AL_DIRECTION, direction.x, direction.y, direction.z);
        }
    }
    Vector3 getPosition() override { return mPosition; }
    Quaternion getOrientation() override { return mOrientation; }
    // Audio objects have no parent: global and local placement agree.
    Vector3 getGlobalPosition() override { return mPosition; }
    Quaternion getGlobalOrientation() override { return mOrientation; }

    // Called by a sound that goes while attached.
    void forgetSound() {
        // OpenAL will not delete a buffer that a source still holds, so ~SoundDataImpl calls this
        // on each user before deleting its own. The user set is not touched, since it goes with
        // the sound.
        if (mSource && mWorld->context->use()) {
            alSourceStop(mSource);
            alSourcei(mSource, AL_BUFFER, 0);
        }
        mSound = nullptr;
    }
    void applyLooping() {
        // Does nothing until a sound is attached; attachSoundData and play call it again later, so
        // a setting made earlier is not lost.
        if (mSource && mSound && mWorld->context->use()) {
            alSourcei(mSource, AL_LOOPING, mSound->isLooping() ? AL_TRUE : AL_FALSE);
        }
    }

private:
    std::shared_ptr<WorldState> mWorld;
    ALuint mSource = 0;
    SoundDataImpl* mSound = nullptr;
    Vector3 mPosition = Vector3::kZero;
    Quaternion mOrientation = Quaternion::kIdentity;
};

SoundDataImpl::~SoundDataImpl() {
    const std::set<SourceImpl*> users = mUsers;
    for (SourceImpl* source : users) {
        source->forgetSound();
    }
    // Must follow the loop above, when no source holds the buffer any more.
    if (mBuffer && mWorld->context->use()) {
        alDeleteBuffers(1, &mBuffer);
    }
}

void SoundDataImpl::setLooping(bool looping) {
    mLooping = looping;
    // Reaches sources that are already playing, so switching looping off lets them run out at the
    // end of the current pass.
    for (SourceImpl* source : mUsers) {
        source->applyLooping();
    }
}

// OpenAL has one listener per context, while a world may have many of these objects. Each
// remembers its own placement, and only the active one writes it to OpenAL.
class ListenerImpl : public IListener {
public:
    explicit ListenerImpl(std::shared_ptr<WorldState> world) : mWorld(std::move(world)) {}
    ~ListenerImpl() override {
        if (mWorld->active == this) {
            mWorld->active = nullptr;
        }
    }

    void setPosition(const Vector3& position) override {
        mPosition = position;
        apply();
    }
    void setOrientation(const Quaternion& orientation) override {
        mOrientation = orientation;
        apply();
    }
    Vector3 getPosition() override { return mPosition; }
    Quaternion getOrientation() override { return mOrientation; }
    Vector3 getGlobalPosition() override { return mPosition; }
    Quaternion getGlobalOrientation() override { return mOrientation; }

    // Hands position and orientation to OpenAL while this is the active one.
    void apply() {
        if (mWorld->active != this || !mWorld->context->use()) {
            return;
        }
        alListener3f(AL_POSITION, mPosition.x, mPosition.y, mPosition.z);
        const Vector3 at = mOrientation * Vector3(0.0f, 0.0f, -1.0f);
        const Vector3 up = mOrientation * Vector3(0.0f, 1.0f, 0.0f);
        // OpenAL wants the viewing direction first and the up vector second. The identity gives 0
        // 0 -1 and 0 1 0.
        const ALfloat values[] = {at.x, at.y, at.z, up.x, up.y, up.z};
        alListenerfv(AL_ORIENTATION, values);
    }

private:
    std::shared_ptr<WorldState> mWorld;
    Vector3 mPosition = Vector3::kZero;
    Quaternion mOrientation = Quaternion::kIdentity;
};

class WorldImpl : public IWorld {
public:
    explicit WorldImpl(std::shared_ptr<Device> device) : mState(std::make_shared<WorldState>()) {
        mState->context = std::make_shared<Context>(std::move(device));
    }

    IListener* createListener() override { return new ListenerImpl(mState); }
    void setActiveListener(IListener* listener) override {
        // Null or a foreign listener leaves no active one; OpenAL then keeps the last placement it
        // was given.
        mState->active = dynamic_cast<ListenerImpl*>(listener);
        if (mState->active) {
            // Hands over what was set while the listener was inactive.
            mState->active->apply();
        }
    }
    IListener* getActiveListener() const override { return mState->active; }
    ISource* createSource() override { return new SourceImpl(mState); }
    ISoundData* createSoundDataFromFile(const std::string& fileName) override {
        return new SoundDataImpl(mState, fileName);
    }

    const Context& context() const { return *mState->context; }

private:
    std::shared_ptr<WorldState> mState;
};

// Worlds share ownership of the device, so they keep working after the system that made them is
// deleted.
class OpenALAudioSystem : public IAudioSystem {
public:
    OpenALAudioSystem() : mDevice(openDevice()) {}
    IWorld* createWorld() override { return new WorldImpl(mDevice); }

private:
    std::shared_ptr<Device> mDevice;
};

class OpenALCreator : public IAudioSystem::RegistryConfig::ICreator {
public:
    ruzo::SharedPtr<IAudioSystem> create() override { return std::make_shared<OpenALAudioSystem>(); }
};

// Constructed by static initialisation when the library is loaded; nothing else here refers to it.
ruzo::templates::CreatorRegistration<IAudioSystem> gRegistration("openal", std::make_shared<OpenALCreator>());

} // namespace
} // namespace audio
} // namespace ruzo

/// For tests: renders frames of interleaved stereo float samples from the
/// world's loopback device (44100 Hz); false when the world does not play
/// into a loopback device.
extern "C" __attribute__((visibility("default"))) bool ruzoAudioRenderLoopback(ruzo::audio::IWorld* world,
                                                                              float* samples, int frames) {
    auto* impl = dynamic_cast<ruzo::audio::WorldImpl*>(world);
    // The order matters: a null or foreign world stops at the first test. The last one makes this
    // world's context current.
    if (!impl || !impl->context().device->loopback || !impl->context().use()) {
        return false;
    }
    // Looked up on the first successful call and kept for the life of the process.
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(impl->context().device->handle, "alcRenderSamplesSOFT"));
    if (!render) {
        return false;
    }
    // The count is in frames, so 512 frames fill 1024 floats and the buffer must have room for
    // them. Rendering is per device, so other worlds on the same device are mixed in.
    render(impl->context().device->handle, samples, frames);
    return true;
}
