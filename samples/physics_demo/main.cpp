// physics_demo: pairs of bodies dropped onto a ground plane, seen from three
// cameras. Every 1.5 seconds a random box or sphere and a sphere beside it,
// joined by a fixed joint, fall from 10 units up; the generator has a fixed
// seed, so every run drops the same sequence. Pairs that fell off the
// ground are let go, and so is the oldest pair once 30 are in play. Escape,
// closing the window or RUZO_QUIT_AFTER ends the loop; the program then
// cleans up and waits for Enter (or the end of standard input).
//
// With RUZO_TRACE set, the end of the run adds "physics_demo bodies N lowest
// y Y": how many bodies were left and the height of the lowest one.
#include "base/Exception.h"
#include "base/Library.h"
#include "base/SharedPtr.h"
#include "base/SmartAssert.h"
#include "base/math/Quaternion.h"
#include "base/math/RandomNumberGenerator.h"
#include "base/math/Vector3.h"
#include "base/native/Native.h"
#include "base/templates/Registry.h"
#include "engine/common/Trace.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Devices.h"
#include "engine/input/IInputSystem.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"
#include "samples/physics_demo/Spawning.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using ruzo::SharedPtr;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;
namespace graphics = ruzo::graphics;
namespace physics = ruzo::physics;
namespace input = ruzo::input;

// Runs the demo through three calls that must come in this order: init(), run() and cleanup().
// init() loads the plugins and creates the physics world, the graphics world, three views and the
// keyboard. On each pass run() spawns a pair when one is due, steps the physics, copies each
// body's pose to its scene node, drops surplus or fallen pairs and renders. The pairs live in a
// deque local to run() and are gone when it returns, while worlds, systems and libraries are
// members that cleanup() releases, users before what they use.
struct MiniApp {
    struct View {
        View(graphics::IViewport* viewport, graphics::ICamera* camera) : pViewport(viewport), pCamera(camera) {}
        // View does not free these two; cleanup() deletes them.
        graphics::IViewport* pViewport;
        graphics::ICamera* pCamera;
    };

    /// One spawned body: its scene node and its actor, which it destroys
    /// through the world when it goes.
    struct Simple {
        explicit Simple(const SharedPtr<physics::IWorld>& world) : pWorld(world) {}
        // The actor is handed back while pWorld still holds the world, so the world cannot vanish
        // before its actor. pActor is null if construction stopped before the actor was made, and
        // then there is nothing to destroy.
        ~Simple() {
            if (pActor) {
                pWorld->destroyActor(pActor);
                pActor = nullptr;
            }
            pWorld.reset();
            pSN.reset();
        }
        // A copy would share pActor, and the actor would be destroyed twice.
        Simple(const Simple&) = delete;
        Simple& operator=(const Simple&) = delete;

        /// Copies the actor's pose to the node.
        void update() {
            RUZO_ASSERT(pSN.get());
            RUZO_ASSERT(pActor);
            if (pSN && pActor) {
                // The pose flows one way, from physics to picture. The scale is left alone, so the
                // size set in createVisual() stays.
                pSN->setPosition(pActor->getPosition());
                pSN->setOrientation(pActor->getOrientation());
            }
        }

        SharedPtr<graphics::ISceneNode> pSN;
        physics::IActor* pActor = nullptr;
        SharedPtr<physics::IWorld> pWorld;
    };

    /// Two bodies and the joint between them; the joint goes first.
    struct Pair {
        struct Parts {
            // A destructor's body runs before the members are destroyed, so both actors still
            // exist when the joint is removed. The bodies then follow, second before first.
            ~Parts() {
                if (joint) {
                    first->pWorld->destroyJoint(joint);
                }
            }
            SharedPtr<Simple> first;
            SharedPtr<Simple> second;
            physics::IJoint* joint = nullptr;
        };
        // Held by pointer so that a Pair can be copied and shifted inside the deque, as
        // prunePairs() does, without touching the bodies. They are destroyed when the last Pair
        // referring to them goes.
        SharedPtr<Parts> parts;
        float lowest() const {
            // Taking the minimum means that one fallen body condemns the pair: heights of -51 and
            // 3 give -51, which is below the limit of -50.
            return std::min(parts->first->pActor->getPosition().y, parts->second->pActor->getPosition().y);
        }
    };

