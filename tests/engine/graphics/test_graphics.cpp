// The graphics module seen from a program: the plug-in "graphicsOgre" loaded
// by name, systems made through the registry, scenes rendered into the X
// display and read back as screenshots (RUZO_SCREENSHOT, decoded with
// libpng).
#include "base/Exception.h"
#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/graphics/Graphics.h"
#include "support/PngPicture.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ruzo;
using namespace ruzo::graphics;
using ruzo::math::Color;
using ruzo::math::Quaternion;
using ruzo::math::Vector3;

namespace {

// The viewport background the module uses, in bytes.
const int kBackground[3] = {13, 13, 26};
const unsigned int kWidth = 800;
const unsigned int kHeight = 600;

void loadPlugin() {
    // The library stays loaded for the whole test run, as in the programs.
    static base::Library* library = new base::Library("graphicsOgre");
    (void)library;
}

SharedPtr<IGraphicsSystem> makeSystem() {
    loadPlugin();
    return templates::create<IGraphicsSystem>("ogre3d");
}

std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (Exception& e) {
        return e.getMessage();
    }
    return "(nothing thrown)";
}

/// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name) {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        mOld = old ? old : "";
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (mHad) {
            setenv(mName, mOld.c_str(), 1);
        } else {
            unsetenv(mName);
        }
    }

private:
    const char* mName;
    bool mHad;
    std::string mOld;
};

/// A screenshot that also measures how far a pixel is from the viewport
/// background.
struct Picture : ruzo::test::PngPicture {
    Picture() = default;
    Picture(const ruzo::test::PngPicture& png) : ruzo::test::PngPicture(png) {}
    /// Sum of the channel differences from the viewport background.
    int distanceFromBackground(unsigned int x, unsigned int y) const {
        const unsigned char* p = at(x, y);
        return std::abs(p[0] - kBackground[0]) + std::abs(p[1] - kBackground[1]) + std::abs(p[2] - kBackground[2]);
    }
};

Picture readPng(const std::string& path) { return ruzo::test::PngPicture::read(path); }

/// Builds a scene with `build` in a new system with RUZO_SCREENSHOT set,
/// renders a few frames, tears everything down and reads the screenshot.
/// A file for a screenshot, of this process only.
std::string screenshotPath(const std::string& name) {
    return testing::TempDir() + "ruzo_graphics_" + std::to_string(getpid()) + "_" + name + ".png";
}

Picture screenshot(const std::string& name, const std::function<void(IWorld&)>& build) {
    std::string path = screenshotPath(name);
    std::remove(path.c_str());
    {
        ScopedEnv env("RUZO_SCREENSHOT", path);
        SharedPtr<IGraphicsSystem> system = makeSystem();
        SharedPtr<IWorld> world = system->createWorld();
        build(*world);
        for (int i = 0; i < 3; ++i) {
            world->render(1.0f / 60.0f);
        }
    }
    return readPng(path);
}

/// Where a point of the plane z = 0 appears in the window for a camera at
/// (0, 0, distance) looking along -z, with OGRE's default vertical field of
/// view of 45 degrees and the window's aspect ratio.
void project(float x, float y, float distance, unsigned int& px, unsigned int& py) {
    float halfHeight = distance * std::tan(22.5f * 3.14159265f / 180.0f);
    float halfWidth = halfHeight * static_cast<float>(kWidth) / static_cast<float>(kHeight);
    px = static_cast<unsigned int>((x / halfWidth + 1.0f) * 0.5f * kWidth);
    py = static_cast<unsigned int>((1.0f - y / halfHeight) * 0.5f * kHeight);
}

Quaternion aboutX(float degrees) {
    float half = degrees * 3.14159265f / 360.0f;
    return Quaternion(std::cos(half), std::sin(half), 0.0f, 0.0f);
}

Quaternion aboutY(float degrees) {
    float half = degrees * 3.14159265f / 360.0f;
    return Quaternion(std::cos(half), 0.0f, std::sin(half), 0.0f);
}

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// A world with a camera at (0, 0, distance) and a viewport on it.
struct Stage {
    explicit Stage(IWorld& world, float distance = 6.0f) {
        camera.reset(world.createCamera());
        camera->setPosition(Vector3(0, 0, distance));
        viewport.reset(world.createViewport(camera.get()));
        world.setAmbientLight(Color(0.4f, 0.4f, 0.4f, 1));
        light.reset(world.createLight());
        light->setType(ILight::LT_DIRECTIONAL);
        light->setDirection(Vector3(-0.3f, -0.5f, -1.0f));
    }
    std::unique_ptr<ICamera> camera;
    std::unique_ptr<IViewport> viewport;
    std::unique_ptr<ILight> light;
};

} // namespace

// ------------------------------------------------------------ the plug-in

