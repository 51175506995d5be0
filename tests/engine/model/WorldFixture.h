// A graphics world (the real plug-in, drawing into the test's X display)
// and a physics world (the ODE plug-in) for model tests, and small files
// written where the tests run.
#pragma once

#include "base/Library.h"
#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/graphics/IGraphicsSystem.h"
#include "engine/graphics/IWorld.h"
#include "engine/model/CentralControllerBase.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace modeltest {

/// The systems live for the whole test binary, as in the programs, and go
/// when the tests are over.
struct Systems : ::testing::Environment {
    ruzo::SharedPtr<ruzo::graphics::IGraphicsSystem> graphics;
    ruzo::SharedPtr<ruzo::physics::IPhysicsSystem> physics;

    void TearDown() override {
        graphics.reset();
        physics.reset();
    }

    static Systems& get() {
        static Systems* systems = [] {
            static ruzo::base::Library graphicsLibrary("graphicsOgre");
            static ruzo::base::Library physicsLibrary("physicsOde");
            Systems* s = new Systems;
            s->graphics = ruzo::templates::create<ruzo::graphics::IGraphicsSystem>("ogre3d");
            s->physics = ruzo::templates::create<ruzo::physics::IPhysicsSystem>("ode");
            ::testing::AddGlobalTestEnvironment(s); // gtest deletes it
            return s;
        }();
        return *systems;
    }
};

/// Writes text to a file named name in the working folder; returns the name.
inline std::string writeFile(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        mGWorld = Systems::get().graphics->createWorld();
        mPWorld = Systems::get().physics->createWorld();
        ASSERT_TRUE(mGWorld);
        ASSERT_TRUE(mPWorld);
    }

    ruzo::SharedPtr<ruzo::graphics::IWorld> mGWorld;
    ruzo::SharedPtr<ruzo::physics::IWorld> mPWorld;
    ruzo::model::CentralControllerBase mController;
};

} // namespace modeltest
