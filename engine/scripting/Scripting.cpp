// The scripting module's interface library: the registries every program and
// plug-in share, and the key functions of the interfaces (so that their type
// information exists once, here).
#include "engine/scripting/IBinder.h"
#include "engine/scripting/IScriptingSystem.h"
#include "engine/scripting/lua/LuaVM.h"

namespace ruzo {
namespace scripting {

IScript::~IScript() = default;
IVM::~IVM() = default;
LuaVM::~LuaVM() = default;
IBinder::~IBinder() = default;
IBinder::RegistryConfig::ICreator::~ICreator() = default;
IScriptingSystem::~IScriptingSystem() = default;
IScriptingSystem::RegistryConfig::ICreator::~ICreator() = default;

ruzo::templates::Registry<IScriptingSystem::RegistryConfig>& IScriptingSystem::getRegistry() {
    static ruzo::templates::Registry<RegistryConfig> registry;
    return registry;
}

ruzo::templates::Registry<IBinder::RegistryConfig>& IBinder::getRegistry() {
    static ruzo::templates::Registry<RegistryConfig> registry;
    return registry;
}

} // namespace scripting
} // namespace ruzo
