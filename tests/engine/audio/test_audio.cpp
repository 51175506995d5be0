// The audio module through its registry, with the plug-in loaded by name and
// playing into OpenAL Soft's loopback device, whose output the test renders.
#include "base/Exception.h"
#include "base/Library.h"
#include "base/math/Vector3.h"
#include "base/templates/Registry.h"
#include "engine/audio/IAudioSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ruzo::audio;

const std::string kDing = RUZO_MEDIA_DIR "/audio/ding.wav";
const std::string kPlink = RUZO_MEDIA_DIR "/audio/plink.wav";
// Used by peak() to turn seconds into frames, so the durations in the tests hold only if the
// loopback device renders at this rate.
const int kRate = 44100;

// Must match the plug-in's exported function exactly, because the cast from the symbol's address
// checks nothing.
typedef bool (*RenderFunction)(IWorld*, float*, int);

// Loads the plug-in once for the suite and gives each test its own system, world and active
// listener. Members are destroyed in reverse order, so the listener goes before the world and the
// world before the system.
class AudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sTracePath = testing::TempDir() + "ruzo_audio_trace.txt";
        std::remove(sTracePath.c_str());
        // Set before the plug-in is loaded, so the trace path is in place whenever the plug-in
        // looks for it. An old trace is removed first, as its lines would be counted too.
        setenv("RUZO_TRACE", sTracePath.c_str(), 1);
        sLibrary = new ruzo::base::Library("audioOpenAL");
        sRender = reinterpret_cast<RenderFunction>(sLibrary->getSymbol("ruzoAudioRenderLoopback"));
    }
    // Runs after the last test's objects are gone; their code lives in this library, so it must
    // not be unloaded sooner.
    static void TearDownTestSuite() { delete sLibrary; }

    void SetUp() override {
        mSystem = ruzo::templates::create<IAudioSystem>();
        ASSERT_TRUE(mSystem);
        mWorld.reset(mSystem->createWorld());
        ASSERT_TRUE(mWorld);
        mListener.reset(mWorld->createListener());
        mWorld->setActiveListener(mListener.get());
    }

    // The loudest sample of the next `seconds` of output.
    float peak(float seconds) {
        // Rendering is also what moves playback on, so tests call this just to let time pass,
        // without sleeping. Each frame holds two samples: 0.1 s is 4410 frames and 8820 floats.
        const int frames = static_cast<int>(seconds * kRate);
        std::vector<float> samples(static_cast<std::size_t>(frames) * 2);
        EXPECT_TRUE(sRender(mWorld.get(), samples.data(), frames));
        float loudest = 0.0f;
        for (float s : samples) {
            loudest = std::max(loudest, std::fabs(s));
        }
        return loudest;
    }

    static ruzo::base::Library* sLibrary;
    static RenderFunction sRender;
    static std::string sTracePath;
    ruzo::SharedPtr<IAudioSystem> mSystem;
    std::unique_ptr<IWorld> mWorld;
    std::unique_ptr<IListener> mListener;
};

ruzo::base::Library* AudioTest::sLibrary = nullptr;
RenderFunction AudioTest::sRender = nullptr;
std::string AudioTest::sTracePath;

TEST_F(AudioTest, SilentBeforePlayAndSoundingAfter) {
    std::unique_ptr<ISource> source(mWorld->createSource());
    std::unique_ptr<ISoundData> sound(mWorld->createSoundDataFromFile(kDing));
    EXPECT_NEAR(sound->getDuration(), 0.8f, 0.01f);
    sound->setLooping(false);
    source->attachSoundData(sound.get());
    // Compared with exactly zero: with nothing playing, the mix must hold no sound at all.
    EXPECT_EQ(peak(0.1f), 0.0f);
    EXPECT_FALSE(source->isPlaying());
    source->play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(peak(0.1f), 0.05f);
    // Not looping: silent once the sound is over.
    peak(1.0f);
    // 1.1 s have been rendered since play(), more than the 0.8 s of the sound.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peak(0.1f), 0.0f);
}

