// TheApp's skeleton: construction, set-up order, the frame loop, the key
// handler and the teardown.
#include "TheApp.h"

#include "base/SmartAssert.h"
#include "base/native/Native.h"

#include <iostream>

using ruzo::math::Vector3;

// Only puts members into a known empty state; setup does the real work. mWorldsReleased starts
// false so that the destructor cleans up even when setup failed halfway.
TheApp::TheApp()
    : ExampleApplication(true, false, false, true, false, true),
      mBallMaterial(nullptr),
      mWallMaterial(nullptr),
      mLightOneNode(nullptr),
      mLightOne(nullptr),
      mGuiRendererAdapter(nullptr),
      mScoreLabel1(nullptr),
      mScoreLabel2(nullptr),
      mDirRight(0),
      mDirLeft(0),
      mDirUp(0),
      mDirDown(0),
      mBallSpeed(0),
      mPaddleForce(0),
      mShadowTechniqueIndex(0),
      mScore1(0),
      mScore2(0),
      mBoosting(false),
      mPi(0),
      mJitter(-1),
      mStuckTime(0),
      mFrameTime(0),
      mWorldsReleased(false) {}

TheApp::~TheApp() { releaseWorlds(); }

void TheApp::setup() {
    mKeyboardEventGenerator.subscribeToKeyDown([this](const ruzo::input::KeyboardEvent& e) { onKeyDown(e); });
    mMouseEventGenerator.subscribeToMouseButtonUp([this](ruzo::input::MouseButton b) { onMouseButtonUp(b); });
    mMouseEventGenerator.subscribeToMouseButtonDown([this](ruzo::input::MouseButton b) { onMouseButtonDown(b); });
    mMouseEventGenerator.subscribeToMouseMoved([this](const Vector3& delta) { onMouseMoved(delta); });

    mGWorld = getGraphicsSystem().createWorld();
    RUZO_ASSERT(mGWorld);

    setupPhysics();

    mAWorld.reset(getAudioSystem().createWorld());

    initGui();
    subscribeQuit();
    setupSounds();

    createCameraViewportPair(0, 0, 1, 1, 10);
    // The pair must have been created just before, as mVPs is indexed without a check.
    ruzo::graphics::ICamera* camera = mVPs[0].second;
    camera->translate(Vector3(0, 100, 700));
    camera->pitch(-10);

    initConstants();
    createPaddle1();
    createPaddle2();
    createLights();
    createBall();
    createStaticWorld();

    // Replaces the earlier placement of the camera. The position is set before lookAt because the
    // viewing direction depends on where the camera stands.
    camera->setFixedYawAxis(Vector3::kUnitY);
    camera->setPosition(Vector3(0, 20, 5));
    camera->lookAt(Vector3(0, 0, 0));

    mShadowTechniques = mGWorld->getShadowTechniques();
    selectShadowTechnique();

    mBoosting = false;
    mJitter = -1;
    // Comes last because a serve needs the ball and the world it moves in.
    serve();
}

void TheApp::setupSounds() {
    mListener.reset(mAWorld->createListener());
    mAWorld->setActiveListener(mListener.get());
    mDingSource.reset(mAWorld->createSource());
    mDingSound.reset(mAWorld->createSoundDataFromFile("../../media/audio/ding.wav"));
    mDingSound->setLooping(false);
    // The source receives a plain pointer, while mDingSound keeps ownership. Both effects are set
    // not to loop, so each start plays once.
    mDingSource->attachSoundData(mDingSound.get());
    mPlinkSource.reset(mAWorld->createSource());
    mPlinkSound.reset(mAWorld->createSoundDataFromFile("../../media/audio/plink.wav"));
    mPlinkSound->setLooping(false);
    mPlinkSource->attachSoundData(mPlinkSound.get());
}

void TheApp::run() {
    setup();
    // Read after setup, so that loading time does not end up in the first frame's dt and cause one
    // huge physics step.
    float previous = ruzo::native::getTime();
    while (!isShutdownRequested()) {
        const float now = ruzo::native::getTime();
        const float dt = now - previous;
        previous = now;

        updateInput();

        updateBoosting();
        updateGame(dt);
        mGWorld->render(dt);
    }
    // Covers the normal exit. If an exception leaves the loop, the destructor makes this call
    // instead.
    releaseWorlds();
}

void TheApp::updateBoosting() {
    RUZO_ASSERT(getKeyboard());
    ruzo::input::KeyboardDevice* keyboard = getKeyboard();
    if (!keyboard) {
        return;
    }
    // Polls the key state instead of waiting for an event, and with neither key held the last
    // choice stays in force.
    if (keyboard->isKeyDown(ruzo::input::KC_B)) {
        mBoosting = true;
        std::cout << "Boosting is ON " << "\n";
    } else if (keyboard->isKeyDown(ruzo::input::KC_U)) {
        mBoosting = false;
        std::cout << "Boosting is OFF " << "\n";
    }
}

// The order matters: mFrameTime is stored before checkMisses reads it, and paddle forces are
// applied before the step that uses them. Misses are therefore judged on the poses left by the
// previous step.
void TheApp::updateGame(float dt) {
    mFrameTime = dt;
    updatePaddles(dt);
    checkMisses();
    updateAnimation(dt);
    mPWorld1->step(dt);
    // Copied after the step, so that the next render shows the poses just computed. Floor and
    // walls are left out because static actors do not move. Each of the three needs both its node
    // and its actor by now.
    for (SimpleObject* o : {&mBall, &mPaddle1, &mPaddle2}) {
        o->pNode->setPosition(o->pActor->getPosition());
        o->pNode->setOrientation(o->pActor->getOrientation());
    }
}

void TheApp::onKeyDown(const ruzo::input::KeyboardEvent& event) {
    std::cout << "Key pressed: " << event.getKeyCode() << "\n";
    if (event.getKeyCode() == ruzo::input::KC_ESCAPE) {
        // Only files a request; run tests it at the top of its loop, so a frame already under way
        // is finished first.
        requestShutdown();
    }
    if (event.getKeyCode() == ruzo::input::KC_R) {
        serve();
    }
}

void TheApp::releaseWorlds() {
    if (mWorldsReleased) {
        return;
    }
    // Set before anything is released, so that a repeated call returns at once. No frame may run
    // afterwards: updateGame uses mPWorld1 unchecked, and the actors behind the pActor pointers
    // belong to that world.
    mWorldsReleased = true;
    mAWorld.reset();
    mGWorld.reset();
    mPWorld1.reset();
    shutdownGui();
}
