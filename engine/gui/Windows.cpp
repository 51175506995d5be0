/*
 * Resolves a window by bare name or by rooted path, ending in one shared throw when nothing
 * matches, so callers never get null.
 */
#include "engine/gui/Windows.h"

#include <CEGUI/CEGUI.h>

namespace ruzo {
namespace gui {

namespace {

[[noreturn]] void notFound(const std::string& pathOrName) {
    CEGUI_THROW(CEGUI::UnknownObjectException("there is no window \"" + CEGUI::String(pathOrName) + "\" in the GUI"));
}

} // namespace

CEGUI::Window* findWindow(CEGUI::Window& root, const std::string& pathOrName) {
    if (pathOrName.empty()) {
        notFound(pathOrName);
    }
    if (pathOrName[0] != '/') {
        // The recursive search covers only the windows below the root, so the root's own name is
        // compared first.
        if (root.getName() == pathOrName) {
            return &root;
        }
        CEGUI::Window* window = root.getChildRecursive(pathOrName);
        if (!window) {
            notFound(pathOrName);
        }
        return window;
    }
    std::string rest = pathOrName.substr(1);
    std::string::size_type slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    if (root.getName() != first) {
        notFound(pathOrName);
    }
    // "/Root" and "/Root/" both mean the root itself. For "/Root/A/B" the slash is at 4 in
    // "Root/A/B", which leaves "A/B" to look up.
    if (slash == std::string::npos || slash + 1 == rest.size()) {
        return &root;
    }
    CEGUI::String below(rest.substr(slash + 1));
    // Asked first so that the error carries the full path as the caller gave it.
    if (!root.isChild(below)) {
        notFound(pathOrName);
    }
    return root.getChild(below);
}

CEGUI::Window* findWindow(const std::string& pathOrName) {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::Window* root = system ? system->getDefaultGUIContext().getRootWindow() : nullptr;
    if (!root) {
        notFound(pathOrName);
    }
    return findWindow(*root, pathOrName);
}

} // namespace gui
} // namespace ruzo
