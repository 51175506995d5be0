// modelsync_demo: a scene node that follows a falling physics box smoothly,
// although physics runs in coarse steps of 0.1 s. After each step the box's
// link records the actor's pose; each frame it shows the pose of 0.1 s ago,
// interpolated from the record.
//
// Keys: arrows, Z and X move the camera, Q and W turn it, Page Up pushes the
// box upwards (once per physics step while held), Escape quits.
// Media: the mesh "box_1x1x1.mesh".
#include "DynamicsMoveHistory.h"
#include "FrameTiming.h"
#include "ModelLink_DynActorToMovable.h"

#include "samples/common/CameraViewports.h"
#include "samples/common/ExampleApplication.h"
#include "base/Exception.h"
#include "base/SmartAssert.h"
#include "base/native/Native.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Graphical.h"
#include "engine/model/Model.h"
#include "engine/model/Physical.h"
#include "engine/physics/IWorld.h"

#include <iostream>
#include <utility>
#include <vector>

namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;

/// The demo's box.
struct Object {
    ruzo::SharedPtr<ruzo::model::Model> mModel;
    // Held apart from mModel, to which it is never added, so run() has to release it separately.
    ruzo::SharedPtr<ruzo::model::Graphical> mGraphical;
    ruzo::physics::IActor* mPhysical = nullptr;
    ruzo::graphics::ISceneNode* mSceneNode = nullptr;
    ruzo::model::ModelLink* mLink = nullptr;
    boost::signals2::connection mPostStepConnection;
};

// Runs physics in steps of 0.1 s but draws every frame, with a link bridging the two. In each
// frame FrameClock gives a capped dt, PhysicsStepper turns the collected time into fixed steps, a
// step makes the link record the actor's pose, and the update signal makes the link send the scene
// node a pose from that record.
class TheApp : public ruzo::exapp::ExampleApplication, public ruzo::model::CentralControllerBase {
public:
    TheApp() : ExampleApplication(true, true, false, true, false, false) {}
    ~TheApp() override {}

    void run() override {
        mKeyboardEventGenerator.subscribeToKeyDown([this](const ruzo::input::KeyboardEvent& e) { onKey(e); });
        mMouseEventGenerator.subscribeToMouseButtonDown([this](ruzo::input::MouseButton b) { onMouseButton(b); });

        mPWorld = getPhysicsSystem().createWorld();
        RUZO_ASSERT(mPWorld);
        if (!mPWorld)
            return;
        mPWorld->setGlobalGravity(Vector3(0, -1, 0));
        mGWorld = getGraphicsSystem().createWorld();
        RUZO_ASSERT(mGWorld);
        if (!mGWorld)
            return;

        createCameraViewportPair(0, 0, 1, 1, 10);
        if (!mVPs.empty() && mVPs[0].second)
            mVPs[0].second->translate(Vector3(-2, -2, 10));

        ruzo::graphics::ILight* light = mGWorld->createLight();
        light->setType(1);
        Vector3 direction(1, -1, 0);
        direction.normalise();
        light->setDirection(direction);

        Object obj;
        createObject(obj);
        // createObject returns no result; a missing actor or node shows as a null pointer here. On
        // this return the local obj is destroyed before the worlds, which are members.
        if (!obj.mPhysical || !obj.mSceneNode)
            return;

        // Created after the scene is built, so the loading time does not count as backlog.
        modelsync::FrameClock clock(ruzo::native::getTime());
        while (!isShutdownRequested()) {
            // dt is never above 0.05. After a stall of 0.2 s this frame gets 0.05, and the other
            // 0.15 is carried into the next frames.
            const float dt = clock.tick(ruzo::native::getTime());

            updateInput();

            ruzo::input::KeyboardDevice* keyboard = getKeyboard();
            RUZO_ASSERT(getKeyboard());
            bool push = false;
            if (keyboard && !mVPs.empty() && mVPs[0].second) {
                ruzo::graphics::ICamera* camera = mVPs[0].second;
                const float u = 200 * dt;
                const float a = 10 * dt;
                if (keyboard->isKeyDown(ruzo::input::KC_LEFT))
                    camera->translate(Vector3(u, 0, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_RIGHT))
                    camera->translate(Vector3(-u, 0, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_UP))
                    camera->translate(Vector3(0, 0, u));
                if (keyboard->isKeyDown(ruzo::input::KC_DOWN))
                    camera->translate(Vector3(0, 0, -u));
                if (keyboard->isKeyDown(ruzo::input::KC_Z))
                    camera->translate(Vector3(0, u, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_X))
                    camera->translate(Vector3(0, -u, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_Q))
                    camera->rotate(Vector3(0, 1, 0), a);
                if (keyboard->isKeyDown(ruzo::input::KC_W))
                    camera->rotate(Vector3(0, 1, 0), -a);
                push = keyboard->isKeyDown(ruzo::input::KC_PGUP);
            }
            if (isShutdownRequested())
                break;

            // The push is given once per physics step while Page Up is held,
            // so its strength does not depend on the frame rate.
            mStepper.advance(dt, [&]() {
                if (push && obj.mPhysical->getBody())
                    obj.mPhysical->getBody()->addForce(Vector3(0, 300, 0));
                // Post-step subscribers are called for this step, so the link's new sample is in
                // its history before the update signal below reads it.
                mPWorld->step(modelsync::PhysicsStepper::kStep);
                fireStepSignal(modelsync::PhysicsStepper::kStep);
            });
            // Passes on the same dt that the stepper collected, which keeps the link's clock and
            // the physics time from drifting apart.
            fireUpdateSignal(0, dt);
            mGWorld->render(dt);
        }

        // obj is local and would outlive the worlds released below. Resetting the model deletes
        // the link, which disconnects from the physics world and from this controller while both
        // still exist.
        obj.mGraphical.reset();
        obj.mModel.reset();
        mGWorld.reset();
        mPWorld.reset();
    }

private:
    void onKey(const ruzo::input::KeyboardEvent& e) {
        if (e.getKeyCode() == ruzo::input::KC_ESCAPE)
            requestShutdown();
    }

