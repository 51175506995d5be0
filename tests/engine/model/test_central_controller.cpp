// The central controller base: its two signals, their order, and what its
// destruction does to the slots.
#include "engine/model/CentralControllerBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ruzo::model::CentralControllerBase;

TEST(CentralControllerTest, UpdateSignalCallsSubscribersInOrder) {
    CentralControllerBase controller;
    // Firing with no slot connected has to be harmless, and the vector is created after this call,
    // so nothing has been recorded yet.
    controller.fireUpdateSignal(0, 0.5f); // no subscriber: nothing happens
    std::vector<std::string> calls;
    controller.subscribeToUpdateSignal([&calls](unsigned int value, float dt) {
        calls.push_back("first " + std::to_string(value) + " " + std::to_string(dt));
    });
    controller.subscribeToUpdateSignal([&calls](unsigned int value, float dt) {
        calls.push_back("second " + std::to_string(value) + " " + std::to_string(dt));
    });
    controller.fireUpdateSignal(7, 0.25f);
    // Slots run in the order they subscribed, so "first" precedes "second". std::to_string prints
    // a float with six decimals, and 0.25 is exact in binary, which gives 0.250000.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 7 0.250000", "second 7 0.250000"}));
}

TEST(CentralControllerTest, StepAndUpdateSignalsAreSeparate) {
    CentralControllerBase controller;
    std::vector<float> steps;
    int updates = 0;
    controller.subscribeToStepSignal([&steps](float dt) { steps.push_back(dt); });
    controller.subscribeToUpdateSignal([&updates](unsigned int, float) { ++updates; });
    controller.fireStepSignal(0.1f);
    controller.fireStepSignal(0.2f);
    EXPECT_EQ(steps, (std::vector<float>{0.1f, 0.2f}));
    EXPECT_EQ(updates, 0);
    // The earlier update slot stays connected, so the last fire raises updates from 0 to 1. Had
    // this second slot survived its disconnect, the count would be 2.
    boost::signals2::connection c = controller.subscribeToUpdateSignal([&updates](unsigned int, float) { ++updates; });
    c.disconnect();
    controller.fireUpdateSignal(0, 0.1f);
    EXPECT_EQ(updates, 1);
}

TEST(CentralControllerTest, DestructionDisconnectsTheSlots) {
    // Declared outside the block so that it outlives the controller. A connection does not keep
    // the signal alive, and reports false once the signal is destroyed.
    boost::signals2::connection connection;
    {
        auto controller = std::make_unique<CentralControllerBase>();
        connection = controller->subscribeToUpdateSignal([](unsigned int, float) {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
}

} // namespace
