// vehicle_demo's two vehicles: a car on the arrow keys and a jet on the key
// bindings of media/vehicles/demo.actionmap.txt. Each is a model made by the
// model module from a component description; the vehicle component builds
// the vehicle from its template, and the demo adds the meshes and the
// particle effects, links them to the vehicle's moving parts, and turns the
// actions of a frame into throttle, steering and brakes.
#pragma once

#include "base/SmartAssert.h"
#include "base/Exception.h"
#include "base/Log.h"
#include "base/ToString.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/IParticleSystem.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IWorld.h"
#include "engine/input/ActionMap.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/model/Graphical.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLink.h"
#include "engine/model/Physical.h"
#include "engine/model/ModelManager.h"
#include "engine/vehicle/IEngine.h"
#include "engine/vehicle/IMountPoint.h"
#include "engine/vehicle/IVehicle.h"
#include "engine/vehicle/IWheel.h"
#include "engine/vehicle/VehicleModelComponent.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace vehicle_demo {

using ruzo::math::Vector3;

// The demo's own actions, above the input module's.
const ruzo::input::ActionId ACTIONID_BRAKE(ruzo::input::ACTIONID_USER + 1, "brake");
// Handled by the main state, not by a vehicle, so it keeps working whichever vehicle is active. A
// further action needs an offset of its own.
const ruzo::input::ActionId ACTIONID_TOGGLE_VEHICLE(ruzo::input::ACTIONID_USER + 2, "toggle_vehicle");

// What the main state needs of a vehicle.
class GoVehicleBase {
public:
    GoVehicleBase() {}
    // Not copyable: the subscribed callbacks hold this object's address, and a copy would share
    // its connections and cut them when destroyed.
    GoVehicleBase(const GoVehicleBase&) = delete;
    GoVehicleBase& operator=(const GoVehicleBase&) = delete;
    /// Lets go of the input: the action map keeps no slot or condition of
    /// a vehicle that is gone.
    virtual ~GoVehicleBase() { disconnectInput(); }

    virtual Vector3 getPosition() = 0;
    virtual void connectInput(ruzo::input::ActionMap& map, ruzo::input::KeyboardDevice* keyboard) = 0;
    // Undoes connectInput in both its parts, the callbacks on actions and the key conditions that
    // trigger them. The lists are emptied, so a second call does nothing and a later connectInput
    // starts afresh. The base destructor calls this version even if a derived class overrides it,
    // because the derived part is gone by then.
    virtual void disconnectInput() {
        for (boost::signals2::connection& c : mConnections) {
            c.disconnect();
        }
        mConnections.clear();
        for (const ruzo::input::ConditionConnection& c : mConditionConnections) {
            c.disconnect();
        }
        mConditionConnections.clear();
    }
    virtual void update(float seconds) = 0;

    // connectInput has to record each subscription here. A boost connection does not disconnect
    // when it is destroyed, so one that is not recorded would go on calling a deleted vehicle.
    void addConnection(const boost::signals2::connection& c) { mConnections.push_back(c); }
    void addConditionConnection(const ruzo::input::ConditionConnection& c) { mConditionConnections.push_back(c); }

private:
    std::deque<boost::signals2::connection> mConnections;
    std::deque<ruzo::input::ConditionConnection> mConditionConnections;
};

// What the car and the jet share: the model, its vehicle, the actions of the
// frame and the effects.
class GoVehicle : public GoVehicleBase {
public:
    // Deletes nothing: both pointers are borrowed. The base destructor then disconnects the input.
    ~GoVehicle() override {
        mVehicle = nullptr;
        mModel = nullptr; // the model manager's
    }

    /// True once init found the model's vehicle.
    bool isWhole() const { return mVehicle != nullptr; }

