// raf_demo's application: the framework sets up the graphics world with its
// default camera and viewport; the main state adds one mesh and one light.
#pragma once

#include "base/Log.h"
#include "base/ToString.h"
#include "base/math/Vector3.h"
#include "engine/graphics/ICamera.h"
#include "engine/graphics/IEntity.h"
#include "engine/graphics/ILight.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/graphics/IWorld.h"
#include "engine/raf/RtMainState.h"
#include "raf/ExampleApplication.h"

namespace raf_demo {

// Supplies the names the framework starts from: the plug-in libraries first, then one system of
// each kind used here. Each override builds its list anew and returns it by value. TheApp passes
// this class to ExampleApplication as the template argument and supplies TheMainState, which finds
// the world and the camera already made when it fills the scene.
class TheConfiguration : public ruzo::raf::ApplicationConfiguration {
public:
    ruzo::Vector<std::string> getLibraries() override {
        ruzo::Vector<std::string> libraries = ruzo::MakeStringVector() << "scriptingLua" << "graphicsOgre"
                                                                       << "inputOgre";
        return libraries;
    }
    ruzo::Vector<std::string> getGraphicsSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "ogre3d";
        return systems;
    }
    ruzo::Vector<std::string> getScriptingSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "lua";
        return systems;
    }
    ruzo::Vector<std::string> getInputSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "ogre";
        return systems;
    }
};

class TheMainState : public ruzo::raf::RtMainState {
public:
    explicit TheMainState(ruzo::raf::Application& app) : RtMainState(app) { enableInstantQuitByKey(1); }

    // The scene objects stay in the world until it goes; nothing keeps them.
    void onCreateScene() override {
        ruzo::base::log_information("Creating scene", "ruzo", RUZO_LOG_LOCATION);
        ruzo::graphics::ISceneNode* root = getGraphicalWorld()->createSceneNode("root");
        // The node is given no position of its own; the camera is placed to suit it instead.
        root->attachEntity(getGraphicalWorld()->createEntity("ninja.mesh"));

        ruzo::graphics::ILight* light = getGraphicalWorld()->createLight();
        light->setType(1);
        // The direction points down and towards +z. The camera stands at z = -400 and looks
        // towards +z as well, so the light falls on the side that is in view.
        light->setDirection(ruzo::math::Vector3(0, -1, 1));
        getGraphicalWorld()->createSceneNode("lightnode0")->attachLight(light);

        ruzo::graphics::ICamera* camera = getDefaultCamera();
        // Set before lookAt, so that the turn made there already keeps to the upright yaw axis.
        camera->setFixedYawAxis(ruzo::math::Vector3::kUnitY);
        // The cast selects Movable's setPosition. The position has to come before lookAt, which
        // aims from where the camera stands: from (100, 20, -400) to (0, 100, 0) the view runs
        // along (-100, 80, 400).
        static_cast<ruzo::Movable*>(camera)->setPosition(ruzo::math::Vector3(100, 20, -400));
        camera->lookAt(ruzo::math::Vector3(0, 100, 0));
    }

    // Empty because nothing in this scene changes from frame to frame.
    void onFrame(float) override {}
};

class TheApp : public ruzo::raf::ExampleApplication<TheConfiguration> {
public:
    ruzo::raf::ApplicationState* createMainState() override { return new TheMainState(*this); }
};

} // namespace raf_demo
