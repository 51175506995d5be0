// The game's revision of the example application over the test plug-ins:
// its graphics creator is the one registered under "ogre3d" (the test
// plug-in registers "test"), and getAudioSystem asserts, then throws,
// without an audio system.
#include "support/AssertRecorder.h"
#include "Journal.h"
#include "TestApp.h"

#include "base/Exception.h"
#include "samples/common/ruzoexampleapplication.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GameApp : public ruzo::exapp::game::ExampleApplication {
public:
    GameApp(bool graphics, bool audio) : ExampleApplication(graphics, false, false, false, false, audio) {}
    void run() override {}
};

class GameExampleApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { ruzo::test::exapp::reset(); }
};

TEST_F(GameExampleApplicationTest, GraphicsComeFromTheOgre3dCreatorOnly) {
    GameApp app(true, false);
    try {
        app.initialise();
        ADD_FAILURE() << "a graphics creator other than \"ogre3d\" was taken";
    } catch (ruzo::Exception& e) {
        EXPECT_EQ("Unknown Type.", e.getMessage());
    }
    EXPECT_TRUE(ruzo::test::exapp::notesStartingWith("create graphics").empty());
    EXPECT_THROW(app.getGraphicsSystem(), ruzo::Exception);
}

TEST_F(GameExampleApplicationTest, AudioSystemIsHandedOutWhenItExists) {
    GameApp app(false, true);
    app.initialise();
    ruzo::test::AssertRecorder asserts;
    ruzo::audio::IAudioSystem& audio = app.getAudioSystem();
    EXPECT_TRUE(asserts.asked.empty());
    EXPECT_NE(nullptr, &audio);
}

TEST_F(GameExampleApplicationTest, MissingAudioSystemAssertsThenThrows) {
    struct Case {
        const char* name;
        bool audio;
    };
    // Audio not asked for, and asked for from a plug-in that makes none.
    const Case cases[] = {{"not asked for", false}, {"creator makes none", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ruzo::test::exapp::reset();
        ruzo::test::exapp::emptySystems().insert("audio");
        GameApp app(false, c.audio);
        app.initialise();
        ruzo::test::AssertRecorder asserts;
        try {
            app.getAudioSystem();
            ADD_FAILURE() << "no exception";
        } catch (ruzo::Exception& e) {
            EXPECT_EQ("Don't have an audio system!", e.getMessage());
        }
        EXPECT_TRUE(asserts.firedOnce("mAudioSystem.get()"));
    }
}

} // namespace
