// graphics_demo: a lit scene with shadows. A figure, a ground, a large floor,
// a cube and four columns; a spot light swings to and fro above them and a
// point light travels round a closed path. T cycles through the shadow
// techniques of the graphics module, setting the lights up for each; the
// arrow keys move the camera along the world's axes, A and D move the
// figure, Escape (or closing the window, or RUZO_QUIT_AFTER) ends the loop.
// Each key and mouse button pressed is printed.
#include "base/Exception.h"
#include "base/SmartAssert.h"
#include "base/math/Color.h"
#include "base/math/SimpleSpline.h"
#include "base/math/Vector3.h"
#include "base/native/Native.h"
#include "samples/common/ExampleApplication.h"
#include "samples/common/ProgramMain.h"
#include "samples/common/ShadowTechnique.h"
#include "samples/graphics_demo/LightPath.h"

#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using ruzo::math::Color;
using ruzo::math::Vector3;
namespace graphics = ruzo::graphics;
namespace input = ruzo::input;

// The run builds the world, camera, lights and objects, then loops: read the clock, poll the
// input, move things, render. Movement is scaled by the time since the last pass, so it does not
// depend on the frame rate. Keys held down are read from the keyboard device, while single presses
// arrive as events in onKey, which can step the shadow technique or ask for the end. The lights
// have to exist before the first technique is chosen, because choosing one changes them. After the
// loop the nodes kept here are released before the world that made them.
const int kSpaceParent = graphics::ISceneNode::TS_PARENT;

// A bare pointer with no destructor: run deletes the node when its loop has ended.
struct NodeHolder {
    graphics::ISceneNode* pSN = nullptr;
};

class TheApp : public ruzo::exapp::ExampleApplication {
public:
    TheApp() : ExampleApplication(true, false, false, true, false, false) {}

    void run() override {
        mKeyboardEventGenerator.subscribeToKeyDown([this](const input::KeyboardEvent& e) { onKey(e); });
        mMouseEventGenerator.subscribeToMouseButtonDown([this](input::MouseButton b) { onMouseButton(b); });

        mGWorld = getGraphicsSystem().createWorld();
        RUZO_ASSERT(mGWorld);

        // This first pair gets index 0, the entry the rest of run uses for its camera.
        createCameraViewportPair(0, 0, 1, 1, 10);
        if (mVPs[0].second) {
            mVPs[0].second->translate(Vector3(0, 100, 700));
            mVPs[0].second->pitch(-10);
        }

        // The fifth point repeats the first, so the light does not jump when the parameter wraps
        // to the start. Each of the four sides covers 0.2 of the parameter, which is 4 seconds at
        // 0.05 per second, so the light is a little faster on the sides 800 long than on those 700
        // long.
        mLightPath.addPoint(Vector3(-400, 150, -400));
        mLightPath.addPoint(Vector3(300, 150, -400));
        mLightPath.addPoint(Vector3(300, 150, 400));
        mLightPath.addPoint(Vector3(-400, 150, 400));
        mLightPath.addPoint(Vector3(-400, 150, -400));
        // Tangents depend on neighbouring points, so they are worked out once the path is
        // complete.
        mLightPath.recalcTangents();

        createLights();
        createNinja();
        createGround();
        createObjects();

        mShadowTechniques = mGWorld->getShadowTechniques();
        // The index starts at 0 and is stepped before use: with three techniques, start-up selects
        // index 1, and T then gives 2, 0, 1.
        nextShadowTechnique();
        mGWorld->setShadowsEnabled(true);

        static float pathParameter = 0.0f;
        // The sign is the direction of the swing and is flipped at either end.
        static float sunSpeed = 100.0f;
        // Read just before the loop, so that the time spent building the scene does not count as
        // movement in the first pass.
        float last = ruzo::native::getTime();
        while (!isShutdownRequested()) {
            const float now = ruzo::native::getTime();
            const float dt = now - last;
            last = now;

            updateInput();

            input::KeyboardDevice* keyboard = getKeyboard();
            RUZO_ASSERT(getKeyboard());
            if (keyboard) {
                // The step is negative, so adding it moves towards -x or -z. With dt = 0.02 it is
                // -4: Left moves the camera by -4 in x, Right by +4, and Up by -4 in z, from its
                // start at z = 700 towards the scene.
                const float step = dt * -200.0f;
                graphics::ICamera* camera = mVPs[0].second;
                if (keyboard->isKeyDown(input::KC_LEFT)) {
                    camera->translate(Vector3(step, 0, 0));
                }
                if (keyboard->isKeyDown(input::KC_RIGHT)) {
                    camera->translate(Vector3(-step, 0, 0));
                }
                if (keyboard->isKeyDown(input::KC_UP)) {
                    camera->translate(Vector3(0, 0, step));
                }
                if (keyboard->isKeyDown(input::KC_DOWN)) {
                    camera->translate(Vector3(0, 0, -step));
                }
                if (keyboard->isKeyDown(input::KC_A)) {
                    mNinja.pSN->translate(Vector3(step, 0, 0), kSpaceParent);
                }
                if (keyboard->isKeyDown(input::KC_D)) {
                    mNinja.pSN->translate(Vector3(-step, 0, 0), kSpaceParent);
                }
            }

            // The parameter is advanced before it is used, so the position always comes from a
            // value already wrapped into the path's range.
            pathParameter = ruzo::graphics_demo::advancePathParameter(pathParameter, dt, mLightPath.getNumPoints());
            mLightOneNode->setPosition(mLightPath.interpolate(pathParameter));

            const Vector3 u(0, 0, sunSpeed * dt);
            mSunLightNode->translate(u, kSpaceParent);
            // A step that passes 800 is undone as well as reversed. From z = 799 with u = 5 the
            // node reaches 804, the speed turns to -100 and the node goes back to 799. Left
            // outside, it could still be past the limit after a shorter next step and be turned
            // round again.
            if (std::fabs(mSunLightNode->getPosition().z) > 800.0f) {
                sunSpeed = -sunSpeed;
                mSunLightNode->translate(-u, kSpaceParent);
            }

            // The request is tested again because updateInput may have delivered Escape during
            // this pass; nothing is rendered after that.
            if (!isShutdownRequested()) {
                mGWorld->render(dt);
            }
        }

        mSunLightNode.reset();
        mSunLight = nullptr;
        // The list holds the addresses of the members, so each pointer can be cleared as well as
        // its node deleted. The sun's node is not in it, since its shared pointer has just
        // released it.
        for (graphics::ISceneNode** node : {&mLightOneNode, &mNinja.pSN, &mGround.pSN}) {
            if (*node) {
                delete *node;
                *node = nullptr;
            }
        }
        mGWorld.reset();
    }

private:
    // Makes a camera and a viewport that shows it, and returns the pair's index in mVPs. The
    // camera comes first because the viewport is created from it.
    std::size_t createCameraViewportPair(float left, float top, float width, float height, int zOrder) {
        graphics::ICamera* pC = mGWorld->createCamera();
        RUZO_ASSERT(pC);
        pC->setNearClipDistance(1);
        pC->setFarClipDistance(100000);
        mVPs.push_back(std::make_pair(mGWorld->createViewport(pC), pC));
        const std::size_t idx = mVPs.size() - 1;
        RUZO_ASSERT(mVPs[idx].first);
        mVPs[idx].first->setDimensions(left, top, width, height);
        mVPs[idx].first->setZOrder(zOrder);
        return idx;
    }

