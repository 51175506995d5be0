// vehicle_demo: a car and a jet over a ground plane. The raf module loads
// "graphicsOgre", "inputOgre" and "physicsOde" and creates the systems
// "ogre3d", "ode" and "ogre"; the vehicles come from the templates
// media/vehicles/carvix.xml and jet.xml. Keys: the arrows drive the car
// (Down brakes); the jet's keys are in media/vehicles/demo.actionmap.txt
// (W up, S down, arrows forward, back and turn, A and D sideways); T gives
// the keyboard to the other vehicle; Escape quits. The jet prints its six
// thrusters' emission rate and throttle every frame. Exit code 1 when the
// run failed.
#include "samples/vehicle_demo/VehicleDemo.h"

int main() {
    vehicle_demo::TheApp app;
    return ruzo::raf::runApplication(app) ? 0 : 1;
}
