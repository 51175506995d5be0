/*
 * Brings a plug-in up in a fixed order, library, start function, initialise(), and gives the
 * caller both the library and the plug-in.
 */
#include "engine/gui/PluginStart.h"

#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"

namespace ruzo {
namespace gui {

base::Plugin* loadPlugin(const std::string& name, std::unique_ptr<base::Library>& library) {
    std::unique_ptr<base::Library> pDynLib(new base::Library(name));
    RUZO_ASSERT(pDynLib).debug("Out of memory");
    base::log_information("Loading plugin " + name, "ruzo", RUZO_LOG_LOCATION);

    auto pfnStartPlugin = reinterpret_cast<base::StartPluginFunction>(pDynLib->getSymbol(base::kStartPluginSymbol));
    RUZO_ASSERT(pfnStartPlugin).debug("Cannot find export in dynamic library");
    // Handed over before any plug-in code runs, so the caller holds the library on the null
    // returns below too. A library that the pointer held before is destroyed here.
    library = std::move(pDynLib);
    if (!pfnStartPlugin) {
        return nullptr;
    }

    base::Plugin* pPlugin = pfnStartPlugin();
    RUZO_ASSERT(pPlugin).debug("Plugin startup function failed");
    if (!pPlugin) {
        return nullptr;
    }
    bool bRet = pPlugin->initialise();
    RUZO_ASSERT(bRet).debug("Plugin initialization failed");
    if (!bRet) {
        delete pPlugin;
        return nullptr;
    }
    return pPlugin;
}

} // namespace gui
} // namespace ruzo