TEST(GraphicsPlugin, LoadingRegistersTheCreatorOgre3d) {
    loadPlugin();
    std::vector<std::string> ids = IGraphicsSystem::getRegistry().getIdentifiers();
    ASSERT_EQ(ids, std::vector<std::string>{"ogre3d"});
    EXPECT_EQ(IGraphicsSystem::getRegistry().get("ogre3d")->getName(), "ogre3d");
    SharedPtr<IGraphicsSystem> system = templates::create<IGraphicsSystem>();
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->createWorld());
}

TEST(GraphicsPlugin, TheRenderWindowIsPublishedWhileItsSystemLives) {
    {
        SharedPtr<IGraphicsSystem> system = makeSystem();
        RenderWindowInfo info = getCurrentRenderWindow();
        EXPECT_NE(info.nativeWindow, 0u);
        EXPECT_NE(info.nativeDisplay, nullptr);
        EXPECT_NE(info.ogreWindow, nullptr);
        EXPECT_EQ(info.width, kWidth);
        EXPECT_EQ(info.height, kHeight);
        {
            // A second system at the same time gets a window of its own.
            SharedPtr<IGraphicsSystem> second = makeSystem();
            EXPECT_NE(getCurrentRenderWindow().nativeWindow, info.nativeWindow);
        }
        EXPECT_EQ(getCurrentRenderWindow().nativeWindow, info.nativeWindow);
    }
    EXPECT_EQ(getCurrentRenderWindow().nativeWindow, 0u);
}

TEST(GraphicsPlugin, WithoutADisplayCreationFailsClearly) {
    loadPlugin();
    ScopedEnv display("DISPLAY", ":0.invalid");
    std::string message = messageOf([] { makeSystem(); });
    EXPECT_NE(message.find("cannot open the X display \":0.invalid\""), std::string::npos) << message;
}

// -------------------------------------------------------------- rendering

TEST(GraphicsRendering, EveryMeshShowsWhereTheCameraLooksAtIt) {
    // One node per mesh on a 3 x 3 grid, each scaled to about one unit and
    // centred on its grid point.
    struct Placement {
        const char* mesh;
        float scale;
        float lift; // of the mesh's centre above its origin, in mesh units
        Quaternion orientation;
    };
    const Placement placements[] = {
        {"cube.mesh", 0.01f, 0, Quaternion()},
        {"box_1x1x1.mesh", 1, 0, aboutY(30)},
        {"sphere_d1.mesh", 1.2f, 0, Quaternion()},
        {"plane_1x1.mesh", 1, 0, aboutX(90)}, // turned to face the camera
        {"column.mesh", 1.0f / 300, 150, Quaternion()},
        {"ninja.mesh", 1.0f / 180, 90, Quaternion()},
        {"carvix.mesh", 0.25f, 0, aboutY(90)},
        {"wheel1.mesh", 1.5f, 0, aboutY(90)},
        {"razor.mesh", 0.02f, 0, aboutY(90)},
    };
    const float spacing = 1.6f, distance = 7.0f;
    Picture picture = screenshot("meshes", [&](IWorld& world) {
        static std::vector<std::unique_ptr<ISceneNode>> nodes;
        static std::vector<std::unique_ptr<IEntity>> entities;
        static std::unique_ptr<Stage> stage;
        stage.reset(new Stage(world, distance));
        for (int i = 0; i < 9; ++i) {
            const Placement& p = placements[i];
            nodes.emplace_back(world.createSceneNode(""));
            entities.emplace_back(world.createEntity(p.mesh));
            nodes.back()->attachEntity(entities.back().get());
            nodes.back()->setScale(Vector3(p.scale, p.scale, p.scale));
            nodes.back()->setOrientation(p.orientation);
            float x = static_cast<float>(i % 3 - 1) * spacing, y = static_cast<float>(1 - i / 3) * spacing;
            nodes.back()->setPosition(Vector3(x, y - p.lift * p.scale, 0));
        }
        // Everything goes before its world (the world is destroyed after
        // this function returns, when the screenshot is taken).
        world.render(0.0f);
        world.render(0.0f);
        world.render(0.0f);
        entities.clear();
        nodes.clear();
        stage.reset();
    });
    // The screenshot is the last frame before the objects went.
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    for (int i = 0; i < 9; ++i) {
        unsigned int px, py;
        project(static_cast<float>(i % 3 - 1) * spacing, static_cast<float>(1 - i / 3) * spacing, distance, px, py);
        EXPECT_GT(picture.distanceFromBackground(px, py), 40) << placements[i].mesh << " at " << px << "," << py;
    }
    // Between the grid points the background shows.
    unsigned int px, py;
    project(spacing * 0.5f, spacing * 0.5f, distance, px, py);
    EXPECT_LT(picture.distanceFromBackground(px, py), 6);
    project(spacing * 1.6f, 0, distance, px, py);
    EXPECT_LT(picture.distanceFromBackground(px, py), 6);
}