    // Without a vehicle the result is the origin.
    Vector3 getPosition() override {
        RUZO_ASSERT(mVehicle);
        return mVehicle ? mVehicle->getChassisPosition() : Vector3::kZero;
    }

protected:
    /// Makes the model of the description and finds its vehicle; false when
    /// either is missing (reported).
    bool createModel(ruzo::model::ModelManager& manager, const std::string& name, const std::string& description) {
        // Meant to be called once per object, since a second model would replace the pointer to
        // the first.
        RUZO_ASSERT(!mModel);
        try {
            mModel = manager.createModel(name, description);
        } catch (ruzo::Exception& e) {
            // Reported; the demo goes on without this vehicle.
            ruzo::base::log_error(e.getMessage(), "ruzo", RUZO_LOG_LOCATION);
            // The exception left mModel unassigned, so it is still null, and so is mVehicle.
            return false;
        }
        RUZO_ASSERT(mModel);
        if (!mModel) {
            return false;
        }
        // The tag is the name given to the vehicle component in the description, name=veh; the two
        // must change together.
        auto* vehComp = dynamic_cast<ruzo::vehicle::VehicleModelComponent*>(mModel->getComponentByTag("veh"));
        RUZO_ASSERT(vehComp);
        mVehicle = vehComp ? vehComp->getVehicle() : nullptr;
        RUZO_ASSERT(mVehicle);
        // On failure here mModel stays set, as the model was made and remains with the manager;
        // only mVehicle tells whether the object can be used.
        return mVehicle != nullptr;
    }

    // Looks for the component that the description names g. Call it only after createModel has
    // succeeded, because mModel is used without a test. The result can be null, and both init
    // methods check it.
    ruzo::model::Graphical* graphical() {
        auto* pG = dynamic_cast<ruzo::model::Graphical*>(mModel->getComponentByTag("g"));
        RUZO_ASSERT(pG);
        return pG;
    }

    /// Makes the node follow the moving part, from every update signal on.
    void link(ruzo::model::CentralControllerBase& controller, ruzo::Movable* part, ruzo::graphics::ISceneNode* node) {
        ruzo::model::ModelMovableLink* l = mModel->createLink(part, node, "ruzo.movable");
        // Without a link there is nothing to subscribe, and the node does not follow the part.
        if (l) {
            // The link ends the subscription when the model deletes it.
            l->addConnection(
                controller.subscribeToUpdateSignal([l](unsigned int value, float seconds) { l->update(value, seconds); }));
        }
    }

    // A set, so an action reported twice in one frame counts once: two triggers for left give the
    // car a steering of -0.7, not -1.4.
    void onAction(const ruzo::input::ActionId& id) { mActiveActions.insert(id); }
    void subscribe(ruzo::input::ActionMap& map, const ruzo::input::ActionId& id) {
        // The id is captured by value because the reference parameter ends with this call, while
        // the callback runs in later frames.
        addConnection(map.subscribeToActionIdV(id, [this, id] { onAction(id); }));
    }
    void setThrottle(const std::string& engine, float throttle) {
        // A name without an engine is ignored, so a template may leave out engines that the
        // controls know.
        if (ruzo::vehicle::IEngine* e = mVehicle->getEngine(engine)) {
            e->setThrottle(throttle);
        }
    }

    ruzo::vehicle::IVehicle* mVehicle = nullptr;
    ruzo::model::Model* mModel = nullptr;
    // These maps hold the effects' original values, read once when each effect is made, and update
    // multiplies them by a throttle or skid factor. Jet uses engine names as keys and fills them
    // all; Car uses wheel names and fills only mBaseRates and mParticleSystems.
    std::map<std::string, float> mMinVelocities;
    std::map<std::string, float> mMaxVelocities;
    std::map<std::string, float> mBaseRates;
    std::map<std::string, ruzo::graphics::IParticleSystem*> mParticleSystems;
    // Filled by onAction as the action map runs, used by the next update and emptied at its end.
    std::set<ruzo::input::ActionId> mActiveActions;
};

// Drives one engine, "main", steers and brakes with the front wheels, and lets each wheel give off
// smoke according to its skid.
class Car : public GoVehicle {
public:
    void init(ruzo::model::CentralControllerBase& controller, ruzo::model::ModelManager& manager,
              ruzo::graphics::IWorld* world) {
        // The names inside the description are used again: physical=p ties the vehicle to the
        // first component, and createModel and graphical look up veh and g. The template has to be
        // loaded before this call. On failure mVehicle stays null, which isWhole reports.
        if (!createModel(manager, "theCar",
                         "physics/empty:name=p|graphics/empty:name=g|ruzo/dotVehicle:name=veh;template=carvix;"
                         "physical=p")) {
            return;
        }
        ruzo::model::Graphical* pG = graphical();
        ruzo::graphics::ISceneNode* root = world->createSceneNode("root");
        ruzo::graphics::IEntity* body = world->createEntity("carvix.mesh");
        body->setCastsShadows(true);
        root->attachEntity(body);
        if (pG) {
            pG->addSceneNode(root, "carvix_root", true);
        }
        // One wheel stands for the set: without it the car gets no wheel visuals and no warnings.
        // If it exists, any other missing wheel is reported on its own.
        if (mVehicle->getWheel("leftFrontWheel")) {
            for (const char* wheel : {"leftFrontWheel", "rightFrontWheel", "leftRearWheel", "rightRearWheel"}) {
                createWheelVisual(controller, world, wheel);
            }
        }
        link(controller, mVehicle->getChassisMovable(), root);
    }

