// Test plug-in "graphicsOgre" for the raf module: creator "ogre3d", a system
// without a window whose worlds note what the module does with them
// ("graphics world", "camera at x y z looking at x y z", "viewport of the
// camera", "render", and their release). The shutdown signal is fired
// through graphicsShutdown(); emptySystems() holding "graphics:throw" makes
// the creator throw as a system without an X display does.
#include "base/Exception.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IViewport.h"
#include "engine/graphics/IWorld.h"
#include "samples/common/plugins/TestGraphicsSystem.h"

#include <sstream>

namespace ruzo {
namespace test {
namespace exapp {
namespace {

// Supplies a graphics system that draws nothing and writes what is asked of it to the journal the
// tests read. The registration at the end offers a Creator, which makes a System, whose worlds
// hand out cameras and viewports as raw pointers. Values go into the journal as text, so a test
// compares whole lines instead of querying objects. Calls that no test needs have empty bodies or
// return null.
std::string text(const math::Vector3& v) {
    std::ostringstream out;
    // The stream's default format drops trailing zeros, so (0, 50, 200) becomes "0 50 200";
    // std::to_string would give "50.000000" for the second part.
    out << v.x << " " << v.y << " " << v.z;
    return out.str();
}

class Camera : public graphics::ICamera {
public:
    ~Camera() override { note("release camera"); }
    // The cast cuts the fraction off to keep the line short: 1.0 gives "camera near 1", and so
    // would 1.9.
    void setNearClipDistance(float distance) override { note("camera near " + std::to_string(int(distance))); }
    void setFarClipDistance(float distance) override { note("camera far " + std::to_string(int(distance))); }
    void setFixedYawAxis(const math::Vector3& axis) override { note("camera yaw axis " + text(axis)); }
    void lookAt(const math::Vector3& target) override { note("camera looks at " + text(target)); }
    void setPosition(const math::Vector3& position) override {
        // Kept so that getPosition and getGlobalPosition answer the last position set; before that
        // both answer kZero.
        mPosition = position;
        note("camera at " + text(position));
    }
    void setOrientation(const math::Quaternion&) override {}
    math::Vector3 getPosition() override { return mPosition; }
    math::Quaternion getOrientation() override { return math::Quaternion::kIdentity; }
    math::Vector3 getGlobalPosition() override { return mPosition; }
    math::Quaternion getGlobalOrientation() override { return math::Quaternion::kIdentity; }

private:
    void doPitch(float) override {}
    void doRotate(const math::Vector3&, float) override {}
    math::Vector3 mPosition = math::Vector3::kZero;
};

class Viewport : public graphics::IViewport {
public:
    ~Viewport() override { note("release viewport"); }
    void setDimensions(float, float, float, float) override {}
    void setZOrder(int) override {}
    int getZOrder() const override { return 0; }
};

class World : public graphics::IWorld {
public:
    World() { note("graphics world"); }
    ~World() override { note("release graphics world"); }
    void setSkyBox(const std::string&) override {}
    graphics::ILight* createLight() override { return nullptr; }
    graphics::ICamera* createCamera() override {
        // The world keeps this pointer only to compare it and does not delete it, so releasing the
        // camera is up to the caller.
        mCamera = new Camera;
        note("camera");
        return mCamera;
    }
    graphics::ISceneNode* createSceneNode(const std::string&) override { return nullptr; }
    graphics::IParticleSystem* createParticleSystem(const std::string&) override { return nullptr; }
    graphics::IEntity* createEntity(const std::string&) override { return nullptr; }
    graphics::IViewport* createViewport(graphics::ICamera* camera) override {
        // Compares addresses with the camera created last, so a viewport made for an older camera
        // gives the other line.
        note(camera == mCamera ? "viewport of the camera" : "viewport of another camera");
        return new Viewport;
    }
    std::vector<std::string> getShadowTechniques() const override { return {}; }
    void setShadowTechnique(const std::string&, const ShadowSettings&) override {}
    void setShadowsEnabled(bool) override {}
    void setAmbientLight(const math::Color&) override {}
    // A negative time gives a different line, so a test that counts "render" does not count such a
    // call.
    void render(float seconds) override { note(seconds >= 0 ? "render" : "render backwards"); }

private:
    graphics::ICamera* mCamera = nullptr;
};

class System : public TestGraphicsSystem {
public:
    using TestGraphicsSystem::TestGraphicsSystem;
    SharedPtr<graphics::IWorld> createWorld() override { return std::make_shared<World>(); }
};

class Creator : public graphics::IGraphicsSystem::ICreator {
public:
    std::string getName() const override { return "ogre3d"; }
    SharedPtr<graphics::IGraphicsSystem> create() override {
        // Checked before createNoted is called, so no system object exists when the exception
        // leaves.
        if (emptySystems().count("graphics:throw") != 0) {
            RUZO_EXCEPT("graphics: cannot open the X display :99");
        }
        return createNoted<graphics::IGraphicsSystem, System>("graphics");
    }
};

LoadNote gLoaded("graphics");
// The id must equal the one a configuration asks for in getGraphicsSystems, here "ogre3d".
templates::CreatorRegistration<graphics::IGraphicsSystem> gRegistration("ogre3d", std::make_shared<Creator>());

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