    void init() {
        mQuit = false;
        // The plugin is loaded before the registry is asked for its system. pLib is reused for the
        // next plugin, but loadLib() has kept another reference in mLibs, so this library stays
        // loaded.
        SharedPtr<ruzo::base::Library> pLib = loadLib("physicsOde");
        RUZO_ASSERT(pLib).debug("Cannot load physics plugin 1.");
        mPhysics1 = ruzo::templates::create<physics::IPhysicsSystem>("ode");
        RUZO_ASSERT(mPhysics1).debug("Cannot create physics system 1.");
        mPWorld1 = mPhysics1->createWorld();
        RUZO_ASSERT(mPWorld1).debug("Cannot create world 1.");
        mPWorld1->setGlobalGravity(Vector3(0, -9.81f, 0));

        pLib = loadLib("graphicsOgre");
        RUZO_ASSERT(pLib).debug("Cannot load graphics plugin.");
        mGraphics = ruzo::templates::create<graphics::IGraphicsSystem>();
        RUZO_ASSERT(mGraphics).debug("Cannot create graphics system.");
        // The window closed or RUZO_QUIT_AFTER: the loop ends.
        mGraphics->subscribeToShutdownSignal([this] { mQuit = true; });
        mGWorld = mGraphics->createWorld();
        RUZO_ASSERT(mGWorld).debug("Cannot create graphics world.");
        mGWorld->setShadowsEnabled(true);

        struct ViewSpec {
            Vector3 position, lookAt;
            float left, top, width, height;
            int zOrder;
        };
        // The last view fills the full 1 by 1 area at the lowest z-order, 100. The other two are
        // 0.3 by 0.3 insets at 101 and 102; the first starts at 0.7, so it ends at the right edge,
        // 0.7 + 0.3 = 1.
        const ViewSpec views[] = {
            {Vector3(0, 2, 10), Vector3(0, 4, 0), 0.7f, 0, 0.3f, 0.3f, 102},
            {Vector3(0, 10, 50), Vector3(0, 1, 0), 0, 0, 0.3f, 0.3f, 101},
            {Vector3(25, 20, 25), Vector3(0, 1, 0), 0, 0, 1, 1, 100},
        };
        for (const ViewSpec& v : views) {
            graphics::ICamera* camera = mGWorld->createCamera();
            camera->setNearClipDistance(1);
            camera->setFarClipDistance(1000);
            camera->setPosition(v.position);
            camera->lookAt(v.lookAt);
            graphics::IViewport* viewport = mGWorld->createViewport(camera);
            viewport->setDimensions(v.left, v.top, v.width, v.height);
            viewport->setZOrder(v.zOrder);
            mViews.push_back(SharedPtr<View>(new View(viewport, camera)));
        }

        // Only Escape is read, to end the loop.
        loadLib("inputOgre");
        mInput = ruzo::templates::create<input::IInputSystem>();
        // Input is optional, unlike physics and graphics: nothing is asserted, and without a
        // keyboard the shutdown signal still ends the loop.
        if (mInput) {
            mKeyboard = mInput->activateDevice("Keyboard");
        }
    }

