// The demo's car and jet on a ground plane for 60 simulated seconds, in
// frames of 1/60 s (the car driven round with its throttle open, the jet
// hovering and pushing forward): once through the vehicle module on the
// physics module (the ODE plug-in, loaded by name) and once in raw ODE
// calls doing the same work, built from the same templates: the same
// bodies, hinge-2 joints, springs, motors, thrusts, contacts and sub-steps
// of 0.01 s, with the same steering feedback and skid measure per frame.
// The difference is the cost of the two modules.
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "engine/vehicle/GenericVehicleSystem.h"
#include "engine/vehicle/IEngine.h"
#include "engine/vehicle/IVehicle.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using ruzo::math::Vector3;
using ruzo::vehicle::VehicleTemplate;

// Only the raw side reads this: the loop in BM_RawOde and the spring formula in rawVehicle.
// BM_Module never passes it on, so a change here moves one side alone.
const double kStep = 0.01;
const float kFrame = 1.0f / 60;
const int kFrames = 3600; // 60 s
const int kMaxContacts = 8;
const Vector3 kCarAt(0, 0.6f, 0), kJetAt(-30, 1, 30);

// Both benchmarks read the same loaded templates. The system is static, so the template pointers
// kept in RawVehicle and RawWheel stay valid across runs.
ruzo::vehicle::GenericVehicleSystem& templates() {
    static ruzo::vehicle::GenericVehicleSystem system;
    static const bool loaded = system.loadTemplates(RUZO_MEDIA_DIR "/vehicles/carvix.xml") &&
                               system.loadTemplates(RUZO_MEDIA_DIR "/vehicles/jet.xml");
    (void)loaded;
    return system;
}

// The drivers' inputs at frame i, the same on both sides.
float carSteering(int frame) { return 0.3f * std::sin(frame * kFrame * 0.5f); }
// On for frames 0 to 41 of each 60 and off for 42 to 59, so the upward engine gives 70 % of its
// full thrust on average.
bool jetLifts(int frame) { return frame % 60 < 42; } // so that it hovers

void BM_Module(benchmark::State& state) {
    // Loaded before create() asks the registry for "ode", and static so that it outlives the
    // system made from it.
    static ruzo::base::Library library("physicsOde");
    auto system = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
    using namespace ruzo::physics;
    Vector3 car, jet;
    for (auto _ : state) {
        // A new world for each iteration makes every run start from the same state; building and
        // tearing down the scene is therefore part of the measured time, as on the raw side.
        ruzo::SharedPtr<IWorld> world = system->createWorld();
        world->setGlobalGravity(Vector3(0, -9.81f, 0));
        world->createActor(AT_STATIC)->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 0), 0, false);
        {
            auto carVehicle = templates().createVehicle("carvix", world.get(), kCarAt);
            auto jetVehicle = templates().createVehicle("jet", world.get(), kJetAt);
            for (int frame = 0; frame < kFrames; ++frame) {
                carVehicle->getEngine("main")->setThrottle(1);
                carVehicle->setSteering(0, carSteering(frame));
                jetVehicle->getEngine("upward")->setThrottle(jetLifts(frame) ? 1.0f : 0.0f);
                jetVehicle->getEngine("forward")->setThrottle(0.3f);
                // The inputs are set first, then the vehicles updated, then the world stepped; the
                // raw loop keeps the same order.
                carVehicle->update(kFrame);
                jetVehicle->update(kFrame);
                world->step(kFrame);
            }
            car = carVehicle->getChassisPosition();
            jet = jetVehicle->getChassisPosition();
        }
    }
    // The same on both sides when both simulated the same.
    state.counters["car_x"] = car.x;
    state.counters["car_z"] = car.z;
    state.counters["jet_y"] = jet.y;
}

// The raw side.
struct RawWheel {
    const VehicleTemplate::Wheel* desc;
    dBodyID body;
    dJointID joint;
    float skid;
};

struct RawVehicle {
    const VehicleTemplate* desc;
    dBodyID chassis;
    std::vector<RawWheel> wheels;
    // Runs parallel to desc->engines: the same index names the same engine in both.
    std::vector<float> throttle; // per engine
    float steering = 0;
};

struct RawScene {
    dWorldID world;
    dSpaceID space;
    dJointGroupID contacts;
};