TEST(GraphicsRendering, EachShadowTechniqueDarkensTheGroundUnderABox) {
    // Seen from high above: a spot light a little above a box that floats
    // over a ground plane. The box's shadow reaches far beyond the box's
    // outline, so a ring of ground around the box is in shadow, and ground
    // farther out is lit.
    const float cameraHeight = 600.0f;
    SharedPtr<IGraphicsSystem> system = makeSystem();
    for (const std::string& technique : system->createWorld()->getShadowTechniques()) {
        Picture picture = screenshot("shadow_" + technique, [&](IWorld& world) {
            // Kept past the world on purpose: the world frees their insides
            // and they are deleted on the next round or at exit.
            static std::unique_ptr<ICamera> camera;
            static std::unique_ptr<IViewport> viewport;
            static std::unique_ptr<ILight> light;
            static std::unique_ptr<ISceneNode> lightNode, ground, box;
            camera.reset(world.createCamera());
            camera->setPosition(Vector3(0, cameraHeight, 0.01f));
            camera->lookAt(Vector3(0, 0, 0));
            viewport.reset(world.createViewport(camera.get()));
            world.setAmbientLight(Color(0.3f, 0.3f, 0.3f, 1));
            light.reset(world.createLight());
            lightNode.reset(world.createSceneNode("light"));
            lightNode->attachLight(light.get());
            lightNode->setPosition(Vector3(0, 250, 0));
            light->setType(ILight::LT_SPOT);
            light->setDirection(Vector3(0, -1, 0));
            light->setSpotlightRange(110, 130, 1);
            light->setCastsShadows(true);
            IEntity* groundEntity = world.createEntity("plane_1x1.mesh"); // freed with the world
            groundEntity->setCastsShadows(false);
            ground.reset(world.createSceneNode("ground"));
            ground->attachEntity(groundEntity);
            ground->setScale(Vector3(1000, 1, 1000));
            IEntity* boxEntity = world.createEntity("cube.mesh");
            boxEntity->setCastsShadows(true);
            box.reset(world.createSceneNode("box"));
            box->attachEntity(boxEntity);
            box->setPosition(Vector3(0, 180, 0));
            box->setScale(Vector3(0.6f, 0.6f, 0.6f));
            world.setShadowTechnique(technique, {{"tex_size", "512"}, {"tex_count", "1"}, {"far_distance", "3000"}});
            world.setShadowsEnabled(true);
        });
        ASSERT_EQ(picture.width, kWidth) << technique;
        // Ground units to pixels at the camera's height.
        float pixelsPerUnit = (kHeight * 0.5f) / (cameraHeight * std::tan(22.5f * 3.14159265f / 180.0f));
        auto brightness = [&](float groundX) {
            const unsigned char* p =
                picture.at(kWidth / 2 + static_cast<unsigned int>(groundX * pixelsPerUnit), kHeight / 2);
            return p[0] + p[1] + p[2];
        };
        // The box's top hides the ground out to about 46 units, its shadow
        // reaches out to about 190.
        int shadowed = brightness(110), lit = brightness(260);
        EXPECT_LT(shadowed + 30, lit) << technique << ": shadowed " << shadowed << ", lit " << lit;
    }
}

TEST(GraphicsRendering, ZOrderCanChangeAfterTheViewportIsMade) {
    // Viewport A shows a cube filling the window; viewport B, made later and
    // so above it, shows empty space in the top-left quarter. Raising A's z
    // order above B's puts the cube over the whole window.
    std::unique_ptr<ICamera> a, b;
    std::unique_ptr<IViewport> va, vb;
    std::unique_ptr<ISceneNode> node;
    std::unique_ptr<IEntity> cube;
    auto build = [&](bool raiseA) {
        return [&, raiseA](IWorld& world) {
            a.reset(world.createCamera());
            b.reset(world.createCamera());
            a->setPosition(Vector3(0, 0, 60));
            b->setPosition(Vector3(0, 0, 60));
            b->rotate(Vector3(0, 1, 0), 180); // looks away from the cube
            va.reset(world.createViewport(a.get()));
            vb.reset(world.createViewport(b.get()));
            EXPECT_LT(va->getZOrder(), vb->getZOrder());
            vb->setDimensions(0, 0, 0.5f, 0.5f);
            world.setAmbientLight(Color(1, 1, 1, 1));
            node.reset(world.createSceneNode("cube"));
            cube.reset(world.createEntity("cube.mesh"));
            node->attachEntity(cube.get());
            if (raiseA) {
                va->setZOrder(vb->getZOrder() + 4);
                EXPECT_EQ(va->getZOrder(), vb->getZOrder() + 4);
            }
        };
    };
    Picture below = screenshot("zorder_below", build(false));
    Picture above = screenshot("zorder_above", build(true));
    ASSERT_EQ(below.width, kWidth);
    ASSERT_EQ(above.width, kWidth);
    EXPECT_LT(below.distanceFromBackground(100, 100), 6);
    EXPECT_GT(below.distanceFromBackground(600, 450), 40);
    EXPECT_GT(above.distanceFromBackground(100, 100), 40);
    EXPECT_GT(above.distanceFromBackground(600, 450), 40);
}

