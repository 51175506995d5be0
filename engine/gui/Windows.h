// Finding the windows of a loaded layout.
//
// CEGUI 0.8 names windows by their path below the root window of a GUI
// context. findWindow takes either a path from the root, "/Root/Child/...",
// whose first part is the name of the root window itself, or a bare window
// name, found anywhere below the root (depth first). Both throw
// CEGUI::UnknownObjectException when there is no such window, as the old
// WindowManager::getWindow did.
#pragma once

#include "engine/gui/Export.h"

#include <string>

namespace CEGUI {
class Window;
} // namespace CEGUI

namespace ruzo {
namespace gui {

/// The window at `pathOrName` in the default GUI context (see above).
RUZO_GUI_API CEGUI::Window* findWindow(const std::string& pathOrName);
/// The same below a given root window.
RUZO_GUI_API CEGUI::Window* findWindow(CEGUI::Window& root, const std::string& pathOrName);

} // namespace gui
} // namespace ruzo