// dSpaceCollide calls this for pairs of geoms that may touch. The contact joints made here go into
// the scene's group and act in the next step only, since the loop empties the group after it.
void rawNear(void* data, dGeomID g1, dGeomID g2) {
    auto* scene = static_cast<RawScene*>(data);
    dBodyID b1 = dGeomGetBody(g1), b2 = dGeomGetBody(g2);
    // Equal bodies mean two shapes of one chassis, or two geoms without a body (both null);
    // neither pair needs contacts.
    if (b1 == b2) {
        return;
    }
    dContact contact[kMaxContacts];
    // The geoms lie inside dContact records, so the stride must be the size of the whole record.
    const int n = dCollide(g1, g2, kMaxContacts, &contact[0].geom, sizeof(dContact));
    // Bodies joined by a hinge-2, a wheel and its chassis, must not push each other apart. Contact
    // joints are left out of the test, or a pair's first contact would suppress those from its
    // other shapes. The ground has a null body, hence the check of both pointers.
    if (n <= 0 || (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact))) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        contact[i].surface = dSurfaceParameters{};
        contact[i].surface.mode = dContactApprox1 | dContactSoftERP;
        contact[i].surface.mu = 1.0;
        contact[i].surface.soft_erp = 0.2;
        dJointAttach(dJointCreateContact(scene->world, scene->contacts, &contact[i]), b1, b2);
    }
}

RawVehicle rawVehicle(RawScene& scene, const VehicleTemplate& t, const Vector3& at) {
    RawVehicle v;
    v.desc = &t;
    v.chassis = dBodyCreate(scene.world);
    dMass total;
    dMassSetZero(&total);
    for (const VehicleTemplate::Shape& s : t.shapes) {
        dGeomID geom = s.type == VehicleTemplate::Shape::BOX ? dCreateBox(scene.space, s.size.x, s.size.y, s.size.z)
                                                            : dCreateSphere(scene.space, s.radius);
        dGeomSetBody(geom, v.chassis);
        // Density 1 throughout makes each shape weigh by its volume; dMassAdjust then scales the
        // sum. Volumes 2 and 1 with a template mass of 300 end up as 200 and 100.
        dMass own;
        if (s.type == VehicleTemplate::Shape::BOX) {
            dMassSetBox(&own, 1, s.size.x, s.size.y, s.size.z);
        } else {
            dMassSetSphere(&own, 1, s.radius);
        }
        // An offset can only be given to a geom that already has a body, so this follows
        // dGeomSetBody. The mass is moved by the same amount to keep inertia and shape together.
        if (s.position != Vector3::kZero) {
            dGeomSetOffsetPosition(geom, s.position.x, s.position.y, s.position.z);
            dMassTranslate(&own, s.position.x, s.position.y, s.position.z);
        }
        dMassAdd(&total, &own);
    }
    dMassAdjust(&total, t.mass);
    // ODE takes the body's origin as its centre of mass, so the sum is shifted back there. The
    // geoms keep their offsets.
    dMassTranslate(&total, -total.c[0], -total.c[1], -total.c[2]);
    dBodySetMass(v.chassis, &total);
    // ODE damps only above the threshold; zero makes damping act at any speed.
    dBodySetAngularDampingThreshold(v.chassis, 0);
    dBodySetAngularDamping(v.chassis, t.angularDamping);
    dBodySetLinearDampingThreshold(v.chassis, 0);
    dBodySetLinearDamping(v.chassis, t.linearDamping);
    dBodySetPosition(v.chassis, at.x, at.y, at.z);
    for (const VehicleTemplate::Wheel& w : t.wheels) {
        // The joint belongs to no group, so emptying the contact group each sub-step leaves it
        // alone.
        RawWheel wheel{&w, dBodyCreate(scene.world), dJointCreateHinge2(scene.world, nullptr), 0};
        dGeomSetBody(dCreateSphere(scene.space, w.radius), wheel.body);
        dMass mass;
        dMassSetSphere(&mass, 1, w.radius);
        dMassAdjust(&mass, w.mass);
        dBodySetMass(wheel.body, &mass);
        const Vector3 p = at + w.position;
        dBodySetPosition(wheel.body, p.x, p.y, p.z);
        // Both bodies must be in place and attached before the anchor and axes are set, because
        // the joint stores these relative to the bodies. With the chassis first, axis 1 carries
        // steering and suspension and axis 2 the wheel's spin.
        dJointAttach(wheel.joint, v.chassis, wheel.body);
        dJointSetHinge2Anchor(wheel.joint, p.x, p.y, p.z);
        const dReal up[3] = {0, 1, 0}, right[3] = {1, 0, 0};
        dJointSetHinge2Axes(wheel.joint, up, right);
        // Turns spring and damper constants into ODE's ERP and CFM for this step size. Stiffness
        // 20000 and damping 1000 give hk = 200, ERP 200/1200 = 0.167 and CFM 1/1200 = 0.00083.
        const double hk = kStep * w.suspensionStiffness;
        dJointSetHinge2Param(wheel.joint, dParamSuspensionERP, hk / (hk + w.suspensionDamping));
        dJointSetHinge2Param(wheel.joint, dParamSuspensionCFM, 1 / (hk + w.suspensionDamping));
        // A wheel outside any steering group gets both stops at 0, which holds it straight.
        const float steer = w.steeringGroup >= 0 ? w.maxSteering : 0.0f;
        dJointSetHinge2Param(wheel.joint, dParamLoStop, -steer);
        dJointSetHinge2Param(wheel.joint, dParamHiStop, steer);
        dJointSetHinge2Param(wheel.joint, dParamLoStop, -steer);
        v.wheels.push_back(wheel);
    }
    v.throttle.assign(t.engines.size(), 0.0f);
    return v;
}

