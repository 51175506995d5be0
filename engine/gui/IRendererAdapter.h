// The GUI renderer adapter: a plug-in that gives CEGUI a renderer drawing
// through the graphics module.
//
// A program starts it like any explicitly started plug-in (see
// engine/gui/PluginStart.h): the library's dynlibStartPlugin returns a new
// adapter, initialise() makes the renderer, getRenderer() hands it to
// CEGUI::System::create, and after CEGUI::System::destroy the program calls
// shutdown() and deletes the adapter. The renderer belongs to the adapter.
#pragma once

#include "base/Library.h"
#include "engine/gui/Export.h"

namespace CEGUI {
class Renderer;
} // namespace CEGUI

namespace ruzo {
namespace gui {

class RUZO_GUI_API IRendererAdapter : public base::Plugin {
public:
    ~IRendererAdapter() override;
    /// The renderer made by initialise(); null before it and after
    /// shutdown(). It stays the adapter's.
    virtual CEGUI::Renderer* getRenderer() = 0;
};

} // namespace gui
} // namespace ruzo
