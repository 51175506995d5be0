// The demo's vehicles and the action map: what a vehicle registers when it
// gets the keys goes again when it lets go of them or is destroyed, however
// often the keys change hands.
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/graphics/IWorld.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/vehicle/GenericVehicleSystem.h"
#include "samples/vehicle_demo/Vehicles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using ruzo::SharedPtr;
using vehicle_demo::Car;
using vehicle_demo::GoVehicleBase;
using vehicle_demo::Jet;

// A condition that holds at every map update.
struct Always : ruzo::input::ActionCondition {
    bool holds() override { return true; }
};

TEST(DemoVehicles, KeysComeAndGoWithTheVehicle) {
    struct Case {
        const char* name;
        // A factory and not a finished vehicle, so that each case creates its own and can destroy
        // it while the map is still alive.
        std::function<GoVehicleBase*()> make;
        std::size_t conditions; // what connectInput registers
    };
    const Case cases[] = {
        {"car", [] { return new Car(); }, 4},
        // The jet's eight bindings come from the key-binding file.
        {"jet", [] { return new Jet(); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ruzo::input::ActionMap map;
        std::unique_ptr<GoVehicleBase> vehicle(c.make());
        // Several rounds, because a registration left behind would show as a count that grows: the
        // car must go 4, 0, 4, 0 and not 4, 0, 8.
        for (int toggle = 0; toggle < 3; ++toggle) {
            vehicle->connectInput(map, nullptr);
            EXPECT_EQ(map.getConditionCount(), c.conditions);
            vehicle->disconnectInput();
            EXPECT_EQ(map.getConditionCount(), 0u);
        }
        // Destroyed while it has the keys: the map keeps nothing of it, and
        // firing its actions afterwards calls no slot of the dead vehicle
        // (the sanitizer build would find such a call).
        vehicle->connectInput(map, nullptr);
        vehicle.reset();
        EXPECT_EQ(map.getConditionCount(), 0u);
        // After the vehicle is gone, a fresh listener and a fresh condition show that the map
        // itself still works: one update must reach the listener exactly once.
        int heard = 0;
        map.subscribeToActionIdV(ruzo::input::ACTIONID_LEFT, [&heard] { ++heard; });
        map.reg(ruzo::input::ACTIONID_LEFT, new Always());
        map.update();
        EXPECT_EQ(heard, 1);
    }
}

// The car and the jet made as the main state makes them, in a graphics
// world of their own; the actions of a frame come from conditions that
// always hold.
class DemoVehiclesInAScene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!sGraphicsLibrary) {
            // Both modules are loaded before any create call that needs the systems they register.
            // The graphics system is shared by the suite's tests, while each test gets its own
            // worlds.
            sGraphicsLibrary = std::make_shared<ruzo::base::Library>("graphicsOgre");
            sPhysicsLibrary = std::make_shared<ruzo::base::Library>("physicsOde");
            sGraphics = ruzo::templates::create<ruzo::graphics::IGraphicsSystem>("ogre3d");
        }
    }
    static void TearDownTestSuite() {
        // Only the system is released here. The libraries stay loaded, because the code that
        // destroys the system lives in its module.
        sGraphics.reset();
    }
    void SetUp() override {
        mGraphicalWorld = sGraphics->createWorld();
        mPhysics = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
        mPhysicalWorld = mPhysics->createWorld();
        mPhysicalWorld->setGlobalGravity(ruzo::math::Vector3(0, -9.81f, 0));
        // Paths are relative, so the test depends on its working directory. A failed ASSERT in
        // SetUp makes the framework skip the test body, so no test runs without its vehicle
        // templates.
        ASSERT_TRUE(mSystem.loadTemplates("../../media/vehicles/carvix.xml"));
        ASSERT_TRUE(mSystem.loadTemplates("../../media/vehicles/jet.xml"));
        // The manager gets plain pointers to the fixture's members, so these must live until the
        // models made with them are cleared.
        mManager.setCreationContext_GraphicalWorld(mGraphicalWorld.get());
        mManager.setCreationContext_PhysicalWorld(mPhysicalWorld.get());
        mManager.setCreationContext_CentralController(&mController);
        // std::any gives a value back only under the exact type it was stored with. Without the
        // cast it would hold a GenericVehicleSystem* and a request for the interface pointer would
        // fail.
        mManager.setCreationContext_NamedParameter(
            "vehicleSystem", std::any(static_cast<ruzo::vehicle::IVehicleSystem*>(&mSystem)));
    }
    void TearDown() override {
        // The vehicles go first, then the models, while the worlds, the vehicle system and the
        // controller they were created with still exist.
        mCar.reset();
        mJet.reset();
        mManager.clear();
    }

    // The model must already exist. The result is null when its "veh" component is absent or of
    // another type, so callers check it before use.
    ruzo::vehicle::IVehicle* vehicleOf(const std::string& model) {
        auto* component = dynamic_cast<ruzo::vehicle::VehicleModelComponent*>(
            mManager.getModel(model)->getComponentByTag("veh"));
        return component ? component->getVehicle() : nullptr;
    }
    // One frame with these actions fired.
    void frame(GoVehicleBase& vehicle, const std::vector<const ruzo::input::ActionId*>& actions) {
        // The order makes the frame: the conditions are registered, the map update fires their
        // actions, and the vehicle's update then turns what it heard into controls. The conditions
        // are disconnected in between, otherwise an action would go on firing in every later
        // frame.
        std::vector<ruzo::input::ConditionConnection> held;
        for (const ruzo::input::ActionId* id : actions) {
            held.push_back(mMap.reg(*id, new Always()));
        }
        mMap.update();
        for (const auto& c : held) {
            c.disconnect();
        }
        vehicle.update(1.0f / 60);
    }

    static SharedPtr<ruzo::base::Library> sGraphicsLibrary;
    static SharedPtr<ruzo::base::Library> sPhysicsLibrary;
    static SharedPtr<ruzo::graphics::IGraphicsSystem> sGraphics;
    SharedPtr<ruzo::graphics::IWorld> mGraphicalWorld;
    SharedPtr<ruzo::physics::IPhysicsSystem> mPhysics;
    SharedPtr<ruzo::physics::IWorld> mPhysicalWorld;
    ruzo::vehicle::GenericVehicleSystem mSystem;
    ruzo::model::CentralControllerBase mController;
    ruzo::model::ModelManager mManager;
    ruzo::input::ActionMap mMap;
    std::unique_ptr<Car> mCar;
    std::unique_ptr<Jet> mJet;
};
// Statics in one file are destroyed in reverse order of definition, so the graphics system stands
// last and would go before the modules.
SharedPtr<ruzo::base::Library> DemoVehiclesInAScene::sGraphicsLibrary;
SharedPtr<ruzo::base::Library> DemoVehiclesInAScene::sPhysicsLibrary;
SharedPtr<ruzo::graphics::IGraphicsSystem> DemoVehiclesInAScene::sGraphics;