    void onMouseButton(unsigned char) {}

    std::size_t createCameraViewportPair(float left, float top, float width, float height, int zOrder) {
        return ruzo::exapp::createCameraViewportPair(*mGWorld, mVPs, 2000, left, top, width, height, zOrder);
    }

    void createObject(Object& obj) {
        obj.mModel.reset(new ruzo::model::Model);
        obj.mPhysical = mPWorld->createActor(ruzo::physics::AT_DYNAMIC);
        RUZO_ASSERT(obj.mPhysical);
        if (!obj.mPhysical)
            return;
        // The shape is set independently of the mesh loaded below; if the size of one changes, the
        // other has to follow.
        obj.mPhysical->createShape(
            ruzo::physics::IShape::BoxDesc(Vector3(1, 1, 1), std::string(), Vector3::kZero, Quaternion::kIdentity));
        ruzo::model::Physical* physical = new ruzo::model::Physical;
        physical->addActor(obj.mPhysical, "root");
        physical->setTag("p_box");
        obj.mModel->addComponent(physical);

        obj.mGraphical.reset(new ruzo::model::Graphical);
        RUZO_ASSERT(obj.mGraphical);
        obj.mSceneNode = mGWorld->createSceneNode(std::string());
        obj.mGraphical->addSceneNode(obj.mSceneNode, "rootsn", false);
        obj.mSceneNode->attachEntity(mGWorld->createEntity("box_1x1x1.mesh"));

        // The link's clock starts at 0, like a world not yet stepped, and looks 0.1 s back. The
        // stepper leaves at most one step of 0.1 s pending, so, rounding aside, the moment looked
        // up is not past the newest sample and needs no extrapolation. With 0.25 s collected, for
        // example, there are samples for 0.1 and 0.2, and the lookup asks for 0.15, half way
        // between them.
        auto* link = new ruzo::model::ModelLink_DynActorToMovable(0, -0.1f);
        link->setSource(obj.mPhysical);
        ruzo::graphics::ISceneNode* node = obj.mSceneNode;
        // The link sends a position only when it differs from the last one sent, which starts at
        // the origin, so the node has to start there too.
        link->subscribeToPositionChanged([node](const Vector3& p) { node->setPosition(p); });
        link->subscribeToOrientationChanged([node](const Quaternion& q) { node->setOrientation(q); });
        obj.mLink = link;
        // From here on the model owns the link; the plain pointer captured by the slots below
        // stays valid until the model deletes it.
        obj.mModel->addLink(link);

        // The link keeps both subscriptions and ends them when the model
        // deletes it, before the worlds and this controller go.
        link->addConnection(subscribeToUpdateSignal([link](unsigned int v, float dt) { link->update(v, dt); }));
        obj.mPostStepConnection = mPWorld->subscribeToPostStep([link](float t) { link->onPostStep(t); });
        link->addConnection(obj.mPostStepConnection);
    }

    ruzo::exapp::CameraViewportPairs mVPs;
    ruzo::SharedPtr<ruzo::physics::IWorld> mPWorld;
    ruzo::SharedPtr<ruzo::graphics::IWorld> mGWorld;
    // Three frames of 0.05 s collect 0.05, 0.10 and 0.15: the first two take no step because the
    // sum must exceed 0.1, the third takes one and leaves 0.05. A frame adds at most 0.05 to at
    // most 0.1 left over, so it takes no more than one step.
    modelsync::PhysicsStepper mStepper;
};

} // namespace

int main() {
    std::cout << std::endl << "A simple demo ;) provided for RUZO by Quennet" << std::endl << std::endl;
    try {
        TheApp app;
        app.initialise();
        app.run();
    } catch (ruzo::Exception& e) {
        std::cout << std::endl << e.what() << std::endl;
    }
    // Stands after the try block, so the prompt also follows a reported error, and app is already
    // destroyed by then.
    std::cout << std::endl << "Waiting for you..." << std::flush;
    std::cin.get();
    return 0;
}
