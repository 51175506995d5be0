// The graphics system of the test plug-ins: no window; it notes "subscribe
// to graphics shutdown" and, while it lives, graphicsShutdown() fires its
// shutdown signal. What its worlds are is the plug-in's (createWorld).
#pragma once

#include "TestPlugin.h"
#include "engine/graphics/IGraphicsSystem.h"

#include <string>

namespace ruzo {
namespace test {
namespace exapp {

class TestGraphicsSystem : public NotedSystem<graphics::IGraphicsSystem> {
public:
    explicit TestGraphicsSystem(const std::string& system) : NotedSystem(system) {
        graphicsShutdown() = [this]() { mShutdown(); };
    }
    ~TestGraphicsSystem() override { graphicsShutdown() = nullptr; }

    boost::signals2::connection subscribeToShutdownSignal(const ShutdownSignal::slot_type& slot) override {
        note("subscribe to graphics shutdown");
        return mShutdown.connect(slot);
    }

private:
    ShutdownSignal mShutdown;
};

} // namespace exapp
} // namespace test
} // namespace ruzo
