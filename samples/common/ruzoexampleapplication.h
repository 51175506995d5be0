// The game's revision of the example application.
//
// It is the example application of ExampleApplication.h (same flags, same
// loading order, same teardown) with two differences: the graphics system is
// made by the creator registered under "ogre3d" rather than by the
// registry's default creator (an id no plug-in registered throws "Unknown
// Type." out of initialise), and the audio system is reachable through
// getAudioSystem.
//
//   class TheApp : public ruzo::exapp::game::ExampleApplication {
//   public:
//       TheApp() : ExampleApplication(true, false, false, true, false, true) {}
//       void run() override { getAudioSystem().createWorld(); ... }
//   };
#pragma once

#include "samples/common/ExampleApplication.h"

namespace ruzo {
namespace exapp {
namespace game {

class ExampleApplication : public exapp::ExampleApplication {
public:
    /// The six flags of the example application, in its order: graphics,
    /// physics, scripting, input, script bindings, audio.
    ExampleApplication(bool loadGraphics, bool loadPhysics, bool loadScripting, bool loadInput,
                       bool loadScriptingBindings, bool loadAudio)
        : exapp::ExampleApplication(loadGraphics, loadPhysics, loadScripting, loadInput, loadScriptingBindings,
                                    loadAudio, "ogre3d") {}

    /// The audio system. Without one (audio not asked for, or its plug-in
    /// registered no creator) a debug-level assertion is raised, and when
    /// the program goes on past it ruzo::Exception "Don't have an audio
    /// system!" is thrown: there is nothing to hand out.
    audio::IAudioSystem& getAudioSystem() {
        if (!mAudioSystem) {
            RUZO_ASSERT(mAudioSystem.get());
            RUZO_EXCEPT("Don't have an audio system!");
        }
        return *mAudioSystem;
    }
};

} // namespace game
} // namespace exapp
} // namespace ruzo
