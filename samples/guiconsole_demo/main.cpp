// guiconsole_demo: a Lua console in the GUI over an empty 3-D view.
//
// The example application loads scripting, graphics and input; run() makes a
// world with one full-window camera, starts the GUI on the renderer adapter
// plug-in "ceguiOgreRendererAdapter" with the layout "console.layout", ties
// the GUI console to its edit box and list box and to a Lua machine in which
// app.addConsoleMessage(text) adds a line to the console, and runs
// ../../media/gui.addons.scripts/console_redirect.lua (print goes to the
// console too). Every key and mouse event is logged and handed to the GUI.
//
// Keys: Enter or Tab run the line, Up and Down walk the history, Shift+PgUp
// and Shift+PgDn page the output by 30 lines, Escape ends the program; every
// other key is typed into the GUI.
#include "base/Exception.h"
#include "base/Log.h"
#include "base/SmartAssert.h"
#include "base/ToString.h"
#include "base/native/Native.h"
#include "engine/graphics/Graphics.h"
#include "engine/gui/GuiSystem.h"
#include "engine/gui/Input.h"
#include "engine/gui/Windows.h"
#include "engine/scripting/lua/LuaVM.h"
#include "gui_addons/console/ruzoconsole.h"
#include "samples/common/ExampleApplication.h"

#include <CEGUI/CEGUI.h>
#include <luabind/luabind.hpp>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using ruzo::base::log_information;

void addConsoleMessage(const std::string& text) {
    ruzo::gui::ConsoleSingleton::instance().addMessage(ruzo::gui::Msg{text});
}

class TheApp : public ruzo::exapp::ExampleApplication {
public:
    TheApp()
        : ExampleApplication(true, false, true, true, false, false),
          mConsole(&ruzo::gui::ConsoleSingleton::instance()) {}

    // However run() is left, the GUI goes before the graphics system and the
    // machine before the scripting system (both released by the base).
    ~TheApp() override {
        shutdownGui();
        mGWorld.reset();
    }

    void run() override {
        subscribeHandlers();
        createScene();
        initGui();
        float last = ruzo::native::getTime();
        while (!isShutdownRequested()) {
            float now = ruzo::native::getTime();
            float dt = now - last;
            last = now;
            updateInput();
            if (!isShutdownRequested()) {
                mGWorld->render(dt);
            }
        }
        shutdownGui();
        mGWorld.reset();
    }

private:
    void subscribeHandlers() {
        mKeyboardEventGenerator.subscribeToKeyDown([this](const ruzo::input::KeyboardEvent& e) { onKeyDown(e); });
        mKeyboardEventGenerator.subscribeToKeyUp([this](const ruzo::input::KeyboardEvent& e) { onKeyUp(e); });
        mMouseEventGenerator.subscribeToMouseButtonDown([this](std::uint8_t b) { onMouseButtonDown(b); });
        mMouseEventGenerator.subscribeToMouseButtonUp([this](std::uint8_t b) { onMouseButtonUp(b); });
        mMouseEventGenerator.subscribeToMouseMoved([this](const ruzo::math::Vector3& d) { onMouseMoved(d); });
    }

    void createScene() {
        mGWorld = getGraphicsSystem().createWorld();
        RUZO_ASSERT(mGWorld);
        if (!mGWorld) {
            RUZO_EXCEPT("Cannot create a graphics world");
        }
        createCameraViewportPair(0, 0, 1, 1, 10);
    }

    size_t createCameraViewportPair(float left, float top, float width, float height, int zOrder) {
        ruzo::graphics::ICamera* pC = mGWorld->createCamera();
        RUZO_ASSERT(pC);
        if (!pC) {
            RUZO_EXCEPT("Cannot create a camera");
        }
        pC->setNearClipDistance(1);
        pC->setFarClipDistance(2000);
        mVPs.emplace_back(mGWorld->createViewport(pC), pC);
        size_t idx = mVPs.size() - 1;
        RUZO_ASSERT(mVPs[idx].first);
        if (mVPs[idx].first) {
            mVPs[idx].first->setDimensions(left, top, width, height);
            mVPs[idx].first->setZOrder(zOrder);
        }
        return idx;
    }

    void initGui() {
        mGui.startWithAdapter(ruzo::gui::kRendererAdapter);
        mGui.loadLayout("console.layout", [this](CEGUI::Window&) {
            mEditBox = ruzo::gui::findWindow("/Console/Wnd/Edit");
            mListBox = ruzo::gui::findWindow("/Console/Wnd/List");
        });
        setupConsole();
    }