    void run() {
        RUZO_ASSERT(mPWorld1);
        // This actor belongs to no Pair, so run() keeps the pointer and destroys it by hand at the
        // end.
        physics::IActor* pStaticWorldActor1 = mPWorld1->createActor(physics::AT_STATIC);
        RUZO_ASSERT(pStaticWorldActor1);
        pStaticWorldActor1->createShape(
            physics::IShape::PlaneDesc(Vector3(0, 1, 0), 0, "", Vector3::kZero, Quaternion::kIdentity), 0, false);
        RUZO_ASSERT(pStaticWorldActor1->getShapes().size() == 1, pStaticWorldActor1->getShapes().size())
            .warning("no world shape!");

        createGround();
        createLight();

        std::deque<Pair> objects;
        ruzo::math::RandomNumberGeneratorMT rng;
        // Starting at 0 makes the first pair appear on the first pass, since 0 - dt is already not
        // above 0.
        static float spawnTimer = 0.0f;
        float last = ruzo::native::getTime();
        while (!mQuit) {
            const float now = ruzo::native::getTime();
            const float dt = now - last;
            last = now;

            if (mInput) {
                mInput->update();
                if (mKeyboard && mKeyboard->isKeyDown(input::KC_ESCAPE)) {
                    mQuit = true;
                }
            }

            spawnTimer -= dt;
            if (spawnTimer <= 0.0f) {
                // The timer is set, not added to, so an overshoot is forgotten: at -0.2 the next
                // pair is still a full 1.5 seconds away. A single slow frame of 3 seconds
                // therefore yields one pair, not two.
                spawnTimer = ruzo::physics_demo::kSpawnInterval;
                // The new pair must not be dropped at once with the old.
                ruzo::physics_demo::prunePairs<Pair>(objects, ruzo::physics_demo::kMaxPairs - 1,
                                                     [](const Pair& p) { return p.lowest(); });
                // At most 29 pairs are left by now, so this makes at most 30. The prune after the
                // step then has only fallen pairs to remove.
                objects.push_back(spawnPair(rng));
            }

            // Stepping comes before the copying of poses so that the frame shows this step's
            // result. It also gives a pair spawned in this pass its proper place before it is
            // first drawn.
            mPWorld1->step(dt);
            for (const Pair& p : objects) {
                p.parts->first->update();
                p.parts->second->update();
            }
            ruzo::physics_demo::prunePairs<Pair>(objects, ruzo::physics_demo::kMaxPairs,
                                                 [](const Pair& p) { return p.lowest(); });
            // Escape or the shutdown signal may have set the flag during this pass; the last frame
            // is then skipped.
            if (!mQuit) {
                mGWorld->render(dt);
            }
        }

        // Must come before clear(), because it reads the heights from the live actors. The pairs
        // then go while the physics world is still there to take back their joints and actors.
        traceBodies(objects);
        objects.clear();
        mPWorld1->destroyActor(pStaticWorldActor1);
    }

    // The order matters. Nodes, viewports and cameras go before the graphics world they were
    // created in, each world goes before its system, and the libraries go last because the code of
    // the objects made from them lives there. The keyboard pointer is only cleared, not deleted,
    // before the input system is released.
    void cleanup() {
        mNodes.clear();
        for (SharedPtr<View>& pView : mViews) {
            RUZO_ASSERT(pView);
            if (!pView) {
                continue;
            }
            if (pView->pViewport) {
                // The viewport was created on this camera, so it goes first.
                delete pView->pViewport;
                pView->pViewport = nullptr;
            }
            if (pView->pCamera) {
                delete pView->pCamera;
                pView->pCamera = nullptr;
            }
        }
        mViews.clear();
        mPWorld1.reset();
        mGWorld.reset();
        mGraphics.reset();
        mPhysics1.reset();
        mKeyboard = nullptr;
        mInput.reset();
        mLibs.clear();
    }

    SharedPtr<ruzo::base::Library> loadLib(const std::string& name) {
        SharedPtr<ruzo::base::Library> pDynLib(new ruzo::base::Library(name));
        RUZO_ASSERT(pDynLib).debug("Out of memory.");
        // Storing the library here keeps it loaded even when the caller ignores the result, as
        // init() does for "inputOgre".
        mLibs.push_back(pDynLib);
        return pDynLib;
    }

    void createStaticMesh(const std::string& mesh, bool castShadows, const std::string& material) {
        SharedPtr<graphics::ISceneNode> node(mGWorld->createSceneNode(""));
        graphics::IEntity* entity = mGWorld->createEntity(mesh);
        node->attachEntity(entity);
        // mNodes keeps the node alive until cleanup(). It is also how createGround() reaches the
        // node afterwards.
        mNodes.push_back(node);
        entity->setCastsShadows(castShadows);
        // An empty name leaves the entity with the material it already has.
        if (!material.empty()) {
            entity->setMaterial(material);
        }
    }

