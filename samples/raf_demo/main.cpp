// raf_demo: the application framework at its simplest with a scene. The raf
// module loads "scriptingLua", "graphicsOgre" and "inputOgre", creates the
// systems "ogre3d", "lua" and "ogre", and runs the main state, which shows
// ninja.mesh under a directional light from the default camera. Escape (or
// closing the window) quits. Exit code 1 when the run failed (reported on
// standard error).
#include "samples/raf_demo/RafDemo.h"

int main() {
    raf_demo::TheApp app;
    return ruzo::raf::runApplication(app) ? 0 : 1;
}