TEST_F(DemoVehiclesInAScene, CarTurnsTheFramesActionsIntoControls) {
    using namespace ruzo::input;
    // The car is built first, then given the keys, and isWhole is asserted so that nothing below
    // runs on a half-made vehicle.
    mCar.reset(new Car());
    mCar->init(mController, mManager, mGraphicalWorld.get());
    ASSERT_TRUE(mCar->isWhole());
    mCar->connectInput(mMap, nullptr);
    ruzo::vehicle::IVehicle* car = vehicleOf("theCar");
    ASSERT_NE(car, nullptr);
    struct Case {
        const char* name;
        std::vector<const ActionId*> actions;
        float steering; // 0.7 a side, of the vehicle's -1 to 1
        float frontBrake;
        float throttle;  // "main" after the frame (falls 1.7 / s without forward)
    };
    const float fallen = 1 - 1.7f / 60;
    // The cases form one sequence on one car, so their order matters. Every case without forward
    // follows one that left the throttle at 1, which is why one frame's fall, to about 0.972, is
    // expected each time. Inserting or moving a case can break this.
    const Case cases[] = {
        {"forward", {&ACTIONID_FORWARD}, 0, 0, 1},
        {"nothing: the throttle falls", {}, 0, 0, fallen},
        {"left", {&ACTIONID_LEFT, &ACTIONID_FORWARD}, -0.7f, 0, 1},
        {"right", {&ACTIONID_RIGHT}, 0.7f, 0, fallen},
        {"left and right", {&ACTIONID_LEFT, &ACTIONID_RIGHT, &ACTIONID_FORWARD}, 0, 0, 1},
        {"brake", {&vehicle_demo::ACTIONID_BRAKE}, 0, 1, fallen},
        {"brake let go", {&ACTIONID_FORWARD}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame(*mCar, c.actions);
        // Steering and brake follow the current frame alone: they return to 0 as soon as their
        // action is missing, and left and right together cancel out.
        EXPECT_FLOAT_EQ(car->getSteering(0), c.steering);
        EXPECT_EQ(car->getWheel("leftFrontWheel")->getBrake(), c.frontBrake);
        EXPECT_EQ(car->getWheel("rightFrontWheel")->getBrake(), c.frontBrake);
        EXPECT_EQ(car->getWheel("leftRearWheel")->getBrake(), 0.0f);
        EXPECT_NEAR(car->getEngine("main")->getThrottle(), c.throttle, 1e-5f);
    }
    // Without forward the throttle stops at 0 (1/1.7 s), not below.
    for (int i = 0; i < 60; ++i) {
        frame(*mCar, {});
    }
    EXPECT_EQ(car->getEngine("main")->getThrottle(), 0.0f);
}

TEST_F(DemoVehiclesInAScene, JetFiresTheThrusterOfEachAction) {
    using namespace ruzo::input;
    mJet.reset(new Jet());
    mJet->init(mController, mManager, mGraphicalWorld.get());
    ASSERT_TRUE(mJet->isWhole());
    mJet->connectInput(mMap, nullptr);
    ruzo::vehicle::IVehicle* jet = vehicleOf("theJet");
    ASSERT_NE(jet, nullptr);
    // The chassis is checked before the first frame, so this is the place where init puts the jet.
    EXPECT_EQ(jet->getChassisPosition(), ruzo::math::Vector3(-30, 0, 30));
    struct Case {
        const char* name;
        std::vector<const ActionId*> actions;
        std::vector<std::string> firing; // engines at full throttle after the frame
        float steering;                  // 0.3 a side
    };
    const Case cases[] = {
        {"strafe left fires the right thruster", {&ACTIONID_STRAFE_LEFT}, {"right"}, 0},
        {"strafe right fires the left thruster", {&ACTIONID_STRAFE_RIGHT}, {"left"}, 0},
        {"forward and up", {&ACTIONID_FORWARD, &ACTIONID_UP}, {"forward", "upward"}, 0},
        {"reverse and down", {&ACTIONID_REVERSE, &ACTIONID_DOWN}, {"backward", "downward"}, 0},
        {"left", {&ACTIONID_LEFT}, {}, -0.3f},
        {"left and right", {&ACTIONID_LEFT, &ACTIONID_RIGHT}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every engine is zeroed before the frame, so a thruster fired by the case before cannot
        // pass for one fired by this case.
        for (ruzo::vehicle::IEngine* e : jet->getEngines()) {
            e->setThrottle(0);
        }
        frame(*mJet, c.actions);
        for (ruzo::vehicle::IEngine* e : jet->getEngines()) {
            // All engines are checked, not just the listed ones, so an action that also fires a
            // wrong thruster fails. For plain turning the list is empty and each engine must stay
            // at 0.
            const bool fires = std::find(c.firing.begin(), c.firing.end(), e->getName()) != c.firing.end();
            EXPECT_EQ(e->getThrottle(), fires ? 1.0f : 0.0f) << e->getName();
        }
        EXPECT_FLOAT_EQ(jet->getSteering(0), c.steering);
    }
}

} // namespace
