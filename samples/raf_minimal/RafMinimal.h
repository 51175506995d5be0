// raf_minimal's application: no main state; onRun runs one line of Lua in a
// machine of the scripting system "lua".
#pragma once

#include "base/SmartAssert.h"
#include "engine/scripting/IScriptingSystem.h"
#include "raf/ExampleApplication.h"

#include <iostream>

namespace raf_minimal {

// Names just the scripting library and its system, as TheApp needs nothing else: it overrides
// onRun to do its work there directly instead of supplying a main state.
class TheConfiguration : public ruzo::raf::ApplicationConfiguration {
public:
    ruzo::Vector<std::string> getLibraries() override {
        ruzo::Vector<std::string> libraries = ruzo::MakeStringVector() << "scriptingLua";
        return libraries;
    }
    ruzo::Vector<std::string> getScriptingSystems() override {
        ruzo::Vector<std::string> systems = ruzo::MakeStringVector() << "lua";
        return systems;
    }
};

class TheApp : public ruzo::raf::ExampleApplication<TheConfiguration> {
public:
    bool onRun() override {
        // The name has to match the one returned by getScriptingSystems above.
        ruzo::scripting::IScriptingSystem* scripting = getScriptingSystem("lua");
        if (!scripting) {
            std::cerr << "raf_minimal: there is no scripting system \"lua\"" << std::endl;
            return false;
        }
        ruzo::scripting::IVM* pVM = scripting->createVM();
        RUZO_ASSERT(pVM).debug("We need a valid VM!");
        // Tested again after the assertion, so that a null machine is not used where the assertion
        // lets execution go on.
        if (!pVM) {
            return false;
        }
        pVM->execute("print('Hello from script!')");
        // The machine made by createVM is deleted here, before onRun returns and while the
        // scripting system is still in use by the application.
        delete pVM;
        return true;
    }
};

} // namespace raf_minimal