    void createLights() {
        mSunLight = mGWorld->createLight();
        mSunLightNode.reset(mGWorld->createSceneNode("sn_sunlight"));
        mSunLightNode->attachLight(mSunLight);
        mSunLight->setType(graphics::ILight::LT_SPOT);
        const Vector3 sunAt(1000, 1250, 500);
        mSunLightNode->setPosition(sunAt);
        mSunLight->setSpotlightRange(30, 50, 1);
        // The negated position points at the origin: from (1000, 1250, 500) the unit direction is
        // about (-0.60, -0.75, -0.30). The swing moves the node without turning it, so the aimed
        // point travels along z too; with the node at z = -800 it is (0, 0, -1300).
        mSunLight->setDirection((-sunAt).normalisedCopy());
        mSunLight->setDiffuseColor(Color(0.35f, 0.35f, 0.38f, 1));
        mSunLight->setSpecularColor(Color(0.9f, 0.9f, 1, 1));

        // A second call would overwrite the pointer that run has to delete.
        RUZO_ASSERT(0 == mLightOneNode);
        mLightOneNode = mGWorld->createSceneNode("sn_lightOne");
        RUZO_ASSERT(mLightOneNode);
        mLightOne = mGWorld->createLight();
        RUZO_ASSERT(mLightOne);
        mLightOneNode->attachLight(mLightOne);
        // The type and colours set here last until a technique that selectNextShadowTechnique
        // knows is chosen; it then replaces them.
        mLightOne->setType(graphics::ILight::LT_POINT);
        mLightOne->setDiffuseColor(Color(0.6f, 0.7f, 0.8f, 1));
        mLightOne->setSpecularColor(Color(1, 1, 1, 1));
        mLightOne->setAttenuation(8000, 1, 0.0005f, 0);
        // This place holds until the first pass of the loop, which puts the node on the path.
        mLightOneNode->setPosition(Vector3(300, 250, -300));
    }

    void createNinja() {
        mNinja.pSN = mGWorld->createSceneNode("sn_ninja");
        RUZO_ASSERT(mNinja.pSN);
        graphics::IEntity* pE = mGWorld->createEntity("ninja.mesh");
        RUZO_ASSERT(pE);
        pE->setCastsShadows(true);
        mNinja.pSN->attachEntity(pE);
        mNinja.pSN->setPosition(Vector3(0, 0, -200));
    }

