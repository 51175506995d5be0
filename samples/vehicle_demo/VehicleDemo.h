// vehicle_demo's application and main state: the raf module loads the
// graphics, input and physics plug-ins and runs the main state, which builds
// a ground plane, loads the car and jet templates, makes both vehicles as
// models and gives the keyboard to one of them at a time (T switches); the
// camera follows the one under control.
#pragma once

#include "base/SmartAssert.h"
#include "base/Log.h"
#include "base/SharedPtr.h"
#include "base/ToString.h"
#include "base/math/Quaternion.h"
#include "base/math/Vector3.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IWorld.h"
#include "engine/input/ActionMap.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Graphical.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLink.h"
#include "engine/model/Physical.h"
#include "engine/model/ModelManager.h"
#include "engine/physics/IWorld.h"
#include "engine/raf/RtMainState.h"
#include "engine/vehicle/GenericVehicleSystem.h"
#include "raf/ExampleApplication.h"
#include "samples/vehicle_demo/Vehicles.h"

#include <any>
#include <memory>
#include <string>

namespace vehicle_demo {

// Names the plug-in libraries and the graphics, physics and input systems that TheMainState relies
// on: its scene code takes both a graphical and a physical world, and its controls need a
// keyboard. There is no scripting system in this demo.
class TheConfiguration : public ruzo::raf::ApplicationConfiguration {
public:
    ruzo::Vector<std::string> getLibraries() override {
        ruzo::Vector<std::string> libraries = ruzo::MakeStringVector() << "graphicsOgre" << "inputOgre"
                                                                       << "physicsOde";
        return libraries;
    }
    ruzo::Vector<std::string> getGraphicsSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "ogre3d";
        return systems;
    }
    ruzo::Vector<std::string> getPhysicsSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "ode";
        return systems;
    }
    ruzo::Vector<std::string> getInputSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "ogre";
        return systems;
    }
};

// Owns the vehicles, the ground and the helpers they are built with. onCreateScene has to come
// before onEnter, which hands the keyboard to a vehicle made there, and onExit has to take the
// keyboard back before onDestroyScene deletes the vehicles, because mActive is a plain pointer to
// one of them.
class TheMainState : public ruzo::raf::RtMainState {
public:
    explicit TheMainState(ruzo::raf::Application& app) : RtMainState(app) { enableInstantQuitByKey(1); }

    // After onDestroyScene the vehicle pointers and mGroundModel are already null, so these steps
    // then have no effect.
    ~TheMainState() override {
        // Vehicles first: they let go of the action map's slots.
        mCar.reset();
        mJet.reset();
        // The ground model goes here when onDestroyScene never ran.
        delete mGroundModel;
        mGroundModel = nullptr;
    }

