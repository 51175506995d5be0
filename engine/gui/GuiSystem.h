// The GUI layer over CEGUI 0.8: the start-up and shutdown that every GUI
// program shares.
//
//   ruzo::gui::GuiSystem gui;                  // nothing started yet
//   gui.startWithAdapter();                    // plug-in, CEGUI, logging level
//   gui.loadLayout("console.layout", [&](CEGUI::Window& root) {
//       edit = ruzo::gui::findWindow("/Console/Wnd/Edit");   // engine/gui/Windows.h
//   });                                        // scheme, cursor, font, layout
//   ... frame loop: the adapter feeds CEGUI its time and draws it ...
//   gui.shutdown();                            // before the graphics system goes
//
// Start-up in order (each step logs one information line, source "ruzo"):
//  1. loads the renderer adapter plug-in "ceguiOgreRendererAdapter" and
//     starts it ("Loading plugin ...", "Starting adapter version ...");
//  2. "Initialising CEGUI...": CEGUI::System::create on the adapter's
//     renderer, with the log file "CEGUI.log" in the working folder;
//  3. "Setting CEGUI logging level...": CEGUI::Informative;
//  4. resource groups: "schemes", "imagesets", "fonts", "looknfeels" and
//     "animations" are the folders of CEGUI's packaged data, "layouts" and
//     "ruzo_fonts" the folders layouts/ and fonts/ of the media folder given
//     to the constructor;
//  5. loadLayout, inside one handler of CEGUI::Exception: "Loading
//     scheme...", "TaharezLook.scheme", the cursor "TaharezLook/MouseArrow",
//     the default font "Tahoma-12" (our own definition over DejaVu Sans, 12
//     points), the layout as the root window of the default GUI context, and
//     then the caller's own look-ups. A CEGUI exception is logged as
//     "CEGUI Exception: <message>" and ends the step.
// shutdown() destroys the CEGUI system first, then shuts the adapter down,
// deletes it and frees its library. Every window pointer taken from the GUI
// dies with it.
#pragma once

#include "base/Library.h"
#include "engine/gui/Export.h"
#include "engine/gui/IRendererAdapter.h"

#include <functional>
#include <memory>
#include <string>

namespace CEGUI {
class Window;
} // namespace CEGUI

namespace ruzo {
namespace gui {

/// The name of the renderer adapter plug-in library.
constexpr const char* kRendererAdapter = "ceguiOgreRendererAdapter";
/// The project's GUI media seen from a program's folder.
constexpr const char* kMediaFolder = "../../media/gui";

class RUZO_GUI_API GuiSystem {
public:
    /// `mediaFolder` holds layouts/ and fonts/ (see above). Starts nothing.
    explicit GuiSystem(const std::string& mediaFolder = kMediaFolder);
    /// Calls shutdown().
    ~GuiSystem();
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    /// Steps 1 to 4 on the renderer of the adapter plug-in `adapterName`.
    /// Throws ruzo::Exception when the library cannot be loaded or the
    /// adapter does not start (after the loader's assertions, see
    /// engine/gui/PluginStart.h), and CEGUI::Exception when CEGUI cannot
    /// start; nothing stays started then.
    void startWithAdapter(const std::string& adapterName = kRendererAdapter);
    /// Steps 2 to 4 on a renderer of the caller's (a CEGUI::NullRenderer in
    /// tests), which must outlive shutdown(). Throws ruzo::Exception when a
    /// CEGUI system exists already.
    void start(CEGUI::Renderer& renderer);
    /// Step 5 with `layoutFile` from the "layouts" group; `findWindows` runs
    /// inside the same handler with the new root window. False when a
    /// CEGUI exception was caught (and logged); the steps done before it
    /// stay done. Throws ruzo::Exception before start().
    bool loadLayout(const std::string& layoutFile,
                    const std::function<void(CEGUI::Window& root)>& findWindows = {});
    /// Destroys the CEGUI system this object started, then shuts the
    /// adapter down and deletes it; does nothing when nothing is started.
    void shutdown();

    /// The started adapter; null before startWithAdapter and after shutdown.
    IRendererAdapter* getRendererAdapter() const { return mAdapter; }
    /// Whether a CEGUI system exists (started by this object or another).
    static bool isRunning();

private:
    void setUpResourceGroups();

    std::string mMediaFolder;
    std::unique_ptr<base::Library> mAdapterLibrary;
    IRendererAdapter* mAdapter = nullptr;
    bool mStarted = false;
};

} // namespace gui
} // namespace ruzo