// Per frame: the motors, the steering feedback and the skid measure.
void rawControl(RawVehicle& v, double gravity) {
    const VehicleTemplate& t = *v.desc;
    dVector3 up;
    dBodyVectorToWorld(v.chassis, 0, 1, 0, up);
    for (RawWheel& wheel : v.wheels) {
        const VehicleTemplate::Wheel& w = *wheel.desc;
        // Torques of the engines driving this wheel add up, while the highest maximum speed wins.
        float torque = 0, speed = 0;
        for (size_t e = 0; e < t.engines.size(); ++e) {
            const VehicleTemplate::Engine& engine = t.engines[e];
            if (engine.type == VehicleTemplate::Engine::WHEELS && v.throttle[e] > 0 &&
                std::find(engine.wheels.begin(), engine.wheels.end(), w.name) != engine.wheels.end()) {
                torque += v.throttle[e] * engine.torque;
                speed = std::max(speed, engine.maxSpeed);
            }
        }
        // The motor wants an angular speed: 20 m/s on a radius of 0.4 m is 50 rad/s. Without drive
        // the target is 0 and the rolling torque brakes the wheel.
        dJointSetHinge2Param(wheel.joint, dParamVel2, torque > 0 ? speed / w.radius : 0);
        dJointSetHinge2Param(wheel.joint, dParamFMax2, torque > 0 ? torque : w.rollingTorque);
        if (w.steeringGroup >= 0) {
            const float target = v.steering * w.maxSteering;
            const float angle = static_cast<float>(dJointGetHinge2Angle1(wheel.joint));
            // Proportional feedback, renewed once per frame: with a target of 0.15 rad and an
            // angle of 0.05 the steering motor turns at 1.2 rad/s.
            dJointSetHinge2Param(wheel.joint, dParamVel, 12.0f * (target - angle));
            dJointSetHinge2Param(wheel.joint, dParamFMax, 5000.0f);
        }
        dVector3 a1, a2, axis;
        dJointGetHinge2Anchor(wheel.joint, a1);
        dJointGetHinge2Anchor2(wheel.joint, a2);
        dJointGetHinge2Axis1(wheel.joint, axis);
        // How far the wheel has moved along the suspension axis, positive when pushed up towards
        // the chassis. Below half the sag its own weight would cause, it counts as unloaded and
        // its skid stays 0.
        const double travel = (a2[0] - a1[0]) * axis[0] + (a2[1] - a1[1]) * axis[1] + (a2[2] - a1[2]) * axis[2];
        const double rest = w.mass * gravity / w.suspensionStiffness;
        wheel.skid = 0;
        if (travel > rest * 0.5) {
            const dReal* c = dBodyGetPosition(wheel.body);
            dVector3 slip;
            // Velocity at the wheel's lowest point, where spin cancels forward motion if the wheel
            // rolls without slipping.
            dBodyGetPointVel(wheel.body, c[0] - up[0] * w.radius, c[1] - up[1] * w.radius, c[2] - up[2] * w.radius,
                             slip);
            // Takes out the part along the chassis's up axis, so that bouncing does not count as
            // skid.
            const double along = slip[0] * up[0] + slip[1] * up[1] + slip[2] * up[2];
            for (int i = 0; i < 3; ++i) {
                slip[i] -= up[i] * along;
            }
            wheel.skid = std::min(1.0f, static_cast<float>(dCalcVectorLength3(slip) / w.skidSpeed));
        }
    }
}