TEST(GraphicsRendering, TheSpaceSkyBoxShowsStarsOnEveryFace) {
    // Six viewports in a 3 x 2 grid, each with a camera at the origin looking
    // along one axis, so that every face of the sky box is seen.
    const Quaternion looks[6] = {aboutY(0), aboutY(90), aboutY(180), aboutY(270), aboutX(90), aboutX(-90)};
    std::vector<std::unique_ptr<ICamera>> cameras;
    std::vector<std::unique_ptr<IViewport>> viewports;
    Picture picture = screenshot("sky", [&](IWorld& world) {
        world.setSkyBox("Examples/SpaceSkyBox");
        for (int i = 0; i < 6; ++i) {
            cameras.emplace_back(world.createCamera());
            cameras.back()->setOrientation(looks[i]);
            viewports.emplace_back(world.createViewport(cameras.back().get()));
            viewports.back()->setDimensions(static_cast<float>(i % 3) / 3, static_cast<float>(i / 3) / 2, 1.0f / 3, 0.5f);
        }
    });
    ASSERT_EQ(picture.width, kWidth);
    ASSERT_EQ(picture.height, kHeight);
    const unsigned int cellWidth = kWidth / 3, cellHeight = kHeight / 2;
    for (int i = 0; i < 6; ++i) {
        // A dark blue night with white stars: neither the viewport's plain
        // background nor the yellow and black pattern of a missing texture.
        long sum[3] = {0, 0, 0};
        int stars = 0, yellow = 0, background = 0;
        for (unsigned int y = (i / 3) * cellHeight + 4; y < (i / 3 + 1) * cellHeight - 4; ++y) {
            for (unsigned int x = (i % 3) * cellWidth + 4; x < (i % 3 + 1) * cellWidth - 4; ++x) {
                const unsigned char* p = picture.at(x, y);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += p[c];
                }
                stars += p[0] > 110 && p[1] > 110 && p[2] > 100;
                yellow += p[0] > 150 && p[1] > 150 && p[2] < 80;
                background += picture.distanceFromBackground(x, y) == 0;
            }
        }
        const long pixels = static_cast<long>(cellWidth - 8) * (cellHeight - 8);
        EXPECT_EQ(yellow, 0) << "face " << i;
        EXPECT_GT(stars, 20) << "face " << i;
        EXPECT_LT(background, pixels / 10) << "face " << i;
        EXPECT_LT(sum[0] / pixels, 40) << "face " << i;
        EXPECT_GE(sum[2], sum[0]) << "face " << i; // bluish
    }
}

TEST(GraphicsRendering, TenParticleSystemsLiveAtOnce) {
    // Ten exhausts side by side, all seen by the camera.
    std::unique_ptr<Stage> stage;
    std::vector<std::unique_ptr<ISceneNode>> nodes;
    std::vector<std::unique_ptr<IParticleSystem>> systems;
    Picture picture = screenshot("particles", [&](IWorld& world) {
        stage.reset(new Stage(world, 30.0f));
        for (int i = 0; i < 10; ++i) {
            nodes.emplace_back(world.createSceneNode(""));
            nodes.back()->setPosition(Vector3(static_cast<float>(i) * 2.0f - 9.0f, -4.0f, 0));
            systems.emplace_back(world.createParticleSystem(i % 2 ? "SkidSmoke" : "thruster2"));
            nodes.back()->attachParticleSystem(systems.back().get());
        }
        // One goes and another takes its place.
        systems[3].reset(world.createParticleSystem("thruster2"));
        nodes[3]->attachParticleSystem(systems[3].get());
        for (int frame = 0; frame < 30; ++frame) {
            world.render(1.0f / 30);
        }
    });
    ASSERT_EQ(picture.width, kWidth);
    // Every system shows something above its node.
    for (int i = 0; i < 10; ++i) {
        unsigned int px, py;
        project(static_cast<float>(i) * 2.0f - 9.0f, -4.0f, 30.0f, px, py);
        int best = 0;
        for (unsigned int y = py - 60; y <= py + 10; ++y) {
            for (unsigned int x = px - 12; x <= px + 12; ++x) {
                best = std::max(best, picture.distanceFromBackground(x, y));
            }
        }
        EXPECT_GT(best, 30) << "particle system " << i << " near " << px << "," << py;
    }
}

// ------------------------------------------------------ nodes and cameras

class GraphicsWorld : public testing::Test {
protected:
    void SetUp() override {
        system = makeSystem();
        world = system->createWorld();
    }
    SharedPtr<IGraphicsSystem> system;
    SharedPtr<IWorld> world;
};

