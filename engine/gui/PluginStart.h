// Starting a plug-in library that exports dynlibStartPlugin, with the log
// lines and assertions the GUI programs share.
//
//   std::unique_ptr<ruzo::base::Library> lib;
//   ruzo::base::Plugin* p = ruzo::gui::loadPlugin("ceguiOgreRendererAdapter", lib);
//   ...; p->shutdown(); delete p; lib.reset();
#pragma once

#include "base/Library.h"
#include "engine/gui/Export.h"

#include <memory>
#include <string>

namespace ruzo {
namespace gui {

/// Loads the library `name` (throwing ruzo::Exception when it cannot be
/// loaded or has no start function), logs "Loading plugin <name>", starts
/// the plug-in and initialises it. The library is handed to `library`,
/// which must outlive the plug-in. Returns the initialised plug-in, owned by
/// the caller (shutdown(), then delete), or null after a failed debug-level
/// assertion ("pPlugin": the start function gave nothing; "bRet":
/// initialise() failed, the plug-in is then deleted).
RUZO_GUI_API base::Plugin* loadPlugin(const std::string& name, std::unique_ptr<base::Library>& library);

} // namespace gui
} // namespace ruzo