    void createGround() {
        createStaticMesh("plane_1x1.mesh", false, "Examples/BumpyMetal");
        // back() is the node createStaticMesh() has just pushed, so nothing may be added to mNodes
        // between the two calls. The 1 by 1 plane becomes 30 by 30.
        mNodes.back()->setScale(Vector3(30, 1, 30));
    }

    void createLight() {
        graphics::ILight* light = mGWorld->createLight();
        SharedPtr<graphics::ISceneNode> node(mGWorld->createSceneNode(""));
        node->attachLight(light);
        mNodes.push_back(node);
        light->setType(graphics::ILight::LT_DIRECTIONAL);
        const Vector3 at(-1000, 1250, 500);
        node->setPosition(at);
        // Negating the position gives a direction towards the origin: (1000, -1250, -500), or
        // about (0.60, -0.75, -0.30) at length 1. Moving the light without recomputing this would
        // leave it pointing the old way.
        light->setDirection((-at).normalisedCopy());
        light->setDiffuseColor(ruzo::math::Color(0.35f, 0.35f, 0.38f, 1));
        light->setSpecularColor(ruzo::math::Color(0.9f, 0.9f, 1, 1));
        light->setCastsShadows(true);
    }

    Pair spawnPair(ruzo::math::RandomNumberGeneratorMT& rng) {
        SharedPtr<physics::IWorld> world = mPWorld1;
        // All random numbers for the pair are taken here, before any body exists, so changes to
        // the creation order below do not alter the sequence.
        const ruzo::physics_demo::PairDraw draw = ruzo::physics_demo::drawPair(rng);
        Pair pair;
        pair.parts.reset(new Pair::Parts);
        // Given to the pair before its node and actor are created. If a later step throws, the
        // destructors release whatever has been made so far, and the joint, still null, is
        // skipped.
        pair.parts->first.reset(new Simple(world));
        if (draw.isBox) {
            createBox(world, *pair.parts->first, draw.position, draw.dimensions);
        } else {
            createSphere(world, *pair.parts->first, draw.position, draw.radius);
        }
        pair.parts->second.reset(new Simple(world));
        // The offset is relative to the drawn position: a first body at x = -4.8 gets its partner
        // at x = -9.8, at the same height and depth.
        createSphere(world, *pair.parts->second, draw.position + Vector3(-5, 0, 0), 1);
        pair.parts->joint = createFixedJoint(world, *pair.parts->first, *pair.parts->second);
        return pair;
    }

    void createVisual(Simple& rSimple, const std::string& mesh, const Vector3& position, const Vector3& scale) {
        rSimple.pSN.reset(mGWorld->createSceneNode(""));
        graphics::IEntity* entity = mGWorld->createEntity(mesh);
        entity->setMaterial("Examples/BumpyMetal");
        rSimple.pSN->attachEntity(entity);
        // Both callers pass zero here. The real position is given to the actor, and
        // Simple::update() brings it to the node before the next frame.
        rSimple.pSN->setPosition(position);
        rSimple.pSN->setScale(scale);
    }

    void createDynamicActor(SharedPtr<physics::IWorld> world, Simple& rSimple, const physics::IShape::Desc& desc,
                            const Vector3& position, float mass) {
        rSimple.pActor = world->createActor(physics::AT_DYNAMIC);
        RUZO_ASSERT(rSimple.pActor);
        rSimple.pActor->createShape(desc, 0, false);
        RUZO_ASSERT(rSimple.pActor->getShapes().size() == 1);
        rSimple.pActor->getBody()->setMass(mass);
        rSimple.pActor->setPosition(position);
        // The lambda holds this, so the MiniApp must outlive the actors. It does, because they
        // belong to the deque inside run().
        rSimple.pActor->subscribeToCollision([this](physics::ActorCollisionInfo info) { onCollision(info); });
    }

