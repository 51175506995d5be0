// The demo's vehicles and the action map: what a vehicle registers when it
// gets the keys goes again when it lets go of them or is destroyed, however
// often the keys change hands.
#include "samples/vehicle_demo/Vehicles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using vehicle_demo::Car;
using vehicle_demo::GoVehicleBase;
using vehicle_demo::Jet;

// A condition that holds at every map update.
struct Always : ruzo::input::ActionCondition {
    bool holds() override { return true; }
};

TEST(DemoVehicles, KeysComeAndGoWithTheVehicle) {
    struct Case {
        const char* name;
        std::function<GoVehicleBase*()> make;
        std::size_t conditions; // what connectInput registers
    };
    const Case cases[] = {
        {"car", [] { return new Car(); }, 4},
        // The jet's eight bindings come from the key-binding file.
        {"jet", [] { return new Jet(); }, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ruzo::input::ActionMap map;
        std::unique_ptr<GoVehicleBase> vehicle(c.make());
        for (int toggle = 0; toggle < 3; ++toggle) {
            vehicle->connectInput(map, nullptr);
            EXPECT_EQ(map.getConditionCount(), c.conditions);
            vehicle->disconnectInput();
            EXPECT_EQ(map.getConditionCount(), 0u);
        }
        // Destroyed while it has the keys: the map keeps nothing of it, and
        // firing its actions afterwards calls no slot of the dead vehicle
        // (the sanitizer build would find such a call).
        vehicle->connectInput(map, nullptr);
        vehicle.reset();
        EXPECT_EQ(map.getConditionCount(), 0u);
        int heard = 0;
        map.subscribeToActionIdV(ruzo::input::ACTIONID_LEFT, [&heard] { ++heard; });
        map.reg(ruzo::input::ACTIONID_LEFT, new Always());
        map.update();
        EXPECT_EQ(heard, 1);
    }
}

} // namespace
