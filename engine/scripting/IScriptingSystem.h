// The scripting system: makes virtual machines and scripts. Systems are made
// through the registry of creators that the scripting plug-ins fill when they
// are loaded ("scriptingLua" registers the id "lua"):
//
//   ruzo::base::Library lib("scriptingLua");
//   auto system = ruzo::templates::create<IScriptingSystem>("lua");
//   std::unique_ptr<IVM> vm(system->createVM());
//   vm->execute("print('hi')");
#pragma once

#include "base/SharedPtr.h"
#include "base/templates/Registry.h"
#include "engine/scripting/Export.h"
#include "engine/scripting/IVM.h"

#include <string>

namespace ruzo {
namespace scripting {

class RUZO_SCRIPTING_API IScriptingSystem {
public:
    virtual ~IScriptingSystem();
    /// A new machine, owned by the caller; null when none can be made.
    virtual IVM* createVM() = 0;
    /// A script read from the file (relative to the working directory) when
    /// it is executed; owned by the caller.
    virtual IScript* createScriptFromFile(const std::string& fileName) = 0;

    struct RegistryConfig {
        typedef std::string Id;
        class RUZO_SCRIPTING_API ICreator {
        public:
            virtual ~ICreator();
            virtual ruzo::SharedPtr<IScriptingSystem> create() = 0;
        };
    };
    /// The one registry of scripting-system creators in the process.
    static ruzo::templates::Registry<RegistryConfig>& getRegistry();
};

} // namespace scripting
} // namespace ruzo