    void createBox(SharedPtr<physics::IWorld> world, Simple& rSimple, const Vector3& position,
                   const Vector3& dimensions) {
        // The mesh has edge 1: the picture's edges are twice the dimensions,
        // and so are the body's (boxes take full edge lengths).
        const Vector3 edges = dimensions * 2.0f;
        // Dimensions of (1.5, 1, 0.8) become edges of (3, 2, 1.6). Passing the same vector to the
        // mesh and the shape keeps what is seen equal to what collides.
        createVisual(rSimple, "box_1x1x1.mesh", Vector3::kZero, edges);
        createDynamicActor(world, rSimple,
                           physics::IShape::BoxDesc(edges, "", Vector3::kZero, Quaternion::kIdentity), position, 2);
    }

    void createSphere(SharedPtr<physics::IWorld> world, Simple& rSimple, const Vector3& position, float radius) {
        // The mesh has diameter 1.
        createVisual(rSimple, "sphere_d1.mesh", Vector3::kZero, Vector3(2, 2, 2) * radius);
        // The shape takes the radius itself where the mesh took twice that: a radius of 1.5 is a
        // scale of 3 on a mesh of diameter 1. The mass is 2 whatever the size, as it is for boxes.
        createDynamicActor(world, rSimple,
                           physics::IShape::SphereDesc(radius, "", Vector3::kZero, Quaternion::kIdentity), position, 2);
    }

    // Called once both bodies have their actors and positions. The result is a raw pointer that
    // Pair::Parts hands back to the world in its destructor.
    physics::IJoint* createFixedJoint(SharedPtr<physics::IWorld> world, Simple& rSimple1, Simple& rSimple2) {
        RUZO_ASSERT(rSimple1.pActor);
        RUZO_ASSERT(rSimple2.pActor);
        return world->createJoint(physics::IJoint::DescFixed(rSimple1.pActor, rSimple2.pActor));
    }

    void onCollision(physics::ActorCollisionInfo) {}

    void traceBodies(const std::deque<Pair>& objects) {
        if (!ruzo::engine::tracing()) {
            return;
        }
        // Starting from infinity lets the first pair set the value. With no pairs left, the line
        // reports 0 bodies and an infinite height.
        float lowest = std::numeric_limits<float>::infinity();
        for (const Pair& p : objects) {
            lowest = std::min(lowest, p.lowest());
        }
        std::ostringstream line;
        // Each pair counts as two bodies, so 30 pairs are reported as 60.
        line << "physics_demo bodies " << objects.size() * 2 << " lowest y " << lowest;
        ruzo::engine::trace(line.str());
    }

    bool mQuit = false;
    std::deque<SharedPtr<View>> mViews;
    std::deque<SharedPtr<graphics::ISceneNode>> mNodes;
    std::deque<SharedPtr<ruzo::base::Library>> mLibs;
    SharedPtr<graphics::IGraphicsSystem> mGraphics;
    SharedPtr<graphics::IWorld> mGWorld;
    SharedPtr<physics::IPhysicsSystem> mPhysics1;
    SharedPtr<physics::IWorld> mPWorld1;
    SharedPtr<input::IInputSystem> mInput;
    input::KeyboardDevice* mKeyboard = nullptr;
};

} // namespace

int main() {
    std::cout << std::endl
              << "A simple demo :) provided for RUZO by Quennet" << std::endl
              << "For a more sophisticated demo have a look at the Mezz demos," << std::endl
              << "'sync1' and 'dotLink' and 'dotModel'." << std::endl;
    try {
        MiniApp app;
        app.init();
        app.run();
        app.cleanup();
    } catch (ruzo::Exception& e) {
        std::cout << std::endl << e.what() << std::endl;
    } catch (...) {
        std::cout << std::endl << "RUZO catched an unhandled exception." << std::endl;
    }
    std::cout << std::endl << "Waiting for you..." << std::flush;
    std::cin.get();
    return 0;
}