    void connectInput(ruzo::input::ActionMap& map, ruzo::input::KeyboardDevice* keyboard) override {
        using namespace ruzo::input;
        // Holds pointers to the shared action ids, which avoids copying them into the table.
        const std::pair<const ActionId*, KeyCode> bindings[] = {
            {&ACTIONID_LEFT, KC_LEFT}, {&ACTIONID_RIGHT, KC_RIGHT}, {&ACTIONID_FORWARD, KC_UP},
            {&ACTIONID_BRAKE, KC_DOWN}};
        for (const auto& b : bindings) {
            // KAM_HELD repeats the action while the key is down, which is needed because update
            // forgets the actions after each frame. Both the condition and the subscription are
            // recorded, so that disconnectInput can remove them.
            addConditionConnection(map.reg(*b.first, new KeyboardActionCondition(keyboard, b.second, KAM_HELD)));
            subscribe(map, *b.first);
        }
    }

    void update(float t) override {
        if (!mVehicle) {
            return;
        }
        using namespace ruzo::input;
        // The throttle falls while forward is not held; the engine keeps it
        // within [0, 1].
        for (ruzo::vehicle::IEngine* engine : mVehicle->getEngines()) {
            // Lowered before the actions are read, so that a held forward key ends the frame at
            // exactly 1. After release the throttle falls by 1.7 per second: a frame of 0.02 s
            // takes it from 1 to 0.966, and it reaches 0 after about 0.6 s.
            engine->setThrottle(engine->getThrottle() - t * 1.7f);
        }
        // Both start from 0 each frame, so letting go of the keys straightens the wheels and frees
        // the brake. Left and right together cancel out: -0.7 + 0.7 = 0.
        float steering = 0, brake = 0;
        for (const ActionId& id : mActiveActions) {
            if (id == ACTIONID_FORWARD) {
                setThrottle("main", 1);
            } else if (id == ACTIONID_BRAKE) {
                brake = 1;
            } else if (id == ACTIONID_LEFT) {
                steering -= 0.7f;
            } else if (id == ACTIONID_RIGHT) {
                steering += 0.7f;
            }
        }
        mVehicle->setSteering(0, steering);
        for (const char* name : {"leftFrontWheel", "rightFrontWheel"}) {
            if (ruzo::vehicle::IWheel* wheel = mVehicle->getWheel(name)) {
                // Called with 0 as well, since that is what releases a brake set in an earlier
                // frame.
                wheel->brake(brake);
            }
        }
        // Follows the throttle, steering and brake settings so that it works with this frame's
        // values, and comes before the effects, which read the resulting skid.
        mVehicle->update(t);
        for (const auto& effect : mParticleSystems) {
            if (ruzo::vehicle::IWheel* wheel = mVehicle->getWheel(effect.first)) {
                // Scales the stored base rate, not the current one, which would compound from
                // frame to frame. With a base of 40 and a skid of 0.5 the rate is 20; without skid
                // the smoke stops.
                effect.second->setRate(0, mBaseRates[effect.first] * wheel->getSkid());
            }
        }
        // Without this a key would go on acting after its release.
        mActiveActions.clear();
    }

private:
    void createWheelVisual(ruzo::model::CentralControllerBase& controller, ruzo::graphics::IWorld* world,
                           const std::string& name) {
        ruzo::vehicle::IWheel* wheel = mVehicle->getWheel(name);
        if (!wheel) {
            ruzo::base::log_warning("the car has no wheel \"" + name + "\"", "ruzo", RUZO_LOG_LOCATION);
            return;
        }
        ruzo::graphics::ISceneNode* node = world->createSceneNode("");
        ruzo::graphics::IEntity* entity = world->createEntity("wheel1.mesh");
        entity->setCastsShadows(true);
        node->attachEntity(entity);
        // The mesh goes through the model's "ruzo.movable" link, while the smoke below has a link
        // of its own.
        link(controller, wheel, node);

        ruzo::graphics::ISceneNode* smokeNode = world->createSceneNode("");
        ruzo::graphics::IParticleSystem* smoke = world->createParticleSystem("SkidSmoke");
        // The wheel's name is the key under which update finds both the wheel and its smoke.
        mParticleSystems[name] = smoke;
        // Has to be read before the first update, which overwrites the rate.
        mBaseRates[name] = smoke->getRate(0);
        smokeNode->attachParticleSystem(smoke);
        auto* follow = new ruzo::model::ModelMovableDirectLink();
        follow->setSource(wheel);
        // Only position changes are passed on, so the smoke node moves with the wheel but does not
        // take on its spin.
        follow->subscribeToPositionChanged(smokeNode);
        // Handed to the model like the links from createLink. The subscription is tied to the link
        // in the same way, because the callback holds its raw pointer.
        mModel->addLink(follow);
        follow->addConnection(controller.subscribeToUpdateSignal(
            [follow](unsigned int value, float seconds) { follow->update(value, seconds); }));
    }
};