TEST_F(GraphicsWorld, NodeTransformsReadBack) {
    std::unique_ptr<ISceneNode> node(world->createSceneNode("parent"));
    node->setPosition(Vector3(1, 2, 3));
    node->setOrientation(aboutY(90));
    node->setScale(Vector3(2, 3, 4));
    expectNear(node->getPosition(), Vector3(1, 2, 3));
    Quaternion q = node->getOrientation();
    Quaternion expected = aboutY(90);
    EXPECT_NEAR(q.w, expected.w, 1e-6f);
    EXPECT_NEAR(q.x, expected.x, 1e-6f);
    EXPECT_NEAR(q.y, expected.y, 1e-6f);
    EXPECT_NEAR(q.z, expected.z, 1e-6f);
    expectNear(node->getScale(), Vector3(2, 3, 4));

    // A child's position is in its parent's frame: scaled, then turned a
    // quarter about y (+x becomes -z), then moved.
    std::unique_ptr<ISceneNode> child(node->createChildNode("child"));
    child->setPosition(Vector3(1, 0, 0));
    expectNear(child->getPosition(), Vector3(1, 0, 0));
    expectNear(child->getGlobalPosition(), Vector3(1, 2, 1));

    // translate: 1 along the parent's axes, 0 along the node's own turned
    // axes, 2 along the world's; Movable's translate is in the parent's.
    node->translate(Vector3(1, 0, 0), ISceneNode::TS_PARENT);
    expectNear(node->getPosition(), Vector3(2, 2, 3));
    node->translate(Vector3(1, 0, 0), ISceneNode::TS_LOCAL);
    expectNear(node->getPosition(), Vector3(2, 2, 2));
    node->translate(Vector3(1, 0, 0), ISceneNode::TS_WORLD);
    expectNear(node->getPosition(), Vector3(3, 2, 2));
    node->translate(Vector3(0, 1, 0));
    expectNear(node->getPosition(), Vector3(3, 3, 2));
    expectNear(child->getGlobalPosition(), Vector3(3, 3, 0));

    // In a child, parent space and world space differ.
    child->translate(Vector3(1, 0, 0), ISceneNode::TS_WORLD);
    expectNear(child->getGlobalPosition(), Vector3(4, 3, 0));
    expectNear(child->getPosition(), Vector3(1, 0, 0.25f));
}

TEST_F(GraphicsWorld, CameraAnglesAreDegrees) {
    auto expectOrientation = [](const Quaternion& q, const Quaternion& expected) {
        // q and -q are the same rotation.
        float sign = q.w * expected.w + q.x * expected.x + q.y * expected.y + q.z * expected.z < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.w * sign, expected.w, 1e-5f);
        EXPECT_NEAR(q.x * sign, expected.x, 1e-5f);
        EXPECT_NEAR(q.y * sign, expected.y, 1e-5f);
        EXPECT_NEAR(q.z * sign, expected.z, 1e-5f);
    };
    std::unique_ptr<ICamera> camera(world->createCamera());
    camera->setPosition(Vector3(0, 0, 10));
    expectNear(camera->getPosition(), Vector3(0, 0, 10));
    camera->translate(Vector3(0, 100, 700));
    expectNear(camera->getPosition(), Vector3(0, 100, 710));

    camera->pitch(-10);
    expectOrientation(camera->getOrientation(), aboutX(-10));
    camera->pitch(10);
    camera->rotate(Vector3(0, 1, 0), 90);
    expectOrientation(camera->getOrientation(), aboutY(90));
    // rotate turns about a world axis even when the camera is turned.
    camera->rotate(Vector3(1, 0, 0), 90);
    Quaternion x = aboutX(90), y = aboutY(90);
    Quaternion both(x.w * y.w - x.x * y.x - x.y * y.y - x.z * y.z, x.w * y.x + x.x * y.w + x.y * y.z - x.z * y.y,
                    x.w * y.y - x.x * y.z + x.y * y.w + x.z * y.x, x.w * y.z + x.x * y.y - x.y * y.x + x.z * y.w);
    expectOrientation(camera->getOrientation(), both);

    // Looking from (0, 0, 10) towards +x: a quarter turn to the right.
    camera->setOrientation(Quaternion());
    camera->setPosition(Vector3(0, 0, 10));
    camera->setFixedYawAxis(Vector3(0, 1, 0));
    camera->lookAt(Vector3(10, 0, 10));
    expectOrientation(camera->getOrientation(), aboutY(-90));
    camera->setNearClipDistance(1);
    camera->setFarClipDistance(100000);
}