// Per sub-step: the thrusts and steering torques.
void rawPush(const RawVehicle& v) {
    // ODE clears the accumulated forces after each step, so this must run before every sub-step,
    // not once per frame.
    const VehicleTemplate& t = *v.desc;
    for (size_t e = 0; e < t.engines.size(); ++e) {
        const VehicleTemplate::Engine& engine = t.engines[e];
        if (engine.type != VehicleTemplate::Engine::THRUSTER || v.throttle[e] <= 0) {
            continue;
        }
        for (const VehicleTemplate::MountPoint& m : t.mountPoints) {
            if (m.name == engine.mountPoint) {
                const Vector3 f = engine.direction * (v.throttle[e] * engine.force);
                // Force and point are both in the chassis's frame: the thrust turns with the
                // vehicle, and a mount off the centre of mass also adds torque.
                dBodyAddRelForceAtRelPos(v.chassis, f.x, f.y, f.z, m.position.x, m.position.y, m.position.z);
            }
        }
    }
    for (const VehicleTemplate::SteeringTorque& s : t.steeringTorques) {
        if (v.steering != 0) {
            dBodyAddRelTorque(v.chassis, 0, -v.steering * s.torque, 0);
        }
    }
}

void BM_RawOde(benchmark::State& state) {
    dInitODE2(0);
    dAllocateODEDataForThread(dAllocateMaskAll);
    const VehicleTemplate& carT = *templates().getTemplate("carvix");
    const VehicleTemplate& jetT = *templates().getTemplate("jet");
    // Names are resolved once, outside the timed loop; the module side looks its engines up by
    // name in every frame.
    auto engineIndex = [](const VehicleTemplate& t, const char* name) {
        for (size_t i = 0; i < t.engines.size(); ++i) {
            if (t.engines[i].name == name) {
                return i;
            }
        }
        return size_t(0);
    };
    const size_t carMain = engineIndex(carT, "main");
    const size_t jetUp = engineIndex(jetT, "upward"), jetForward = engineIndex(jetT, "forward");
    const dReal* car = nullptr;
    const dReal* jet = nullptr;
    Vector3 carAt, jetAt;
    for (auto _ : state) {
        RawScene scene{dWorldCreate(), dHashSpaceCreate(nullptr), dJointGroupCreate(0)};
        dWorldSetGravity(scene.world, 0, -9.81, 0);
        dCreatePlane(scene.space, 0, 1, 0, 0);
        RawVehicle carV = rawVehicle(scene, carT, kCarAt);
        RawVehicle jetV = rawVehicle(scene, jetT, kJetAt);
        double carry = 0;
        unsigned long subSteps = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            carV.throttle[carMain] = 1;
            carV.steering = carSteering(frame);
            jetV.throttle[jetUp] = jetLifts(frame) ? 1.0f : 0.0f;
            jetV.throttle[jetForward] = 0.3f;
            rawControl(carV, 9.81);
            rawControl(jetV, 9.81);
            carry += kFrame;
            // Whole sub-steps are taken and the rest carried over: three frames of 16.67 ms take
            // 1, 2 and 2 steps. The small slack lets a carry that rounding left just under a step
            // still count.
            while (carry + kStep * 1e-6 >= kStep) {
                rawPush(carV);
                rawPush(jetV);
                dSpaceCollide(scene.space, &scene, &rawNear);
                // QuickStep shuffles its constraints with ODE's random generator; seeding by
                // sub-step number makes every iteration repeat exactly.
                dRandSetSeed(subSteps++);
                dWorldQuickStep(scene.world, kStep);
                dJointGroupEmpty(scene.contacts);
                // A step taken on the slack could leave the carry slightly negative, so it is held
                // at 0.
                carry = std::max(0.0, carry - kStep);
            }
        }
        car = dBodyGetPosition(carV.chassis);
        jet = dBodyGetPosition(jetV.chassis);
        // dBodyGetPosition points into the body's own storage, so the values are copied before the
        // world is destroyed.
        carAt = Vector3(float(car[0]), float(car[1]), float(car[2]));
        jetAt = Vector3(float(jet[0]), float(jet[1]), float(jet[2]));
        dJointGroupDestroy(scene.contacts);
        dSpaceDestroy(scene.space); // with the geoms it holds
        dWorldDestroy(scene.world); // with the bodies and joints
    }
    state.counters["car_x"] = carAt.x;
    state.counters["car_z"] = carAt.z;
    state.counters["jet_y"] = jetAt.y;
}

// One iteration is the whole 60 s scene, so the time reported covers 3600 frames: 360 ms would be
// 0.1 ms a frame.
BENCHMARK(BM_Module)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawOde)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