// Flies by setting single named engines to full throttle, and shows each engine's throttle in the
// strength of its particle effect.
class Jet : public GoVehicle {
public:
    void init(ruzo::model::CentralControllerBase& controller, ruzo::model::ModelManager& manager,
              ruzo::graphics::IWorld* world) {
        if (!createModel(manager, "theJet",
                         "physics/empty:name=p|graphics/empty:name=g|ruzo/dotVehicle:name=veh;template=jet;"
                         "physical=p")) {
            return;
        }
        // Places the jet away from the origin, before its nodes are made and linked.
        mVehicle->setPosition(Vector3(-30, 0, 30));
        ruzo::model::Graphical* pG = graphical();
        ruzo::graphics::ISceneNode* root = world->createSceneNode("");
        root->attachEntity(world->createEntity("razor.mesh"));
        root->setScale(Vector3::kUnitScale * 0.1f);
        if (pG) {
            pG->addSceneNode(root, "root", true);
        }
        ruzo::base::log_information("Creating thruster visuals", "ruzo", RUZO_LOG_LOCATION);
        // Pairs of mount point and engine. A thruster sits opposite to the way it pushes: the
        // engine "forward" is at the rear mount and "upward" at the bottom. "left" and "right" are
        // instead named after their side.
        const std::pair<const char*, const char*> thrusters[] = {{"left", "left"},     {"right", "right"},
                                                                 {"front", "backward"}, {"rear", "forward"},
                                                                 {"bottom", "upward"},  {"top", "downward"}};
        for (const auto& t : thrusters) {
            // Needs root to exist already, since each thruster's node becomes a child of it.
            createThrusterVisual(controller, world, t.first, t.second, root);
        }
        // As with the car, one wheel decides for the whole set.
        if (mVehicle->getWheel("frontWheel")) {
            for (const char* wheel : {"frontWheel", "leftRearWheel", "rightRearWheel"}) {
                createWheelVisual(controller, world, wheel);
            }
        }
        link(controller, mVehicle->getChassisMovable(), root);
    }

    void connectInput(ruzo::input::ActionMap& map, ruzo::input::KeyboardDevice* keyboard) override {
        using namespace ruzo::input;
        // The callback receives the conditions the loader registers, so that disconnectInput can
        // remove these keys when the jet loses control.
        ActionMap::loadFromFile(map, "../../media/vehicles/demo.actionmap.txt", keyboard,
                                [this](const ConditionConnection& c) { addConditionConnection(c); });
        // An action that the file binds but this list lacks has no effect on the jet.
        for (const ActionId* id : {&ACTIONID_LEFT, &ACTIONID_RIGHT, &ACTIONID_STRAFE_LEFT, &ACTIONID_STRAFE_RIGHT,
                                   &ACTIONID_FORWARD, &ACTIONID_REVERSE, &ACTIONID_UP, &ACTIONID_DOWN}) {
            subscribe(map, *id);
        }
    }

