// Dynamic libraries and plug-ins.
//
// ruzo::base::Library owns one loaded dynamic library: constructing it
// loads, destroying it releases one reference. A bare name X stands for
// libX.so next to the program, next to libbase.so, or on the search path
// (see ruzo::native::library_Load). Most plug-in libraries only need to be
// loaded: they register their creators while loading.
//
// Releasing a library never unmaps it: every library stays mapped until the
// process ends, so that creators it registered and objects it made, which
// may outlive their Library object, never point into unloaded code.
//
// A plug-in that must be started explicitly exports the unmangled function
// "dynlibStartPlugin" (RUZO_PLUGIN_START below), which returns a new
// ruzo::base::Plugin owned by the caller, or null when it cannot be made.
// The caller keeps the Library alive while the plug-in exists:
//
//   Library* lib = new Library("ceguiOgreRendererAdapter");
//   auto start = reinterpret_cast<ruzo::base::StartPluginFunction>(
//       lib->getSymbol(ruzo::base::kStartPluginSymbol));
//   Plugin* plugin = start();           // may be null
//   if (plugin && plugin->initialise()) { ...; plugin->shutdown(); }
//   delete plugin;
#pragma once

#include "base/Export.h"

#include <string>

namespace ruzo {
namespace base {

class RUZO_BASE_API Library {
public:
    /// Loads the library; throws ruzo::Exception "Couldn't load library
    /// <name>." when it cannot, and then no object exists.
    explicit Library(const std::string& name);
    /// Not copyable: each object releases its own reference exactly once.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    virtual ~Library();

    /// The library's own export of that name. Throws ruzo::Exception
    /// `Couldn't get address for function "<name>"` when there is none; the
    /// library stays loaded. The caller casts to the type it expects.
    void* getSymbol(const std::string& name) const;

private:
    static const char* ruzo_private_currentClass();

    void* mHandle;
};

/// The interface a plug-in library's start function hands out.
class RUZO_BASE_API Plugin {
public:
    Plugin() {}
    Plugin(const Plugin&) {}
    Plugin& operator=(const Plugin&) { return *this; }
    virtual ~Plugin();

    /// The plug-in's version text (the loaders log it).
    virtual std::string getVersion() = 0;
    /// Prepares the plug-in; false when it cannot be used.
    virtual bool initialise() = 0;
    /// Called once before the plug-in is deleted.
    virtual void shutdown() = 0;
};

/// The type of a plug-in library's start function.
typedef Plugin* (*StartPluginFunction)();

/// The name under which a plug-in library exports its start function.
constexpr const char* kStartPluginSymbol = "dynlibStartPlugin";

} // namespace base
} // namespace ruzo

/// Defines a plug-in library's start function:
///   RUZO_PLUGIN_START { return new MyPlugin; }
#define RUZO_PLUGIN_START \
    extern "C" __attribute__((visibility("default"))) ::ruzo::base::Plugin* dynlibStartPlugin()
