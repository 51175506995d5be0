/*
 * Turns the keyboard and mouse events of the current render window into calls on the two devices
 * when RUZO_INPUT_WINDOW is defined; otherwise the same methods do nothing. Each feed compares the
 * current window with the attached one, attaches or detaches as needed, lends the device pointers
 * to Impl and runs the two captures. During a capture OIS calls the handlers of Impl, which pass
 * the events on to the lent devices. A window that failed is remembered, so that the next feed
 * does not try it again.
 */
#include "engine/input/ogre/WindowSource.h"

#include "base/Log.h"
#include "base/ToString.h"

#ifdef RUZO_INPUT_WINDOW
#include "engine/graphics/RenderWindow.h"

#include <OISException.h>
#include <OISInputManager.h>
#include <OISKeyboard.h>
#include <OISMouse.h>
#endif

#include <string>

namespace ruzo {
namespace input {
namespace ogre {

#ifdef RUZO_INPUT_WINDOW

struct WindowSource::Impl : public OIS::KeyListener, public OIS::MouseListener {
    OIS::InputManager* manager = nullptr;
    OIS::Keyboard* oisKeyboard = nullptr;
    OIS::Mouse* oisMouse = nullptr;
    unsigned long window = 0;       // the window attached to
    unsigned long failedWindow = 0; // a window OIS refused: not retried
    // Set only while feed runs its captures and null otherwise, so no device pointer is kept
    // beyond the call that lent it.
    KeyboardDevice* keyboard = nullptr;
    MouseDevice* mouse = nullptr;

    ~Impl() override { detach(); }

    void attach(const graphics::RenderWindowInfo& info) {
        OIS::ParamList params;
        params.insert(std::make_pair(std::string("WINDOW"), std::to_string(info.nativeWindow)));
        params.insert(std::make_pair(std::string("x11_keyboard_grab"), std::string("false")));
        params.insert(std::make_pair(std::string("x11_mouse_grab"), std::string("false")));
        params.insert(std::make_pair(std::string("x11_mouse_hide"), std::string("false")));
        // Leaves the server's key auto-repeat setting alone; the keyboard
        // device ignores repeated key-downs.
        params.insert(std::make_pair(std::string("XAutoRepeatOn"), std::string("true")));
        try {
            // Each pointer is stored as soon as its object exists: if a later step throws, detach
            // finds what was made and destroys just that.
            manager = OIS::InputManager::createInputSystem(params);
            // The true asks for buffered mode, without which OIS calls no listener.
            oisKeyboard = static_cast<OIS::Keyboard*>(manager->createInputObject(OIS::OISKeyboard, true));
            oisMouse = static_cast<OIS::Mouse*>(manager->createInputObject(OIS::OISMouse, true));
            oisKeyboard->setEventCallback(this);
            oisMouse->setEventCallback(this);
            const OIS::MouseState& state = oisMouse->getMouseState();
            // OIS declares both sizes mutable, so they can be set through the const state. They
            // bound its absolute pointer position; mouseMoved uses relative steps only.
            state.width = static_cast<int>(info.width);
            state.height = static_cast<int>(info.height);
            window = info.nativeWindow;
            base::log_information("reading keyboard and mouse of window " + std::to_string(window), "input",
                                  RUZO_LOG_LOCATION);
        } catch (const OIS::Exception& e) {
            base::log_warning(std::string("no window input: ") + e.eText, "input", RUZO_LOG_LOCATION);
            detach();
            // detach has put window back to 0, so the next feed sees a difference again; this
            // number keeps it from attaching anew.
            failedWindow = info.nativeWindow;
        }
    }

    void detach() {
        // The manager destroys the objects it made, so it must go last. After a failed attach one
        // or both may be null.
        if (manager) {
            if (oisKeyboard) {
                manager->destroyInputObject(oisKeyboard);
            }
            if (oisMouse) {
                manager->destroyInputObject(oisMouse);
            }
            OIS::InputManager::destroyInputSystem(manager);
        }
        manager = nullptr;
        oisKeyboard = nullptr;
        oisMouse = nullptr;
        window = 0;
    }

    bool keyPressed(const OIS::KeyEvent& e) override {
        if (keyboard) {
            // The cast keeps the number as it is, so KeyCode has to use the same numbers as OIS.
            keyboard->injectKeyDown(static_cast<KeyCode>(e.key), e.text);
        }
        return true;
    }
    bool keyReleased(const OIS::KeyEvent& e) override {
        if (keyboard) {
            keyboard->injectKeyUp(static_cast<KeyCode>(e.key));
        }
        return true;
    }
    bool mouseMoved(const OIS::MouseEvent& e) override {
        if (mouse) {
            mouse->injectMove(math::Vector3(static_cast<float>(e.state.X.rel), static_cast<float>(e.state.Y.rel),
                                            static_cast<float>(e.state.Z.rel)));
        }
        return true;
    }
    bool mousePressed(const OIS::MouseEvent&, OIS::MouseButtonID id) override {
        if (mouse) {
            mouse->injectButtonDown(static_cast<MouseButton>(id));
        }
        return true;
    }
    bool mouseReleased(const OIS::MouseEvent&, OIS::MouseButtonID id) override {
        if (mouse) {
            mouse->injectButtonUp(static_cast<MouseButton>(id));
        }
        return true;
    }
};

WindowSource::WindowSource() : mImpl(new Impl) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
WindowSource::~WindowSource() {}

bool WindowSource::isAttached() const { return mImpl->manager != nullptr; }

// If window 5 is attached and 7 is now current, 5 is detached, both devices release what they
// hold, and 7 is attached and read in the same call. If the current window is 0, it stops after
// the release.
void WindowSource::feed(KeyboardDevice* keyboard, MouseDevice* mouse) {
    Impl& impl = *mImpl;
    const graphics::RenderWindowInfo info = graphics::getCurrentRenderWindow();
    if (info.nativeWindow != impl.window) {
        if (impl.manager) {
            // The window closed or was replaced: what was held is let go.
            impl.detach();
            if (keyboard) keyboard->releaseAll();
            if (mouse) mouse->releaseAll();
        }
        if (info.nativeWindow != 0 && info.nativeWindow != impl.failedWindow) {
            impl.attach(info);
        }
    }
    if (!impl.manager) {
        return;
    }
    impl.keyboard = keyboard;
    impl.mouse = mouse;
    try {
        impl.oisKeyboard->capture();
        impl.oisMouse->capture();
    } catch (const OIS::Exception& e) {
        base::log_warning(std::string("window input lost: ") + e.eText, "input", RUZO_LOG_LOCATION);
        // Copied before detach, which sets window to 0.
        impl.failedWindow = impl.window;
        impl.detach();
    }
    impl.keyboard = nullptr;
    impl.mouse = nullptr;
}

#else // no graphics module in this build: no window to read

struct WindowSource::Impl {};

WindowSource::WindowSource() : mImpl(new Impl) {}
WindowSource::~WindowSource() {}
bool WindowSource::isAttached() const { return false; }
void WindowSource::feed(KeyboardDevice*, MouseDevice*) {}

#endif

} // namespace ogre
} // namespace input
} // namespace ruzo