    void createGround() {
        graphics::IEntity* pE = mGWorld->createEntity("plane_1x1.mesh");
        RUZO_ASSERT(pE);
        pE->setCastsShadows(false);
        mGround.pSN = mGWorld->createSceneNode("sn_ground");
        RUZO_ASSERT(mGround.pSN);
        mGround.pSN->attachEntity(pE);
        mGround.pSN->setScale(Vector3(100, 1, 100));
    }

    // One row of the scene table. A row uses either its scale or its offset: when the scale is not
    // zero, the offset is ignored.
    struct Object {
        const char* node;
        const char* mesh;
        const char* material;
        bool castsShadows;
        Vector3 offset; // translated by, in the parent's space
        Vector3 scale;  // zero: left as it is
    };

    void createObjects() {
        // The cube's node comes before its entity; for the others the
        // entity comes first. Nobody keeps these nodes and entities.
        const Object objects[] = {
            {"sn_cube", "cube.mesh", "Examples/Athene/Basic", true, Vector3(0, -20, 0), Vector3::kZero},
            {"sn_plane", "plane_1x1.mesh", "Examples/BumpyMetal", false, Vector3::kZero, Vector3(1000, 1, 1000)},
            {"sn_col1", "column.mesh", "Examples/Athene/Basic", true, Vector3(200, 100, -200), Vector3::kZero},
            {"sn_col2", "column.mesh", "Examples/Rockwall", true, Vector3(-200, 0, -200), Vector3::kZero},
            {"sn_col3", "column.mesh", "Examples/Rockwall", true, Vector3(-200, 0, 200), Vector3::kZero},
            {"sn_col4", "column.mesh", "Examples/Rockwall", true, Vector3(200, 0, 200), Vector3::kZero},
        };
        for (const Object& o : objects) {
            graphics::ISceneNode* node = nullptr;
            graphics::IEntity* ent = nullptr;
            // The first row is recognised by its address, which works because o is a reference
            // into the array; a copy would never match.
            if (&o == &objects[0]) {
                node = mGWorld->createSceneNode(o.node);
                ent = mGWorld->createEntity(o.mesh);
            } else {
                ent = mGWorld->createEntity(o.mesh);
                node = mGWorld->createSceneNode(o.node);
            }
            RUZO_ASSERT(node);
            RUZO_ASSERT(ent);
            // Where assertions let the program go on, a row that lacks its node or entity is
            // skipped and the next one is still built.
            if (!node || !ent) {
                continue;
            }
            ent->setMaterial(o.material);
            ent->setCastsShadows(o.castsShadows);
            node->attachEntity(ent);
            // Zero can mark "no scale" because a real scale of zero would flatten the object to
            // nothing. Only sn_plane has a scale here, and its offset is zero.
            if (o.scale != Vector3::kZero) {
                node->setScale(o.scale);
            } else {
                node->translate(o.offset, kSpaceParent);
            }
        }
    }

    // Dereferences the world and both lights, so it may run only after createLights. The index is
    // passed by reference and keeps its place between calls.
    void nextShadowTechnique() {
        ruzo::exapp::selectNextShadowTechnique(*mGWorld, mShadowTechniques, mShadowTechniqueIndex, *mSunLight,
                                               *mLightOne);
    }

    // Receives single presses; movement keys are printed here but acted on in the loop, where they
    // count for as long as they are held.
    void onKey(const input::KeyboardEvent& e) {
        const int code = static_cast<int>(e.getKeyCode());
        std::cout << "Key pressed: " << code << "\n" << std::flush;
        if (code == input::KC_ESCAPE) {
            requestShutdown();
        } else if (code == input::KC_T) {
            nextShadowTechnique();
        }
    }

    void onMouseButton(input::MouseButton button) {
        std::cout << "MB: " << static_cast<int>(button) << std::endl;
    }

    // The viewport is first and the camera second in each pair.
    std::vector<std::pair<graphics::IViewport*, graphics::ICamera*>> mVPs;
    ruzo::SharedPtr<graphics::IWorld> mGWorld;
    graphics::ISceneNode* mLightOneNode = nullptr;
    graphics::ILight* mLightOne = nullptr;
    NodeHolder mNinja;
    NodeHolder mGround;
    graphics::ILight* mSunLight = nullptr;
    // Shared ownership releases this node on reset, unlike mLightOneNode and the two holders,
    // which need a delete.
    ruzo::SharedPtr<graphics::ISceneNode> mSunLightNode;
    ruzo::math::SimpleSpline mLightPath;
    std::vector<std::string> mShadowTechniques;
    std::uint32_t mShadowTechniqueIndex = 0;
};

} // namespace

int main() { return ruzo::exapp::runProgram<TheApp>("A simple demo :) provided for RUZO by Quennet"); }
