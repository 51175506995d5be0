// The render window of the graphics system, for modules that work with it
// directly: the input module reads keyboard and mouse events from the native
// window, the GUI renderer draws into the OGRE render window.
#pragma once

#include "engine/graphics/Export.h"

namespace ruzo {
namespace graphics {

struct RenderWindowInfo {
    /// The X11 window id (0 when there is no window).
    unsigned long nativeWindow = 0;
    /// The X11 Display* the window was made on.
    void* nativeDisplay = nullptr;
    /// The Ogre::RenderWindow*.
    void* ogreWindow = nullptr;
    unsigned int width = 0;
    unsigned int height = 0;
};

/// The window of the most recently created graphics system that is still
/// alive; all members zero when there is none.
RUZO_GRAPHICS_API RenderWindowInfo getCurrentRenderWindow();

namespace detail {
/// Called by the plug-in when it opens (info) and closes (null) a window.
RUZO_GRAPHICS_API void setCurrentRenderWindow(const RenderWindowInfo* info);
} // namespace detail

} // namespace graphics
} // namespace ruzo
