// model_demo: models built by the model module from model descriptions: a
// graphics-only model from a scene file (m1), a model from a template of a
// model file (m3), and a model of a graphics scene, a physics scene and the
// links between them (m2), over a ground plane.
//
// Keys: arrows move the camera, Escape quits; keys and mouse buttons pressed
// are printed. Media: media/samples/dotScene/ and
// media/samples/dotLink/DynTest/ (the files are described in
// engine/model/FORMATS.md).
#include "samples/common/CameraViewports.h"
#include "samples/common/ExampleApplication.h"
#include "samples/common/ProgramMain.h"

#include "base/Exception.h"
#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"
#include "base/math/Color.h"
#include "base/native/Native.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Graphical.h"
#include "engine/model/ModelManager.h"
#include "engine/physics/IWorld.h"

#include <iostream>
#include <utility>
#include <vector>

namespace {

using ruzo::math::Vector3;

// Builds three models through a ModelManager and then drives them frame by frame. The class is the
// application and also the central controller handed to the manager, so the step and update
// signals fired in the loop come from this object. run() sets up the worlds, camera and ground,
// then the manager and its models, and at the end takes the models down before the worlds.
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
        mGWorld->setAmbientLight(ruzo::math::Color(0.5f, 0.5f, 0.5f, 1));

        createCameraViewportPair(0, 0, 1, 1, 10);
        if (!mVPs.empty() && mVPs[0].second) {
            mVPs[0].second->translate(Vector3(0, 100, 700));
            mVPs[0].second->pitch(-10);
        }
        createGround();

        // The manager is local while both worlds are members, so even when an exception leaves
        // run() the manager goes before the worlds it was given.
        ruzo::model::ModelManager manager;
        // The context and both subscriptions below have to be in place before the first
        // createModel; a later subscription would miss the components already created.
        manager.setCreationContext_GraphicalWorld(mGWorld.get());
        manager.setCreationContext_PhysicalWorld(mPWorld.get());
        manager.setCreationContext_CentralController(this);
        manager.subscribeToPreInitializeComponentSignal(
            [this](const ruzo::model::ComponentCreationContext& c, ruzo::model::ModelComponent& m) {
                onModelComponent_preInit(c, m);
            });
        manager.subscribeToPostInitializeComponentSignal(
            [this](const ruzo::model::ComponentCreationContext& c, ruzo::model::ModelComponent& m) {
                onModelComponent_postInit(c, m);
            });

        // A description reads type:key=value;key=value. The name given here, gfx, is the tag that
        // translateGraphics looks up, so the two have to stay the same.
        ruzo::model::Model* m =
            manager.createModel("m1", "graphics/dotScene:name=gfx;file=../../media/samples/dotScene/DotScene1.scene");
        RUZO_ASSERT(m);
        translateGraphics(m, Vector3(40, 20, 0));

        // The templates have to be loaded before createModelFromTemplate asks for dotscene1 by
        // name.
        const bool success = manager.loadTemplatesFromDotModel("../../media/samples/dotLink/DynTest/DotScene1.model");
        RUZO_ASSERT(success);

        m = manager.createModelFromTemplate("m3", "dotscene1");
        RUZO_ASSERT(m);
        translateGraphics(m, Vector3(-100, 100, -200));

        // The adjacent literals join into one string in which '|' separates three parts: graphics
        // scene, physics scene and links. The graphics part is named baseGraphical, not gfx, so
        // translateGraphics is not meant for this model.
        m = manager.createModel(
            "m2",
            "graphics/dotScene:name=baseGraphical;file=../../media/samples/dotLink/DynTest/DotScene1.scene|"
            "physics/dotXODE:name=basePhysical;file=../../media/samples/dotLink/DynTest/DotScene1.xode|"
            "model/dotLink:file=../../media/samples/dotLink/DynTest/DotScene1.link");
        RUZO_ASSERT(m);