TEST_F(AudioTest, LoopingKeepsPlayingUntilSwitchedOff) {
    std::unique_ptr<ISource> source(mWorld->createSource());
    std::unique_ptr<ISoundData> sound(mWorld->createSoundDataFromFile(kPlink));
    sound->setLooping(true);
    source->attachSoundData(sound.get());
    source->play();
    peak(0.5f); // well past the 0.18 s of the sound
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(peak(0.2f), 0.05f);
    // Changed on the sound while the source is playing: the running playback must take it up,
    // finish its current pass and stop within the next 0.5 s.
    sound->setLooping(false);
    peak(0.5f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, PlayWithoutSoundDoesNothing) {
    std::unique_ptr<ISource> source(mWorld->createSource());
    source->play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(peak(0.05f), 0.0f);
}

TEST_F(AudioTest, UnreadableFileThrowsNamingIt) {
    const std::string notSound = testing::TempDir() + "ruzo_not_a_sound.wav";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(notSound) << "this is not a sound file";
    // One file does not exist and the other holds no audio; both errors must carry the name as it
    // was passed.
    for (const std::string& name : {std::string("../../media/audio/none.wav"), notSound}) {
        try {
            std::unique_ptr<ISoundData> sound(mWorld->createSoundDataFromFile(name));
            FAIL() << name;
        } catch (ruzo::Exception& e) {
            EXPECT_NE(e.getMessage().find(name), std::string::npos) << e.getMessage();
        }
    }
}

TEST_F(AudioTest, ObjectsMayGoInAnyOrder) {
    // The game deletes its sounds before their sources, and the world last;
    // the demo deletes everything before the world.
    std::unique_ptr<ISource> source(mWorld->createSource());
    std::unique_ptr<ISoundData> sound(mWorld->createSoundDataFromFile(kDing));
    source->attachSoundData(sound.get());
    source->play();
    sound.reset();
    // Deleting the attached sound must stop the source and detach the sound, so the play() that
    // follows has nothing to start.
    EXPECT_FALSE(source->isPlaying());
    source->play();
    mListener.reset();
    // A deleted listener must not remain the world's active one.
    EXPECT_EQ(mWorld->getActiveListener(), nullptr);
    mWorld.reset();
    // The source outlives its world here, so its destructor must not need the world.
    source.reset();
}

TEST_F(AudioTest, SourcesAndListenersAreMovable) {
    std::unique_ptr<ISource> source(mWorld->createSource());
    source->setPosition(ruzo::math::Vector3(1, 2, 3));
    source->translate(ruzo::math::Vector3(1, 0, -1));
    EXPECT_EQ(source->getPosition(), ruzo::math::Vector3(2, 2, 2));
    mListener->setPosition(ruzo::math::Vector3(0, 5, 0));
    EXPECT_EQ(mListener->getPosition(), ruzo::math::Vector3(0, 5, 0));
    EXPECT_EQ(mWorld->getActiveListener(), mListener.get());
}

TEST_F(AudioTest, TraceRecordsEachPlay) {
    std::unique_ptr<ISource> source(mWorld->createSource());
    std::unique_ptr<ISoundData> sound(mWorld->createSoundDataFromFile(kPlink));
    source->attachSoundData(sound.get());
    source->setPosition(ruzo::math::Vector3(1, -2, 3.5f));
    source->play();
    source->play();
    // Read while the plug-in is still loaded, so a line must have reached the file by the time
    // play() returns.
    std::ifstream trace(sTracePath);
    std::string line;
    int found = 0;
    while (std::getline(trace, line)) {
        // The trace is shared by the suite and another test plays the same file, so the unusual
        // position is what picks out this test's lines. Starting a source that is already playing
        // counts again, hence two.
        if (line == "audio play " + kPlink + " at 1 -2 3.5") {
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST_F(AudioTest, WorldWorksWhateverDeviceOpens) {
    // Without the forced loopback the system takes the playback device if
    // there is one and falls back otherwise: either way the world works.
    unsetenv("RUZO_AUDIO_DEVICE");
    ruzo::SharedPtr<IAudioSystem> system = ruzo::templates::create<IAudioSystem>();
    // Put back right after the system is created, so later tests get the loopback again; the
    // variable therefore has to be read during creation.
    setenv("RUZO_AUDIO_DEVICE", "loopback", 1);
    std::unique_ptr<IWorld> world(system->createWorld());
    std::unique_ptr<IListener> listener(world->createListener());
    world->setActiveListener(listener.get());
    std::unique_ptr<ISource> source(world->createSource());
    std::unique_ptr<ISoundData> sound(world->createSoundDataFromFile(kDing));
    source->attachSoundData(sound.get());
    source->play();
    source->stop();
    // Only the playing state is checked: a real device may be open here, and its output cannot be
    // rendered by the test.
    EXPECT_FALSE(source->isPlaying());
}

} // namespace
