// audio_demo: one sound through the audio module. The program loads the
// plug-in "audioOpenAL", makes an audio world with a listener and a source,
// plays ../../media/audio/ding.wav once and waits for a key (the end of
// standard input counts as one). It releases the source, the sound, the
// listener, the world, the system and the library, in that order. A plug-in
// that cannot be loaded, an empty registry or an unreadable sound is
// reported on standard error and ends the program with exit code 1.
#include "base/Exception.h"
#include "base/Library.h"
#include "base/SharedPtr.h"
#include "base/native/Keyboard.h"
#include "base/templates/Registry.h"
#include "engine/audio/IAudioSystem.h"

#include <chrono>
#include <exception>
#include <iostream>
#include <thread>

namespace {

const char* const kSound = "../../media/audio/ding.wav";

/// Wraps an object the module made; an empty result is an error here.
template <class T>
ruzo::SharedPtr<T> held(T* object, const char* what) {
    if (!object) {
        RUZO_EXCEPT(std::string("the audio module made no ") + what);
    }
    return ruzo::SharedPtr<T>(object);
}

int play() {
    using namespace ruzo::audio;
    ruzo::SharedPtr<ruzo::base::Library> library(new ruzo::base::Library("audioOpenAL"));
    // The registry asserts when it is empty; say what is missing instead.
    if (IAudioSystem::getRegistry().getIdentifiers().empty()) {
        RUZO_EXCEPT("\"audioOpenAL\" registered no audio system");
    }
    ruzo::SharedPtr<IAudioSystem> system = ruzo::templates::create<IAudioSystem>();
    if (!system) {
        RUZO_EXCEPT("the audio system could not be created");
    }
    ruzo::SharedPtr<IWorld> world = held(system->createWorld(), "world");
    ruzo::SharedPtr<IListener> listener = held(world->createListener(), "listener");
    world->setActiveListener(listener.get());
    ruzo::SharedPtr<ISource> source = held(world->createSource(), "source");
    ruzo::SharedPtr<ISoundData> sound = held(world->createSoundDataFromFile(kSound), "sound");
    sound->setLooping(false);
    source->attachSoundData(sound.get());
    source->play();

    std::cout << "running...\npress a key to stop...\n" << std::flush;
    while (!ruzo::native::kbhit()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ruzo::native::getch();

    source.reset();
    sound.reset();
    listener.reset();
    world.reset();
    system.reset();
    library.reset();
    return 0;
}

} // namespace

int main() {
    std::cout << "starting...\n" << std::flush;
    try {
        return play();
    } catch (ruzo::Exception& e) {
        std::cerr << "audio_demo: " << e.getMessage() << std::endl;
    } catch (std::exception& e) {
        std::cerr << "audio_demo: " << e.what() << std::endl;
    }
    return 1;
}