    void onCreateScene() override {
        using ruzo::math::Quaternion;
        ruzo::base::log_information("Creating scene", "ruzo", RUZO_LOG_LOCATION);
        // Made first, because the model manager is given its raw pointer below and the vehicle
        // components are created with it.
        mVehicleSystem.reset(new ruzo::vehicle::GenericVehicleSystem());
        // These settings and the two subscriptions must be in place before Car::init and
        // Jet::init, which create their models through this manager.
        mModelMgr.setCreationContext_GraphicalWorld(getGraphicalWorld());
        mModelMgr.setCreationContext_PhysicalWorld(getPhysicalWorld());
        mModelMgr.setCreationContext_CentralController(&mController);
        // std::any matches on the exact type, so the cast spells out the pointer type that a
        // reader of "vehicleSystem" has to ask for.
        mModelMgr.setCreationContext_NamedParameter(
            "vehicleSystem", std::any(static_cast<ruzo::vehicle::IVehicleSystem*>(mVehicleSystem.get())));
        mModelMgr.subscribeToPreInitializeComponentSignal(
            [this](const ruzo::model::ComponentCreationContext& context, ruzo::model::ModelComponent& component) {
                onModelComponent_preInit(context, component);
            });
        mModelMgr.subscribeToPostInitializeComponentSignal(
            [this](const ruzo::model::ComponentCreationContext& context, ruzo::model::ModelComponent& component) {
                onModelComponent_postInit(context, component);
            });

        ruzo::graphics::IWorld* world = getGraphicalWorld();
        ruzo::graphics::ILight* light = world->createLight();
        light->setType(1);
        light->setDirection(Vector3(0, -1, 1));
        world->createSceneNode("lightnode0")->attachLight(light);
        world->setShadowsEnabled(true);

        ruzo::graphics::ICamera* camera = getDefaultCamera();
        camera->setNearClipDistance(1);
        camera->setFixedYawAxis(Vector3::kUnitY);
        static_cast<ruzo::Movable*>(camera)->setPosition(Vector3(7, 4, -7));

        ruzo::physics::IWorld* physics = getPhysicalWorld();
        physics->setGlobalGravity(Vector3(0, -9.81f, 0));
        // The f suffix matters: std::any keeps the exact type, and a plain 0.01 would be stored as
        // a double.
        physics->setProperty("stepsize", std::any(0.01f));

        // Height shared by the visible plane and the collision plane. Both must use it, or the
        // vehicles would appear to float above the ground or sink into it.
        const float h = -2;
        mGroundModel = new ruzo::model::Model();
        ruzo::graphics::ISceneNode* groundNode = world->createSceneNode("");
        ruzo::graphics::IEntity* plane = world->createEntity("plane_1x1.mesh");
        plane->setMaterial("box");
        plane->setCastsShadows(false);
        groundNode->attachEntity(plane);
        // Stretches the mesh along x and z only; y keeps its scale of 1.
        groundNode->setScale(Vector3(200, 1, 200));
        static_cast<ruzo::Movable*>(groundNode)->setPosition(Vector3(0, h, 0));
        auto* groundGraphics = new ruzo::model::Graphical();
        groundGraphics->addSceneNode(groundNode, "groundSN", true);
        mGroundModel->addComponent(groundGraphics);
        ruzo::physics::IActor* ground = physics->createActor(ruzo::physics::AT_STATIC);
        // The normal (0, 1, 0) with distance h = -2 describes the plane y = -2, the same height as
        // the ground node.
        ground->createShape(ruzo::physics::IShape::PlaneDesc(Vector3(0, 1, 0), h, "", Vector3::kZero,
                                                             Quaternion::kIdentity),
                            0, false);
        auto* groundPhysics = new ruzo::model::Physical();
        groundPhysics->addActor(ground, "groundPlane");
        mGroundModel->addComponent(groundPhysics);

        // The three materials differ only in their second value: 0.01, 0.2 and 0.5. They are
        // registered before the vehicles are made, so the names exist by the time a vehicle's
        // shapes could ask for them.
        physics->createMaterial(ruzo::physics::IMaterial::Desc(0.01f, 0.01f, 0.01f, 0.3f, 0.2f), "chassis");
        physics->createMaterial(ruzo::physics::IMaterial::Desc(0.01f, 0.2f, 0.01f, 0.3f, 0.2f), "chassisTop");
        physics->createMaterial(ruzo::physics::IMaterial::Desc(0.01f, 0.5f, 0.01f, 0.3f, 0.2f), "wheel");

        RUZO_ASSERT(mVehicleSystem.get());
        // A template that does not load leaves its vehicle out (the system
        // has reported why); the demo goes on with the other.
        const bool haveCar = mVehicleSystem->loadTemplates("../../media/vehicles/carvix.xml");
        // Loaded into a flag of its own rather than joined with the car's result, so a failed car
        // template does not keep the jet from loading. The paths are relative to the working
        // directory.
        const bool haveJet = mVehicleSystem->loadTemplates("../../media/vehicles/jet.xml");
        world->setSkyBox("Examples/SpaceSkyBox");
        if (haveCar) {
            mCar.reset(new Car());
            mCar->init(mController, mModelMgr, world);
            // A loaded template does not guarantee a vehicle: init returns nothing, and isWhole
            // tells whether it found one. A failed object is dropped at once, so from here on a
            // non-null mCar or mJet has a vehicle behind it.
            if (!mCar->isWhole()) {
                mCar.reset();
            }
        }
        if (haveJet) {
            mJet.reset(new Jet());
            mJet->init(mController, mModelMgr, world);
            if (!mJet->isWhole()) {
                mJet.reset();
            }
        }
        // Covers both ways to lose a vehicle, a template that did not load and an init that
        // failed, since either leaves the pointer null.
        for (const auto& missing : {std::make_pair(mCar.get() != nullptr, "car"),
                                    std::make_pair(mJet.get() != nullptr, "jet")}) {
            if (!missing.first) {
                ruzo::base::log_warning(std::string("demo: going on without the ") + missing.second, "ruzo",
                                        RUZO_LOG_LOCATION);
            }
        }
    }

