// A scripting virtual machine and the scripts it runs. A machine is made by
// IScriptingSystem::createVM and owned (deleted) by whoever asked for it;
// a script by createScriptFromFile, likewise owned by the caller.
//
// Errors in script code (syntax, run time, a file that cannot be read) are
// reported on standard error with the interpreter's message; execute then
// returns false and the machine stays usable. Nothing is thrown.
#pragma once

#include "engine/scripting/Export.h"

#include <string>

namespace ruzo {
namespace scripting {

class RUZO_SCRIPTING_API IScript {
public:
    virtual ~IScript();
    /// The file the script is read from when it is executed.
    virtual const std::string& getFileName() const = 0;
};

class RUZO_SCRIPTING_API IVM {
public:
    virtual ~IVM();
    /// Runs a piece of script text; false when it failed (already reported).
    virtual bool execute(const std::string& text) = 0;
    /// Runs a script file; false when it failed (already reported).
    virtual bool execute(IScript& script) = 0;
};

} // namespace scripting
} // namespace ruzo
