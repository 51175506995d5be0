// vehicle_demo's main state whose scene fails after the ground has been
// made: the framework reports the exception and never calls onDestroyScene,
// so the state itself must let go of the ground model (the leak checker
// of the sanitizer build finds it otherwise).
#include "base/Exception.h"
#include "samples/vehicle_demo/VehicleDemo.h"

namespace {

class ThrowingState : public vehicle_demo::TheMainState {
public:
    explicit ThrowingState(ruzo::raf::Application& app) : TheMainState(app) {}
    void onCreateScene() override {
        TheMainState::onCreateScene();
        RUZO_EXCEPT("the scene fails after the ground and the vehicles");
    }
};

class ThrowingApp : public ruzo::raf::ExampleApplication<vehicle_demo::TheConfiguration> {
public:
    ruzo::raf::ApplicationState* createMainState() override { return new ThrowingState(*this); }
};

} // namespace

int main() {
    ThrowingApp app;
    return ruzo::raf::runApplication(app) ? 0 : 1;
}
