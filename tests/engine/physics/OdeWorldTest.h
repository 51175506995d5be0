// Test fixture: the ODE plug-in loaded once by name, as the programs load
// it, and a fresh physics system and world for every test.
#pragma once

#include "base/Library.h"
#include "base/templates/Registry.h"
#include "engine/physics/IPhysicsSystem.h"
#include "engine/physics/IWorld.h"

#include <gtest/gtest.h>

#include <memory>

namespace ruzo {
namespace test {

class OdeWorldTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // One library for the whole process: every suite deriving from the
        // fixture shares it, and it stays loaded.
        static SharedPtr<base::Library> library = std::make_shared<base::Library>("physicsOde");
        (void)library;
    }

    void SetUp() override {
        mSystem = templates::create<physics::IPhysicsSystem>("ode");
        ASSERT_TRUE(mSystem);
        mWorld = mSystem->createWorld();
        ASSERT_TRUE(mWorld);
    }

    SharedPtr<physics::IPhysicsSystem> mSystem;
    SharedPtr<physics::IWorld> mWorld;
};

} // namespace test
} // namespace ruzo