        // Read after the models are built, so that their loading time does not end up in the first
        // dt.
        float last = ruzo::native::getTime();
        while (!isShutdownRequested()) {
            const float now = ruzo::native::getTime();
            const float dt = now - last;
            last = now;

            updateInput();

            ruzo::input::KeyboardDevice* keyboard = getKeyboard();
            RUZO_ASSERT(getKeyboard());
            if (keyboard && !mVPs.empty() && mVPs[0].second) {
                ruzo::graphics::ICamera* camera = mVPs[0].second;
                // The camera's speed does not depend on the frame rate. With dt = 0.02, u is -4:
                // Left moves it by -4 on x, Right by 4, Up by -4 on z and Down by 4. The tests are
                // independent, so opposite keys held together cancel out.
                const float u = -200 * dt;
                if (keyboard->isKeyDown(ruzo::input::KC_LEFT))
                    camera->translate(Vector3(u, 0, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_RIGHT))
                    camera->translate(Vector3(-u, 0, 0));
                if (keyboard->isKeyDown(ruzo::input::KC_UP))
                    camera->translate(Vector3(0, 0, u));
                if (keyboard->isKeyDown(ruzo::input::KC_DOWN))
                    camera->translate(Vector3(0, 0, -u));
            }
            // The loop condition was tested before the input was read; this second test avoids
            // simulating and drawing one more frame after Escape.
            if (isShutdownRequested())
                break;

            // Physics moves first, then the step and update subscribers run, and drawing comes
            // last, so the frame shows the state just computed.
            mPWorld->step(dt);
            fireStepSignal(dt);
            fireUpdateSignal(0, dt);
            mGWorld->render(dt);
        }

        // The manager would otherwise keep its models until run() returns, after the worlds below
        // are released.
        manager.clear();
        mGWorld.reset();
        mPWorld.reset();
    }

private:
    void onKey(const ruzo::input::KeyboardEvent& e) {
        std::cout << "Key pressed: " << static_cast<unsigned int>(e.getKeyCode()) << "\n";
        if (e.getKeyCode() == ruzo::input::KC_ESCAPE)
            requestShutdown();
    }

    void onMouseButton(unsigned char button) {
        // Without the cast the stream would write the unsigned char as a character, not as a
        // number.
        std::cout << "MB: " << static_cast<unsigned int>(button) << std::endl;
    }

    void onModelComponent_preInit(const ruzo::model::ComponentCreationContext&, ruzo::model::ModelComponent&) {
        ruzo::base::log_information("demo: onModelComponent_preInit()", "ruzo", RUZO_LOG_LOCATION);
    }

    void onModelComponent_postInit(const ruzo::model::ComponentCreationContext&, ruzo::model::ModelComponent&) {
        ruzo::base::log_information("demo: onModelComponent_postInit()", "ruzo", RUZO_LOG_LOCATION);
    }

    /// Moves the model's component tagged "gfx"; a model without one is
    /// reported, never used.
    void translateGraphics(ruzo::model::Model* m, const Vector3& offset) {
        if (!m)
            return;
        // A failed lookup stays null through the cast, and a component that is not a Graphical
        // becomes null, so one test covers both cases.
        auto* gfx = dynamic_cast<ruzo::model::Graphical*>(m->getComponentByTag("gfx"));
        RUZO_ASSERT(gfx).error("the model '" + m->getName() + "' has no graphics component tagged \"gfx\"");
        if (gfx)
            gfx->translate(offset);
    }

    std::size_t createCameraViewportPair(float left, float top, float width, float height, int zOrder) {
        return ruzo::exapp::createCameraViewportPair(*mGWorld, mVPs, 100000, left, top, width, height, zOrder);
    }

    void createGround() {
        ruzo::graphics::IEntity* ent = mGWorld->createEntity("plane_1x1.mesh");
        RUZO_ASSERT(ent);
        ruzo::graphics::ISceneNode* node = mGWorld->createSceneNode("sn_plane");
        RUZO_ASSERT(node);
        if (!ent || !node)
            return;
        node->attachEntity(ent);
        // The scale sits on the node and stretches the attached mesh 1000 times along x and z; y
        // keeps its size.
        node->setScale(Vector3(1000, 1, 1000));
        ent->setMaterial("Examples/BumpyMetal");
        ent->setCastsShadows(false);
    }

    ruzo::exapp::CameraViewportPairs mVPs;
    // If run() returns early, the worlds go with the other members of TheApp, which C++ destroys
    // before the ExampleApplication base that supplies the graphics and physics systems.
    ruzo::SharedPtr<ruzo::graphics::IWorld> mGWorld;
    ruzo::SharedPtr<ruzo::physics::IWorld> mPWorld;
};

} // namespace

int main() { return ruzo::exapp::runProgram<TheApp>("A simple demo :) provided for RUZO by Quennet"); }