TEST_F(GraphicsWorld, LookAtKeepsTheHorizonLevel) {
    // From above and to the side of the target: the camera faces it, and its
    // right-hand axis stays horizontal (no roll), as long as nobody chose
    // another yaw axis.
    std::unique_ptr<ICamera> camera(world->createCamera());
    const Vector3 eye(25, 20, 25), target(0, 1, 0);
    camera->setPosition(eye);
    camera->lookAt(target);
    const Quaternion q = camera->getOrientation();
    const Vector3 right = q * Vector3(1, 0, 0), ahead = q * Vector3(0, 0, -1), toTarget = (target - eye).normalisedCopy();
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);
    expectNear(ahead, toTarget);
    EXPECT_GT((q * Vector3(0, 1, 0)).y, 0.0f); // upright, not upside down
}

TEST_F(GraphicsWorld, ShadowTechniquesAreListedAndSwitched) {
    EXPECT_EQ(world->getShadowTechniques(),
              (std::vector<std::string>{"stencil_additive", "stencil_modulative", "texture_modulative"}));
    IWorld::ShadowSettings settings = {{"tex_size", "1024"},
                                       {"tex_count", "3"},
                                       {"far_distance", "1000"},
                                       {"directional_light_extrusion_distance", "1000"}};
    world->setShadowsEnabled(true);
    for (const std::string& name : world->getShadowTechniques()) {
        world->setShadowTechnique(name, settings);
        world->render(0.0f);
    }
    world->setShadowsEnabled(false);
    world->render(0.0f);
}

TEST_F(GraphicsWorld, AnimationsAndParticleSystemsWork) {
    std::unique_ptr<IEntity> ninja(world->createEntity("ninja.mesh"));
    std::unique_ptr<ISceneNode> node(world->createSceneNode("ninja"));
    node->attachEntity(ninja.get());
    IAnimationController* animation = ninja->getAnimationController();
    ASSERT_NE(animation, nullptr);
    animation->enableAnimation("HighJump", true);
    for (int i = 0; i < 5; ++i) {
        animation->advanceAnimation("HighJump", 0.5f); // loops past its end
        world->render(0.5f);
    }
    animation->enableAnimation("HighJump", false);

    struct Expected {
        const char* name;
        float rate, minVelocity, maxVelocity;
    };
    for (const Expected& e : {Expected{"SkidSmoke", 40, 0.5f, 1.5f}, Expected{"thruster2", 120, 6, 10}}) {
        std::unique_ptr<IParticleSystem> particles(world->createParticleSystem(e.name));
        node->attachParticleSystem(particles.get());
        EXPECT_FLOAT_EQ(particles->getRate(0), e.rate) << e.name;
        EXPECT_FLOAT_EQ(particles->getMinVelocity(0), e.minVelocity) << e.name;
        EXPECT_FLOAT_EQ(particles->getMaxVelocity(0), e.maxVelocity) << e.name;
        particles->setRate(0, 7);
        particles->setMinVelocity(0, 2);
        particles->setMaxVelocity(0, 3);
        EXPECT_FLOAT_EQ(particles->getRate(0), 7);
        EXPECT_FLOAT_EQ(particles->getMinVelocity(0), 2);
        EXPECT_FLOAT_EQ(particles->getMaxVelocity(0), 3);
        world->render(0.1f);
    }
    world->setSkyBox("Examples/SpaceSkyBox");
    world->render(0.0f);
}

