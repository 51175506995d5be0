// volley_physics: a paddle-ball game for two players at one keyboard.
//
// Player 1 moves the left paddle with W and S, player 2 the right one with
// the up and down arrows; a ball that passes a paddle scores a point for the
// other player and is served again from the centre. B turns boosting on (a
// paddle hit then sends the ball on at half the serve speed), U turns it
// off, R serves again, Escape or the Quit button ends the game.
//
// TheApp sets up the scene (graphics), the bodies (physics), the sounds
// (audio) and the score board (GUI), then runs one frame per loop pass:
// input, boost keys, paddles, misses, animation, physics step, pose copy,
// render. Its parts are spread over four sources: TheApp.cpp (set-up, frame
// loop, keys, teardown), TheAppArena.cpp (scene and bodies, on the physics
// functions of Arena.h), TheAppRules.cpp (serving, paddles, misses,
// collisions, on the plain functions of Rules.h) and TheAppGui.cpp (score
// board and GUI input).
//
// Media: ../../media/audio/ding.wav (paddle) and plink.wav (wall); the GUI
// layout "volley.layout" with the windows "Scores_Player1",
// "Scores_Player2" and "Quit".
#pragma once

#include "Rules.h"

#include "base/SharedPtr.h"
#include "base/math/Vector3.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "samples/common/ruzoexampleapplication.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI

namespace ruzo {
namespace gui {
class GuiSystem;
class IRendererAdapter;
} // namespace gui
} // namespace ruzo


/// One game object: its scene node and entity, its actor and the values it
/// starts from. Destroying it releases the entity, then the node.
struct SimpleObject {
    ruzo::SharedPtr<ruzo::graphics::ISceneNode> pNode;
    ruzo::SharedPtr<ruzo::graphics::IEntity> pEntity;
    /// Start position in whole units.
    struct {
        std::int32_t x, y, z;
    } position = {0, 0, 0};
    int dirV = 0;
    int dirH = 0;
    /// Box dimensions, arena dimensions, node scale or (radius, 0, 0).
    ruzo::math::Vector3 size = ruzo::math::Vector3::kZero;
    /// Euler angles in radians about x, y and z.
    ruzo::math::Vector3 rotation = ruzo::math::Vector3::kZero;
    /// The ball's serve angle in radians.
    float angle = 0;
    /// Owned by the physics world; null until made.
    ruzo::physics::IActor* pActor = nullptr;
    float mass = 0;

    SimpleObject() = default;
    SimpleObject(const SimpleObject&) = delete;
    SimpleObject& operator=(const SimpleObject&) = delete;
    ~SimpleObject() {
        pEntity.reset();
        pNode.reset();
    }
};

class TheApp : public ruzo::exapp::game::ExampleApplication {
public:
    TheApp();
    /// Releases the worlds and shuts the GUI down if run did not (an
    /// exception left it), so that nothing of them outlives the systems
    /// that the example application releases next.
    ~TheApp() override;

    /// setup, then frames until shutdown is requested, then releaseWorlds.
    void run() override;
    /// Builds everything, in order: handlers, worlds, GUI, sounds, scene,
    /// first serve.
    virtual void setup();

    // --- the frame loop's parts (TheApp.cpp) -----------------------------
    void onKeyDown(const ruzo::input::KeyboardEvent& event);
    /// Boost keys: B held turns boosting on, otherwise U held turns it off;
    /// a line each frame.
    void updateBoosting();
    /// One frame after input: paddles, misses, animation, physics step,
    /// pose copy. Rendering is left to the caller.
    void updateGame(float dt);
    /// Releases the audio, graphics and physics worlds, then shuts the GUI
    /// down. Runs once; later calls do nothing.
    void releaseWorlds();

