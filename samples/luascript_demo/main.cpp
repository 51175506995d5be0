// luascript_demo: the scripting system and its script bindings at work.
//
// The example application loads the plug-ins "scriptingLua" and
// "scriptingBindingsLua" and creates the scripting system and the bindings.
// run() makes one virtual machine, binds the engine's classes into it, runs
// a line of Lua and then the script ../../media/samples/scriptingLua/test.lua
// in it. The program then waits for Enter. No keys, no scene; a plug-in that
// cannot be loaded is reported as a ruzo::Exception and the program ends
// without waiting.
#include "base/Exception.h"
#include "base/SmartAssert.h"
#include "samples/common/ExampleApplication.h"

#include <iostream>
#include <memory>

namespace {

class TheApp : public ruzo::exapp::ExampleApplication {
public:
    TheApp() : ExampleApplication(false, false, true, false, true, false) {}

    void run() override {
        // The machine and the script are freed however run() is left.
        std::unique_ptr<ruzo::scripting::IVM> pVM(getScriptingSystem().createVM());
        RUZO_ASSERT(pVM);
        if (!pVM) {
            return;
        }
        getScriptingBindings().bind(pVM.get());
        pVM->execute("print('hello from lua scripting ;)');");
        std::unique_ptr<ruzo::scripting::IScript> script(
            getScriptingSystem().createScriptFromFile("../../media/samples/scriptingLua/test.lua"));
        if (script) {
            pVM->execute(*script);
        }
        script.reset();
        pVM.reset();
    }
};

} // namespace

int main() {
    try {
        TheApp app;
        app.initialise();
        app.run();
        std::cout << std::endl << "Waiting for you...";
        std::cin.get();
    } catch (ruzo::Exception& e) {
        std::cout << "RUZO EXCEPTION: " << e.getSource() << std::endl;
        std::cout << "File: " << e.getFile() << " @ " << e.getLine() << std::endl;
        std::cout << "Reason: " << e.getMessage() << std::endl;
        std::cout << std::endl;
    }
    return 0;
}