TEST_F(GraphicsWorld, MistakesThrowClearErrors) {
    std::unique_ptr<IEntity> cube(world->createEntity("cube.mesh"));
    std::unique_ptr<IEntity> ninja(world->createEntity("ninja.mesh"));
    std::unique_ptr<ILight> light(world->createLight());
    std::unique_ptr<ISceneNode> node(world->createSceneNode("taken"));
    std::unique_ptr<IParticleSystem> smoke(world->createParticleSystem("SkidSmoke"));
    std::unique_ptr<ICamera> camera(world->createCamera());
    std::unique_ptr<IViewport> first(world->createViewport(camera.get()));
    std::unique_ptr<IViewport> second(world->createViewport(camera.get()));
    SharedPtr<IWorld> other = system->createWorld();
    std::unique_ptr<IEntity> foreignEntity(other->createEntity("cube.mesh"));
    std::unique_ptr<ICamera> foreignCamera(other->createCamera());
    std::vector<std::unique_ptr<ISceneNode>> made;

    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    const Case cases[] = {
        {"unknown mesh", [&] { world->createEntity("nosuch.mesh"); }, "graphics: unknown mesh \"nosuch.mesh\""},
        {"unknown material", [&] { cube->setMaterial("No/Such"); }, "graphics: unknown material \"No/Such\""},
        {"unknown template", [&] { world->createParticleSystem("Fog"); },
         "graphics: unknown particle system template \"Fog\""},
        {"unknown sky box", [&] { world->setSkyBox("Sky"); }, "graphics: unknown sky box material \"Sky\""},
        {"unknown animation", [&] { ninja->getAnimationController()->enableAnimation("Walk", true); },
         "graphics: the mesh \"ninja.mesh\" has no animation \"Walk\""},
        {"mesh without animations", [&] { cube->getAnimationController()->advanceAnimation("HighJump", 1); },
         "graphics: the mesh \"cube.mesh\" has no animation \"HighJump\""},
        {"light type", [&] { light->setType(3); }, "graphics: light type 3 is not"},
        {"zero direction", [&] { light->setDirection(Vector3(0, 0, 0)); }, "graphics: a light's direction cannot"},
        {"space", [&] { node->translate(Vector3(1, 0, 0), 3); }, "graphics: translate needs space"},
        {"emitter", [&] { smoke->getRate(1); }, "graphics: the particle system has 1 emitter(s), no emitter 1"},
        {"node name taken", [&] { made.emplace_back(world->createSceneNode("taken")); },
         "graphics: cannot create the scene node \"taken\""},
        {"z order taken", [&] { first->setZOrder(second->getZOrder()); }, "graphics: another viewport"},
        {"foreign entity", [&] { node->attachEntity(foreignEntity.get()); },
         "graphics: only entities of the node's own world"},
        {"foreign camera", [&] { world->createViewport(foreignCamera.get()); },
         "graphics: a viewport needs a camera of its own world"},
        {"unknown technique", [&] { world->setShadowTechnique("soft", {}); },
         "graphics: unknown shadow technique \"soft\""},
        {"unknown setting", [&] { world->setShadowTechnique("stencil_additive", {{"blur", "1"}}); },
         "graphics: unknown shadow setting \"blur\""},
        {"size not a number", [&] { world->setShadowTechnique("stencil_additive", {{"tex_size", "big"}}); },
         "graphics: shadow setting \"tex_size\" needs a positive whole number, not \"big\""},
        {"negative count", [&] { world->setShadowTechnique("stencil_additive", {{"tex_count", "-1"}}); },
         "graphics: shadow setting \"tex_count\" needs a positive whole number"},
        {"zero size", [&] { world->setShadowTechnique("stencil_additive", {{"tex_size", "0"}}); },
         "graphics: shadow setting \"tex_size\" needs a positive whole number"},
        {"trailing text", [&] { world->setShadowTechnique("stencil_additive", {{"far_distance", "10m"}}); },
         "graphics: shadow setting \"far_distance\" needs a distance"},
        {"negative distance",
         [&] { world->setShadowTechnique("stencil_additive", {{"directional_light_extrusion_distance", "-5"}}); },
         "graphics: shadow setting \"directional_light_extrusion_distance\" needs a distance"},
    };
    for (const Case& c : cases) {
        std::string message = messageOf(c.call);
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
    }
    EXPECT_TRUE(made.empty());
    // A bad setting changed nothing; the world still renders.
    world->render(0.0f);
}

// ------------------------------------------------------------- lifecycle

TEST_F(GraphicsWorld, ObjectsDeletedBeforeTheirWorldLeaveTheSceneCleanly) {
    std::unique_ptr<ICamera> camera(world->createCamera());
    std::unique_ptr<IViewport> viewport(world->createViewport(camera.get()));
    std::unique_ptr<ISceneNode> node(world->createSceneNode("node"));
    std::unique_ptr<ISceneNode> child(node->createChildNode("child"));
    std::unique_ptr<IEntity> entity(world->createEntity("ninja.mesh"));
    std::unique_ptr<ILight> light(world->createLight());
    std::unique_ptr<IParticleSystem> smoke(world->createParticleSystem("SkidSmoke"));
    node->attachEntity(entity.get());
    node->attachLight(light.get());
    child->attachParticleSystem(smoke.get());
    world->render(0.1f);

    // The node goes first: what hung on it stays usable and can be shown
    // elsewhere; the child is left alone.
    node.reset();
    world->render(0.1f);
    entity->setMaterial("Examples/Rockwall");
    light->setDiffuseColor(Color(1, 0, 0, 1));
    child->setPosition(Vector3(1, 2, 3));
    expectNear(child->getPosition(), Vector3(1, 2, 3));
    std::unique_ptr<ISceneNode> other(world->createSceneNode("other"));
    other->attachEntity(entity.get());
    other->attachLight(light.get());
    world->render(0.1f);

    // The camera goes while a viewport shows it: the viewport shows nothing.
    camera.reset();
    world->render(0.1f);
    EXPECT_NE(messageOf([&] { viewport->setDimensions(0, 0, 1, 1); }).find("after its camera was deleted"),
              std::string::npos);
    entity.reset();
    light.reset();
    smoke.reset();
    viewport.reset();
    world->render(0.1f);
}