    void update(float t) override {
        if (!mVehicle) {
            return;
        }
        using namespace ruzo::input;
        for (ruzo::vehicle::IEngine* engine : mVehicle->getEngines()) {
            // Unlike the car's update, this one stops at 0 itself: a throttle of 0.01 less 0.034
            // for a frame of 0.02 s gives 0. No upper limit is needed, as the value only falls
            // here. The cast to double gives std::max two arguments of one type.
            engine->setThrottle(static_cast<float>(std::max(0.0, double(engine->getThrottle()) - t * 1.7)));
        }
        float steering = 0;
        for (const ActionId& id : mActiveActions) {
            if (id == ACTIONID_STRAFE_LEFT) {
                // The opposite side fires: the right thruster pushes the jet to the left, and the
                // left one to the right.
                setThrottle("right", 1);
            } else if (id == ACTIONID_STRAFE_RIGHT) {
                setThrottle("left", 1);
            } else if (id == ACTIONID_FORWARD) {
                setThrottle("forward", 1);
            } else if (id == ACTIONID_REVERSE) {
                setThrottle("backward", 1);
            } else if (id == ACTIONID_UP) {
                setThrottle("upward", 1);
            } else if (id == ACTIONID_DOWN) {
                setThrottle("downward", 1);
            } else if (id == ACTIONID_LEFT) {
                // Weaker than the car's 0.7 per key; here too, left and right together give 0.
                steering -= 0.3f;
            } else if (id == ACTIONID_RIGHT) {
                steering += 0.3f;
            }
        }
        mVehicle->setSteering(0, steering);
        // Runs after throttle and steering are set, and before the effects read the throttle back
        // from the engines.
        mVehicle->update(t);
        for (const auto& effect : mParticleSystems) {
            ruzo::vehicle::IEngine* engine = mVehicle->getEngine(effect.first);
            // An engine that cannot be found counts as idle, which turns its effect off.
            const float throttle = engine ? engine->getThrottle() : 0.0f;
            // At throttle 0.5 a base rate of 40 gives 20. The velocities are scaled from their
            // stored originals in the same way, so the jet of particles grows shorter as well as
            // thinner.
            const float rate = throttle * mBaseRates[effect.first];
            effect.second->setRate(0, rate);
            std::cout << "r=" << rate << " t=" << throttle << "\n";
            effect.second->setMaxVelocity(0, throttle * mMaxVelocities[effect.first]);
            effect.second->setMinVelocity(0, throttle * mMinVelocities[effect.first]);
        }
        mActiveActions.clear();
    }

private:
    void createThrusterVisual(ruzo::model::CentralControllerBase& controller, ruzo::graphics::IWorld* world,
                              const std::string& mountName, const std::string& engineName,
                              ruzo::graphics::ISceneNode* jetNode) {
        ruzo::vehicle::IMountPoint* mount = mVehicle->getMountPoint(mountName);
        // Both are needed: the mount gives the effect its place and the engine its strength. The
        // test comes before anything is created, so a missing thruster leaves no stray node
        // behind.
        if (!mount || !mVehicle->getEngine(engineName)) {
            ruzo::base::log_warning("the jet has no thruster \"" + engineName + "\" at \"" + mountName + "\"", "ruzo",
                                    RUZO_LOG_LOCATION);
            return;
        }
        ruzo::graphics::ISceneNode* node = jetNode->createChildNode(mountName);
        if (!node) {
            return;
        }
        ruzo::graphics::IParticleSystem* effect = world->createParticleSystem("thruster2");
        node->attachParticleSystem(effect);
        // The node follows the mount point, not just the jet's body, through the same kind of link
        // as the meshes.
        link(controller, mount, node);
        // The originals must be taken now, because update writes scaled values into the effect.
        // They are stored under the engine's name, not the mount's, since update looks up the
        // engine.
        mMinVelocities[engineName] = effect->getMinVelocity(0);
        mMaxVelocities[engineName] = effect->getMaxVelocity(0);
        mBaseRates[engineName] = effect->getRate(0);
        mParticleSystems[engineName] = effect;
    }

    // Adds no particle effect, unlike the car's version; an entry under a wheel's name in
    // mParticleSystems would be looked up as an engine by update.
    void createWheelVisual(ruzo::model::CentralControllerBase& controller, ruzo::graphics::IWorld* world,
                           const std::string& name) {
        ruzo::vehicle::IWheel* wheel = mVehicle->getWheel(name);
        if (!wheel) {
            ruzo::base::log_warning("the jet has no wheel \"" + name + "\"", "ruzo", RUZO_LOG_LOCATION);
            return;
        }
        ruzo::graphics::ISceneNode* node = world->createSceneNode("");
        node->attachEntity(world->createEntity("sphere_d1.mesh"));
        // Twice the radius is the wheel's diameter, so a radius of 0.4 scales the mesh by 0.8
        // along each axis.
        node->setScale(Vector3::kUnitScale * 2.0f * wheel->getRadius());
        link(controller, wheel, node);
    }
};

} // namespace vehicle_demo
