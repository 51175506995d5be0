// 200 boxes and spheres dropped in piles onto a ground plane and stepped
// for 10 simulated seconds, in frames of 1/60 s: once through the physics
// module (the ODE plug-in, loaded by name, reached through the registry)
// and once through raw ODE calls doing the same work (fixed sub-steps of
// 0.01 s, the same contacts and surface). The difference is the module's
// cost: its step clock, materials and touch tracking.
#include "base/Library.h"
#include "bench/CheckedMain.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using ruzo::math::Quaternion;
using ruzo::math::Vector3;

const int kBodies = 200;
const double kStep = 0.01;
const float kFrame = 1.0f / 60;
const int kFrames = 600; // 10 s
const int kMaxContacts = 8;

// Body i: a box (even i) or a sphere, in a 10 x 10 grid, two to a column
// (the second lands on the first), slightly off centre so that they topple.
Vector3 placeOf(int i) {
    const int column = i % 100;
    return Vector3(float(column % 10) * 3.0f + 0.1f * float(i / 100), 1.0f + float(i / 100) * 2.0f,
                   float(column / 10) * 3.0f);
}
bool isBox(int i) { return i % 2 == 0; }

// The scene through the module; gives the bodies' mean height at the end.
double moduleScene() {
    static ruzo::base::Library library("physicsOde");
    static auto system = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
    using namespace ruzo::physics;
    ruzo::SharedPtr<IWorld> world = system->createWorld();
    world->setGlobalGravity(Vector3(0, -9.81f, 0));
    world->createActor(AT_STATIC)->createShape(IShape::PlaneDesc(Vector3(0, 1, 0), 0), 0, false);
    std::vector<IActor*> actors;
    for (int i = 0; i < kBodies; ++i) {
        IActor* actor = world->createActor(AT_DYNAMIC);
        actors.push_back(actor);
        if (isBox(i)) {
            actor->createShape(IShape::BoxDesc(Vector3(1, 1, 1)), 0, false);
        } else {
            actor->createShape(IShape::SphereDesc(0.5f), 0, false);
        }
        actor->getBody()->setMass(2);
        actor->setPosition(placeOf(i));
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        world->step(kFrame);
    }
    double height = 0;
    for (IActor* actor : actors) {
        height += actor->getPosition().y / kBodies;
    }
    return height;
}

// The raw side: what the module does for this scene, written out.
struct RawScene {
    dWorldID world;
    dSpaceID space;
    dJointGroupID contacts;
};

void rawNear(void* data, dGeomID g1, dGeomID g2) {
    auto* scene = static_cast<RawScene*>(data);
    dBodyID b1 = dGeomGetBody(g1), b2 = dGeomGetBody(g2);
    if (!b1 && !b2) {
        return;
    }
    dContact contact[kMaxContacts];
    const int n = dCollide(g1, g2, kMaxContacts, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i) {
        // The default material on both sides.
        contact[i].surface = dSurfaceParameters{};
        contact[i].surface.mode = dContactApprox1 | dContactSoftERP;
        // The material's values are floats, as the module holds them.
        contact[i].surface.mu = dReal(1.0f);
        contact[i].surface.soft_erp = dReal(0.2f);
        dJointAttach(dJointCreateContact(scene->world, scene->contacts, &contact[i]), b1, b2);
    }
}

// The same scene through raw ODE calls.
double rawScene() {
    static const bool initialised = [] {
        dInitODE2(0);
        return dAllocateODEDataForThread(dAllocateMaskAll) != 0;
    }();
    (void)initialised;
    RawScene scene{dWorldCreate(), dHashSpaceCreate(nullptr), dJointGroupCreate(0)};
    // The module's gravity is a float vector.
    dWorldSetGravity(scene.world, 0, dReal(-9.81f), 0);
    dCreatePlane(scene.space, 0, 1, 0, 0);
    std::vector<dBodyID> bodies;
    for (int i = 0; i < kBodies; ++i) {
        dBodyID body = dBodyCreate(scene.world);
        dGeomID geom = isBox(i) ? dCreateBox(scene.space, 1, 1, 1) : dCreateSphere(scene.space, 0.5);
        dGeomSetBody(geom, body);
        dMass mass;
        if (isBox(i)) {
            dMassSetBox(&mass, 1, 1, 1, 1);
        } else {
            dMassSetSphere(&mass, 1, 0.5);
        }
        dMassAdjust(&mass, 2);
        dBodySetMass(body, &mass);
        const Vector3 p = placeOf(i);
        dBodySetPosition(body, p.x, p.y, p.z);
        bodies.push_back(body);
    }
    double carry = 0, elapsed = 0;
    unsigned long subSteps = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        carry += kFrame;
        while (carry + kStep * 1e-6 >= kStep) {
            dSpaceCollide(scene.space, &scene, &rawNear);
            dRandSetSeed(subSteps++); // as the module does, so both simulate the same
            dWorldQuickStep(scene.world, kStep);
            dJointGroupEmpty(scene.contacts);
            carry = std::max(0.0, carry - kStep);
            elapsed += kStep;
        }
    }
    benchmark::DoNotOptimize(elapsed);
    double height = 0;
    for (dBodyID body : bodies) {
        height += float(dBodyGetPosition(body)[1]) / kBodies;
    }
    dJointGroupDestroy(scene.contacts);
    dSpaceDestroy(scene.space); // frees the geoms it holds
    for (dBodyID body : bodies) {
        dBodyDestroy(body);
    }
    dWorldDestroy(scene.world);
    return height;
}

void BM_Module(benchmark::State& state) {
    double height = 0;
    for (auto _ : state) {
        height = moduleScene();
    }
    state.counters["mean_height"] = height;
}

void BM_RawOde(benchmark::State& state) {
    double height = 0;
    for (auto _ : state) {
        height = rawScene();
    }
    state.counters["mean_height"] = height;
}

// Both sides simulate the same: they must end with the same bodies at the
// same heights, to the last bit.
bool checkAgreement() {
    const double module = moduleScene();
    const double raw = rawScene();
    if (module != raw) {
        std::fprintf(stderr, "bench_physics: mean heights differ: module %.9g, raw ODE %.9g\n", module, raw);
        return false;
    }
    return true;
}


BENCHMARK(BM_Module)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawOde)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

RUZO_BENCHMARK_MAIN_CHECKED(checkAgreement)
