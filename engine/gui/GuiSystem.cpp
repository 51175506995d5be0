#include "engine/gui/GuiSystem.h"

#include "base/Exception.h"
#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"
#include "engine/gui/PluginStart.h"

#include <CEGUI/CEGUI.h>

#include <dlfcn.h>

#include <cstdlib>

namespace ruzo {
namespace gui {

namespace {

void logInformation(const std::string& text, const std::string& location) {
    base::log_information(text, "ruzo", location);
}

std::string folder(const std::string& path) {
    return path.empty() || path.back() == '/' ? path : path + "/";
}

/// CEGUI loads its XML parser, image codec and window renderers as modules
/// and unloads them with the system. They are kept mapped instead, as our
/// own plug-ins are: what they allocated and left behind stays traceable to
/// them, and a restarted GUI finds them loaded.
void keepCeguiModulesMapped() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    const char* dir = std::getenv("CEGUI_MODULE_DIR");
    std::string modules = folder(dir && *dir ? dir : RUZO_CEGUI_MODULE_DIR);
    for (const char* name : {"CEGUIExpatParser", "CEGUISILLYImageCodec", "CEGUICoreWindowRendererSet"}) {
        // A module that is missing is CEGUI's to report when it needs it.
        dlopen((modules + "lib" + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    }
}

/// The GL dispatch library unloads its vendor library (Mesa's here) while
/// the process exits; what the vendor still holds for the window's display
/// would then be reported by the leak checker as from an unknown module.
/// With a graphics system up, the vendor library is loaded: it is kept mapped
/// to the end instead.
void keepGlVendorMapped() {
    for (const char* vendor : {"libGLX_mesa.so.0", "libGLX_nvidia.so.0"}) {
        dlopen(vendor, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace

IRendererAdapter::~IRendererAdapter() = default;

GuiSystem::GuiSystem(const std::string& mediaFolder) : mMediaFolder(folder(mediaFolder)) {}

GuiSystem::~GuiSystem() {
    shutdown();
}

bool GuiSystem::isRunning() {
    return CEGUI::System::getSingletonPtr() != nullptr;
}

void GuiSystem::startWithAdapter(const std::string& adapterName) {
    if (mAdapter || mStarted) {
        RUZO_EXCEPT("gui: the GUI is started already");
    }
    keepGlVendorMapped();
    base::Plugin* plugin = loadPlugin(adapterName, mAdapterLibrary);
    IRendererAdapter* mGuiRendererAdapter = dynamic_cast<IRendererAdapter*>(plugin);
    if (plugin && !mGuiRendererAdapter) {
        plugin->shutdown();
        delete plugin;
    }
    RUZO_ASSERT(mGuiRendererAdapter);
    if (!mGuiRendererAdapter) {
        mAdapterLibrary.reset();
        RUZO_EXCEPT("gui: the renderer adapter " + adapterName + " did not start; the GUI is not available");
    }
    mAdapter = mGuiRendererAdapter;
    logInformation("Starting adapter version " + mAdapter->getVersion(), RUZO_LOG_LOCATION);
    CEGUI::Renderer* renderer = mAdapter->getRenderer();
    try {
        if (!renderer) {
            RUZO_EXCEPT("gui: the renderer adapter " + adapterName + " has no renderer");
        }
        start(*renderer);
    } catch (...) {
        shutdown();
        throw;
    }
}

void GuiSystem::start(CEGUI::Renderer& renderer) {
    if (mStarted || isRunning()) {
        RUZO_EXCEPT("gui: a CEGUI system exists already");
    }
    logInformation("Initialising CEGUI...", RUZO_LOG_LOCATION);
    keepCeguiModulesMapped();
    CEGUI::System::create(renderer, nullptr, nullptr, nullptr, nullptr, "", "CEGUI.log");
    mStarted = true;
    logInformation("Setting CEGUI logging level...", RUZO_LOG_LOCATION);
    CEGUI::Logger::getSingleton().setLoggingLevel(CEGUI::Informative);
    // CEGUI logs every exception it makes in its log; the programs report
    // the ones they catch themselves, so none goes to standard error.
    CEGUI::Exception::setStdErrEnabled(false);
    setUpResourceGroups();
}

void GuiSystem::setUpResourceGroups() {
    auto* provider = dynamic_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider());
    if (!provider) {
        return;
    }
    const std::string data = folder(RUZO_CEGUI_DATA_DIR);
    provider->setResourceGroupDirectory("schemes", data + "schemes/");
    provider->setResourceGroupDirectory("imagesets", data + "imagesets/");
    provider->setResourceGroupDirectory("fonts", data + "fonts/");
    provider->setResourceGroupDirectory("looknfeels", data + "looknfeel/");
    provider->setResourceGroupDirectory("animations", data + "animations/");
    provider->setResourceGroupDirectory("layouts", mMediaFolder + "layouts/");
    provider->setResourceGroupDirectory("ruzo_fonts", mMediaFolder + "fonts/");

    CEGUI::Scheme::setDefaultResourceGroup("schemes");
    CEGUI::ImageManager::setImagesetDefaultResourceGroup("imagesets");
    CEGUI::Font::setDefaultResourceGroup("fonts");
    CEGUI::WidgetLookManager::setDefaultResourceGroup("looknfeels");
    CEGUI::AnimationManager::setDefaultResourceGroup("animations");
    CEGUI::WindowManager::setDefaultResourceGroup("layouts");
}

bool GuiSystem::loadLayout(const std::string& layoutFile,
                           const std::function<void(CEGUI::Window& root)>& findWindows) {
    if (!mStarted) {
        RUZO_EXCEPT("gui: loadLayout before the GUI was started");
    }
    try {
        logInformation("Loading scheme...", RUZO_LOG_LOCATION);
        CEGUI::SchemeManager::getSingleton().createFromFile("TaharezLook.scheme", "");

        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        CEGUI::MouseCursor& cursor = context.getMouseCursor();
        cursor.setDefaultImage("TaharezLook/MouseArrow");
        cursor.setImage(cursor.getDefaultImage());

        CEGUI::FontManager& fonts = CEGUI::FontManager::getSingleton();
        if (!fonts.isDefined("Tahoma-12")) {
            fonts.createFromFile("Tahoma-12.font", "ruzo_fonts");
        }
        context.setDefaultFont("Tahoma-12");

        CEGUI::Window* root = CEGUI::WindowManager::getSingleton().loadLayoutFromFile(layoutFile, "");
        context.setRootWindow(root);
        if (findWindows) {
            findWindows(*root);
        }
    } catch (CEGUI::Exception& e) {
        logInformation("CEGUI Exception: " + std::string(e.getMessage().c_str()), RUZO_LOG_LOCATION);
        return false;
    }
    return true;
}

void GuiSystem::shutdown() {
    if (mStarted) {
        mStarted = false;
        if (isRunning()) {
            CEGUI::System::destroy();
        }
    }
    if (mAdapter) {
        mAdapter->shutdown();
        delete mAdapter;
        mAdapter = nullptr;
    }
    mAdapterLibrary.reset();
}

} // namespace gui
} // namespace ruzo
