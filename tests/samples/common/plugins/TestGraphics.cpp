// Test plug-in "graphicsOgre": a graphics system without a window whose
// shutdown signal the test fires through graphicsShutdown().
#include "TestGraphicsSystem.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public TestGraphicsSystem {
public:
    using TestGraphicsSystem::TestGraphicsSystem;
    SharedPtr<graphics::IWorld> createWorld() override { return SharedPtr<graphics::IWorld>(); }
};

class Creator : public graphics::IGraphicsSystem::ICreator {
public:
    std::string getName() const override { return "test"; }
    SharedPtr<graphics::IGraphicsSystem> create() override {
        return createNoted<graphics::IGraphicsSystem, System>("graphics");
    }
};

LoadNote gLoaded("graphics");
templates::CreatorRegistration<graphics::IGraphicsSystem> gRegistration("test", std::make_shared<Creator>());

} // namespace
} // namespace exapp
} // namespace test
} // namespace ruzo