    void setupConsole() {
        mConsole->mInputArea.setEditBox(mEditBox);
        mConsole->mOutputArea.setListBox(dynamic_cast<CEGUI::Listbox*>(mListBox));
        if (mEditBox) {
            // Typed characters go to the active window.
            mEditBox->activate();
        }
        mVM.reset(getScriptingSystem().createVM());
        ruzo::scripting::IVM* pVM = mVM.get();
        RUZO_ASSERT(pVM);
        mConsole->mLuaProcessor.setLuaVM(pVM);
        auto* pL = dynamic_cast<ruzo::scripting::LuaVM*>(pVM);
        RUZO_ASSERT(pL);
        if (!pL) {
            return;
        }
        try {
            luabind::module(pL->getLuaState())[luabind::class_<TheApp>("app").scope[luabind::def(
                "addConsoleMessage", &addConsoleMessage)]];
        } catch (luabind::error& e) {
            RUZO_EXCEPT("LUABIND Exception:\n" + std::string(e.what()));
        }
        log_information("Executing console init script... ", "ruzo", RUZO_LOG_LOCATION);
        pVM->execute("dofile( '../../media/gui.addons.scripts/console_redirect.lua' );");
    }

    /// GUI first, then the adapter; the console forgets the windows and the
    /// machine, which go right after.
    void shutdownGui() {
        mConsole->releaseParts();
        mEditBox = nullptr;
        mListBox = nullptr;
        mGui.shutdown();
        mVM.reset();
    }

    void onKeyDown(const ruzo::input::KeyboardEvent& e) {
        const int code = e.getKeyCode();
        log_information("KEY: " + ruzo::toString(code), "ruzo", RUZO_LOG_LOCATION);
        if (code == ruzo::input::KC_ESCAPE) {
            requestShutdown();
        }
        if (code == ruzo::input::KC_RETURN || code == ruzo::input::KC_TAB) {
            mConsole->execute();
            return;
        }
        if (code == ruzo::input::KC_UP) {
            mConsole->showPreviousCommand();
            return;
        }
        if (code == ruzo::input::KC_DOWN) {
            mConsole->showNextCommand();
            return;
        }
        ruzo::input::KeyboardDevice* keyboard = getKeyboard();
        const bool shift = keyboard && (keyboard->isKeyDown(ruzo::input::KC_LSHIFT) ||
                                        keyboard->isKeyDown(ruzo::input::KC_RSHIFT));
        if (shift && code == ruzo::input::KC_PGUP) {
            mConsole->pageUp(30);
            return;
        }
        if (shift && code == ruzo::input::KC_PGDOWN) {
            mConsole->pageDown(30);
            return;
        }
        ruzo::gui::injectKeyDown(code);
        ruzo::gui::injectChar(static_cast<unsigned char>(ruzo::gui::keyCodeToChar(code, shift)));
    }

    void onKeyUp(const ruzo::input::KeyboardEvent& e) {
        log_information("KEY released: " + ruzo::toString(e.getKeyCode()), "ruzo", RUZO_LOG_LOCATION);
        ruzo::gui::injectKeyUp(e.getKeyCode());
    }

    void onMouseButtonDown(std::uint8_t button) {
        log_information("MB: " + ruzo::toString(button), "ruzo", RUZO_LOG_LOCATION);
        ruzo::gui::injectMouseButtonDown(ruzo::gui::toGuiMouseButton(button));
    }

    void onMouseButtonUp(std::uint8_t button) {
        log_information("MB: " + ruzo::toString(button), "ruzo", RUZO_LOG_LOCATION);
        ruzo::gui::injectMouseButtonUp(ruzo::gui::toGuiMouseButton(button));
    }

    void onMouseMoved(const ruzo::math::Vector3& delta) {
        ruzo::gui::injectMouseMove(delta.x * 1.0f, delta.y * 1.0f);
    }

    std::vector<std::pair<ruzo::graphics::IViewport*, ruzo::graphics::ICamera*>> mVPs;
    ruzo::SharedPtr<ruzo::graphics::IWorld> mGWorld;
    /// The GUI and the renderer adapter with its library.
    ruzo::gui::GuiSystem mGui;
    CEGUI::Window* mEditBox = nullptr;
    CEGUI::Window* mListBox = nullptr;
    ruzo::gui::Console* mConsole;
    /// The console's machine, deleted before the scripting system goes.
    std::unique_ptr<ruzo::scripting::IVM> mVM;
};

void report(const std::string& text) {
    log_information(text, "ruzo", RUZO_LOG_LOCATION);
}

} // namespace

int main() {
    try {
        TheApp app;
        app.initialise();
        app.run();
    } catch (ruzo::Exception& e) {
        report(e.what());
    } catch (CEGUI::Exception& e) {
        report("CEGUI Exception: " + std::string(e.getMessage().c_str()));
    } catch (std::exception& e) {
        report(std::string("UNHANDLED EXCEPTION: ") + e.what());
    } catch (...) {
        report("UNHANDLED EXCEPTION");
    }
    return 0;
}