TEST_F(GraphicsWorld, ObjectsThatOutliveTheirWorldAreDetached) {
    std::unique_ptr<ICamera> camera(world->createCamera());
    std::unique_ptr<IViewport> viewport(world->createViewport(camera.get()));
    std::unique_ptr<ISceneNode> node(world->createSceneNode("node"));
    std::unique_ptr<ISceneNode> child(node->createChildNode(""));
    std::unique_ptr<IEntity> entity(world->createEntity("cube.mesh"));
    std::unique_ptr<ILight> light(world->createLight());
    std::unique_ptr<IParticleSystem> smoke(world->createParticleSystem("thruster2"));
    node->attachEntity(entity.get());
    child->attachLight(light.get());
    node->attachParticleSystem(smoke.get());
    // Made and never deleted by anyone: freed with the world's scene.
    world->createSceneNode("forgotten")->attachEntity(world->createEntity("column.mesh"));
    world->createLight();
    world->render(0.1f);

    world.reset();
    const std::string gone = "used after its world was destroyed";
    EXPECT_NE(messageOf([&] { node->setPosition(Vector3(1, 1, 1)); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { child->createChildNode("x"); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { entity->setCastsShadows(true); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { light->setType(0); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { smoke->getRate(0); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { camera->getPosition(); }).find(gone), std::string::npos);
    EXPECT_NE(messageOf([&] { viewport->setZOrder(3); }).find(gone), std::string::npos);
    // Deleting them now is clean (checked by the address sanitizer), in an
    // order different from the world's.
    node.reset();
    camera.reset();
    child.reset();
    viewport.reset();
    entity.reset();
    light.reset();
    smoke.reset();

    // The window serves a new world.
    world = system->createWorld();
    std::unique_ptr<ICamera> again(world->createCamera());
    std::unique_ptr<IViewport> view(world->createViewport(again.get()));
    world->render(0.0f);
}

// -------------------------------------------------------------- shutdown

TEST(GraphicsShutdown, FiresOnceAfterRuzoQuitAfter) {
    ScopedEnv quit("RUZO_QUIT_AFTER", "0.25");
    auto start = std::chrono::steady_clock::now();
    SharedPtr<IGraphicsSystem> system = makeSystem();
    int fired = 0;
    double firedAfter = 0;
    system->subscribeToShutdownSignal([&] {
        ++fired;
        firedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    SharedPtr<IWorld> world = system->createWorld();
    // Frames are held to 60 a second, so 120 frames take at least 2 s.
    for (int i = 0; i < 120 && fired == 0; ++i) {
        world->render(1.0f / 60.0f);
    }
    ASSERT_EQ(fired, 1);
    EXPECT_GE(firedAfter, 0.25);
    for (int i = 0; i < 5; ++i) {
        world->render(1.0f / 60.0f);
    }
    EXPECT_EQ(fired, 1);
}

TEST(GraphicsShutdown, ABadRuzoQuitAfterIsRefused) {
    for (const char* value : {"soon", "-1", "2s", "nan"}) {
        ScopedEnv quit("RUZO_QUIT_AFTER", value);
        EXPECT_EQ(messageOf([] { makeSystem(); }),
                  std::string("graphics: RUZO_QUIT_AFTER must be a number of seconds, not \"") + value + "\"");
    }
}

TEST(GraphicsShutdown, TheScreenshotIsSavedWhenTheSignalFires) {
    // A program that never ends by itself (killed once it has shut down)
    // still leaves its screenshot.
    std::string path = screenshotPath("at_shutdown");
    std::remove(path.c_str());
    ScopedEnv quit("RUZO_QUIT_AFTER", "0");
    ScopedEnv shot("RUZO_SCREENSHOT", path);
    SharedPtr<IGraphicsSystem> system = makeSystem();
    SharedPtr<IWorld> world = system->createWorld();
    std::unique_ptr<ICamera> camera(world->createCamera());
    std::unique_ptr<IViewport> viewport(world->createViewport(camera.get()));
    bool fired = false;
    system->subscribeToShutdownSignal([&] { fired = true; });
    world->render(0.0f); // the signal comes after the frame
    EXPECT_TRUE(fired);
    Picture picture = readPng(path);
    EXPECT_EQ(picture.width, kWidth);
    EXPECT_LT(picture.distanceFromBackground(kWidth / 2, kHeight / 2), 6);
}

TEST(GraphicsShutdown, FiresWhenTheWindowIsClosed) {
    SharedPtr<IGraphicsSystem> system = makeSystem();
    SharedPtr<IWorld> world = system->createWorld();
    int fired = 0;
    system->subscribeToShutdownSignal([&] { ++fired; });
    world->render(0.0f);
    EXPECT_EQ(fired, 0);

    // What a window manager sends when the user closes the window.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ::Window window = getCurrentRenderWindow().nativeWindow;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);

    for (int i = 0; i < 60 && fired == 0; ++i) {
        world->render(0.0f);
    }
    EXPECT_EQ(fired, 1);
}