    // --- scene and bodies (TheAppArena.cpp) ------------------------------
    void initConstants();
    int createCameraViewportPair(float left, float top, float width, float height, int zOrder);
    void createGraphicsObject(SimpleObject& record, const std::string& mesh, const ruzo::math::Vector3& position,
                              const ruzo::math::Vector3& scale);
    void createDynamicActor(ruzo::SharedPtr<ruzo::physics::IWorld> world, SimpleObject& record,
                            const ruzo::physics::IShape::Desc& shapeDesc, const ruzo::math::Vector3& position,
                            float mass);
    void createStaticActor(ruzo::SharedPtr<ruzo::physics::IWorld> world, SimpleObject& record,
                           const ruzo::physics::IShape::Desc& shapeDesc, const ruzo::math::Vector3& position);
    void createBoxObject(ruzo::SharedPtr<ruzo::physics::IWorld> world, SimpleObject& record,
                         const ruzo::math::Vector3& position, const ruzo::math::Vector3& size, float mass);
    void createSphereObject(ruzo::SharedPtr<ruzo::physics::IWorld> world, SimpleObject& record,
                            const ruzo::math::Vector3& position, float radius, float mass);
    void createStaticBoxObject(ruzo::SharedPtr<ruzo::physics::IWorld> world, SimpleObject& record,
                               const ruzo::math::Vector3& position, const ruzo::math::Vector3& size);
    void createPaddle1();
    void createPaddle2();
    void createLights();
    void createBall();
    void createStaticWorld();
    void createFloor();
    void createWalls();
    void createDecoration();
    void selectShadowTechnique();
    void updateAnimation(float dt);

    // --- rules (TheAppRules.cpp) -----------------------------------------
    void serve();
    void launchBall();
    void updatePaddles(float dt);
    void checkMisses();
    void onBallCollision(ruzo::physics::ActorCollisionInfo info);
    void onPaddleHit();
    void onWallHit();

    // --- score board and GUI input (TheAppGui.cpp) -----------------------
    /// Starts the GUI on the renderer adapter plug-in, loads the layout
    /// and sets the score labels up (engine/gui/GuiSystem.h).
    void initGui();
    /// Subscribes onQuitClicked to the "Quit" button, when the layout has it.
    void subscribeQuit();
    bool onQuitClicked(const CEGUI::EventArgs& args);
    void onMouseButtonUp(ruzo::input::MouseButton button);
    void onMouseButtonDown(ruzo::input::MouseButton button);
    void onMouseMoved(const ruzo::math::Vector3& delta);
    static int toGuiMouseButton(ruzo::input::MouseButton button);
    void updateScoreLabels();
    void shutdownGui();

private:
    void setupPhysics();
    void setupSounds();

    std::vector<std::pair<ruzo::graphics::IViewport*, ruzo::graphics::ICamera*>> mVPs;
    ruzo::SharedPtr<ruzo::graphics::IWorld> mGWorld;
    ruzo::SharedPtr<ruzo::physics::IPhysicsSystem> mPhysics1;
    ruzo::SharedPtr<ruzo::physics::IWorld> mPWorld1;
    ruzo::physics::IMaterial* mBallMaterial;
    ruzo::physics::IMaterial* mWallMaterial;
    ruzo::graphics::ISceneNode* mLightOneNode;
    ruzo::graphics::ILight* mLightOne;
    ruzo::SharedPtr<ruzo::graphics::ILight> mSpotLight;
    ruzo::SharedPtr<ruzo::graphics::ISceneNode> mSpotLightNode;
    ruzo::gui::IRendererAdapter* mGuiRendererAdapter;
    /// The GUI's start-up and shutdown; mGuiRendererAdapter is its adapter.
    ruzo::SharedPtr<ruzo::gui::GuiSystem> mGui;
    SimpleObject mPaddle1, mPaddle2, mDecoration, mBall, mFloor, mWall1, mWall2;
    ruzo::SharedPtr<ruzo::audio::IWorld> mAWorld;
    ruzo::SharedPtr<ruzo::audio::ISource> mDingSource, mPlinkSource;
    ruzo::SharedPtr<ruzo::audio::IListener> mListener;
    ruzo::SharedPtr<ruzo::audio::ISoundData> mDingSound, mPlinkSound;
    CEGUI::Window* mScoreLabel1;
    CEGUI::Window* mScoreLabel2;
    int mDirRight, mDirLeft, mDirUp, mDirDown;
    float mBallSpeed, mPaddleForce;
    std::vector<std::string> mShadowTechniques;
    unsigned int mShadowTechniqueIndex;
    int mScore1, mScore2;
    bool mBoosting;
    float mPi;
    int mJitter;
    /// Seconds the ball has moved along x slower than volley::kStuckSpeed.
    float mStuckTime;
    /// The frame time of the frame being handled (checkMisses reads it).
    float mFrameTime;
    /// Whether releaseWorlds has run.
    bool mWorldsReleased;
};
