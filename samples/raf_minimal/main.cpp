// raf_minimal: the application framework without a main state. The raf
// module loads "scriptingLua" and creates the scripting system "lua"; the
// application's onRun prints "Hello from script!" from Lua and returns. No
// window, no keys. Exit code 1 when the run failed (reported on standard
// error).
#include "samples/raf_minimal/RafMinimal.h"

int main() {
    raf_minimal::TheApp app;
    return ruzo::raf::runApplication(app) ? 0 : 1;
}
