// Test plug-in "graphicsOgre": a graphics system without a window whose
// shutdown signal the test fires through graphicsShutdown().
#include "TestPlugin.h"
#include "engine/graphics/IGraphicsSystem.h"

namespace ruzo {
namespace test {
namespace exapp {
namespace {

class System : public NotedSystem<graphics::IGraphicsSystem> {
public:
    explicit System(const std::string& system) : NotedSystem(system) {
        graphicsShutdown() = [this]() { mShutdown(); };
    }
    ~System() override { graphicsShutdown() = nullptr; }

    SharedPtr<graphics::IWorld> createWorld() override { return SharedPtr<graphics::IWorld>(); }
    boost::signals2::connection subscribeToShutdownSignal(const ShutdownSignal::slot_type& slot) override {
        note("subscribe to graphics shutdown");
        return mShutdown.connect(slot);
    }

private:
    ShutdownSignal mShutdown;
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