    void onEnter() override {
        RtMainState::onEnter();
        ruzo::input::KeyboardDevice* keyboard = getApp().getKeyboard();
        // KAM_PRESSED, unlike the KAM_HELD of the car's driving keys, so that holding T does not
        // switch back and forth frame after frame.
        mActionMap.reg(ACTIONID_TOGGLE_VEHICLE,
                       new ruzo::input::KeyboardActionCondition(keyboard, ruzo::input::KC_T, ruzo::input::KAM_PRESSED));
        mActionMap.subscribeToActionIdV(ACTIONID_TOGGLE_VEHICLE, [this] { onToggleVehicle(); });
        RUZO_ASSERT(!mActive);
        // The car goes first, and the jet gets the keyboard if there is no car. The cast gives
        // both branches a common type, as Car and Jet are related only through their base.
        activate(mCar ? static_cast<GoVehicleBase*>(mCar.get()) : mJet.get());
    }

    // The order matters. The action map runs first, so the vehicles have this frame's actions when
    // their update uses and clears them. The controller's signals, which also drive the links
    // between vehicle parts and scene nodes, come in between, and the camera is aimed last.
    void onFrame(float t) override {
        mActionMap.update();
        mController.fireStepSignal(t);
        mController.fireUpdateSignal(0, t);
        // Both vehicles are updated, not just the active one. The one without the keyboard
        // collects no actions, so its throttle runs down and its steering returns to 0.
        if (mCar) {
            mCar->update(t);
        }
        if (mJet) {
            mJet->update(t);
        }
        if (mActive) {
            // Only the direction changes; this class leaves the camera at the place set in
            // onCreateScene.
            getDefaultCamera()->lookAt(mActive->getPosition());
        }
    }

    void onExit() override {
        RUZO_ASSERT(mActive);
        if (mActive) {
            mActive->disconnectInput();
            mActive = nullptr;
        }
        RtMainState::onExit();
    }

    // Goes from users to what they use: the vehicles hold raw pointers into the manager's models,
    // and the models' vehicle components were created with the vehicle system. The ground model is
    // not the manager's and is deleted separately.
    void onDestroyScene() override {
        mCar.reset();
        mJet.reset();
        mModelMgr.clear();
        mVehicleSystem.reset();
        delete mGroundModel;
        mGroundModel = nullptr;
    }

    void onToggleVehicle() {
        // With the jet active the next one is the car, otherwise the jet. If the jet is missing
        // and the car is active, this yields the null mJet; if the car is missing, the null mCar.
        // Either way the test below keeps things as they are.
        GoVehicleBase* next = mActive == mJet.get() ? static_cast<GoVehicleBase*>(mCar.get()) : mJet.get();
        if (!next) {
            return; // only one vehicle: it keeps the keyboard
        }
        // The old vehicle lets go before the new one connects, so that one key press does not
        // reach both.
        if (mActive) {
            mActive->disconnectInput();
            mActive = nullptr;
        }
        activate(next);
    }

    void onModelComponent_preInit(const ruzo::model::ComponentCreationContext&, ruzo::model::ModelComponent&) {
        ruzo::base::log_information("demo: onModelComponent_preInit()", "ruzo", RUZO_LOG_LOCATION);
    }
    void onModelComponent_postInit(const ruzo::model::ComponentCreationContext&, ruzo::model::ModelComponent&) {
        ruzo::base::log_information("demo: onModelComponent_postInit()", "ruzo", RUZO_LOG_LOCATION);
    }

private:
    // Accepts null, which leaves no vehicle active; onFrame then does not aim the camera.
    void activate(GoVehicleBase* vehicle) {
        mActive = vehicle;
        if (mActive) {
            mActive->connectInput(mActionMap, getApp().getKeyboard());
        }
    }

    // Owned here. It is set to null after each delete, so that onDestroyScene and the destructor
    // can both run.
    ruzo::model::Model* mGroundModel = nullptr;
    ruzo::model::ModelManager mModelMgr;
    ruzo::model::CentralControllerBase mController;
    ruzo::SharedPtr<ruzo::vehicle::IVehicleSystem> mVehicleSystem;
    // Declared before the vehicles and therefore destroyed after them, because their destructors
    // still disconnect from it.
    ruzo::input::ActionMap mActionMap;
    ruzo::SharedPtr<Jet> mJet;
    ruzo::SharedPtr<Car> mCar;
    // Not owned: points to what mCar or mJet holds, or is null while no vehicle has the keyboard.
    GoVehicleBase* mActive = nullptr;
};

class TheApp : public ruzo::raf::ExampleApplication<TheConfiguration> {
public:
    ruzo::raf::ApplicationState* createMainState() override { return new TheMainState(*this); }
};

} // namespace vehicle_demo
