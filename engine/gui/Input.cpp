/*
 * Forwards keys, characters, mouse input and time to the default context of the CEGUI system that
 * exists at the moment of the call. Nothing is kept between calls, so the system may be created
 * and destroyed around them. Keys, characters and buttons take the lookup that also traces; mouse
 * moves and time pulses go untraced. The two conversions at the end inject nothing: a handler
 * translates its number first and passes the result on.
 */
#include "engine/gui/Input.h"

#include "engine/common/Trace.h"

#include <CEGUI/CEGUI.h>

#include <string>

namespace ruzo {
namespace gui {

namespace {

CEGUI::GUIContext* context() {
    // Asked for on each call, since a stored pointer would dangle once the system is destroyed.
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    return system ? &system->getDefaultGUIContext() : nullptr;
}

/// The GUI context, after tracing the event that reaches it.
CEGUI::GUIContext* contextFor(const char* event, unsigned int value) {
    CEGUI::GUIContext* gui = context();
    // A trace line therefore means that the event was handed to a GUI, not that the GUI used it.
    if (gui) {
        engine::trace(std::string("gui ") + event + " " + std::to_string(value));
    }
    return gui;
}

/// The characters of the keys, by scan code: without and with Shift.
struct KeyChars {
    int code;
    char plain;
    char shifted;
};

// Searched from the top by code, so the order of the rows is free but a code should appear once: a
// second row for it would never be reached.
const KeyChars kKeyChars[] = {
    {2, '1', '!'}, {3, '2', '@'}, {4, '3', '#'}, {5, '4', '$'}, {6, '5', '%'},
    {7, '6', '^'}, {8, '7', '&'}, {9, '8', '*'}, {10, '9', '('}, {11, '0', ')'},
    {12, '-', '_'}, {13, '=', '+'},
    {16, 'q', 'Q'}, {17, 'w', 'W'}, {18, 'e', 'E'}, {19, 'r', 'R'}, {20, 't', 'T'},
    {21, 'y', 'Y'}, {22, 'u', 'U'}, {23, 'i', 'I'}, {24, 'o', 'O'}, {25, 'p', 'P'},
    {26, '[', '{'}, {27, ']', '}'},
    {30, 'a', 'A'}, {31, 's', 'S'}, {32, 'd', 'D'}, {33, 'f', 'F'}, {34, 'g', 'G'},
    {35, 'h', 'H'}, {36, 'j', 'J'}, {37, 'k', 'K'}, {38, 'l', 'L'},
    {39, ';', ':'}, {40, '\'', '"'}, {41, '`', '~'}, {43, '\\', '|'},
    {44, 'z', 'Z'}, {45, 'x', 'X'}, {46, 'c', 'C'}, {47, 'v', 'V'}, {48, 'b', 'B'},
    {49, 'n', 'N'}, {50, 'm', 'M'},
    {51, ',', '<'}, {52, '.', '>'}, {53, '/', '?'},
    {55, '*', '*'}, {57, ' ', ' '},
    // The keypad and the keys of other layouts type only without Shift.
    {71, '7', 0}, {72, '8', 0}, {73, '9', 0}, {75, '4', 0}, {76, '5', 0}, {77, '6', 0},
    {79, '1', 0}, {80, '2', 0}, {81, '3', 0}, {82, '0', 0},
    {74, '-', 0}, {78, '+', 0}, {83, '.', 0},
    {141, '=', 0}, {179, ',', 0}, {181, '/', 0},
    {145, '@', 0}, {146, ':', 0}, {147, '_', 0},
};

} // namespace

bool injectKeyDown(int keyCode) {
    CEGUI::GUIContext* gui = contextFor("key down", static_cast<unsigned int>(keyCode));
    return gui && gui->injectKeyDown(static_cast<CEGUI::Key::Scan>(keyCode));
}

bool injectKeyUp(int keyCode) {
    CEGUI::GUIContext* gui = contextFor("key up", static_cast<unsigned int>(keyCode));
    return gui && gui->injectKeyUp(static_cast<CEGUI::Key::Scan>(keyCode));
}

bool injectChar(unsigned int codePoint) {
    // keyCodeToChar gives 0 for a key without a character, so its result can be passed on
    // unchecked; such a key leaves no trace line either.
    if (codePoint == 0) {
        return false;
    }
    CEGUI::GUIContext* gui = contextFor("char", codePoint);
    return gui && gui->injectChar(codePoint);
}

bool injectMouseButtonDown(unsigned int guiButton) {
    CEGUI::GUIContext* gui = contextFor("button down", guiButton);
    return gui && gui->injectMouseButtonDown(static_cast<CEGUI::MouseButton>(guiButton));
}

bool injectMouseButtonUp(unsigned int guiButton) {
    CEGUI::GUIContext* gui = contextFor("button up", guiButton);
    return gui && gui->injectMouseButtonUp(static_cast<CEGUI::MouseButton>(guiButton));
}

bool injectMouseMove(float deltaX, float deltaY) {
    CEGUI::GUIContext* gui = context();
    return gui && gui->injectMouseMove(deltaX, deltaY);
}

void injectTimePulse(float seconds) {
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system) {
        return;
    }
    // The system's pulse steps the animations and the context's pulse reaches the windows, so both
    // are needed.
    system->injectTimePulse(seconds);
    system->getDefaultGUIContext().injectTimePulse(seconds);
}

unsigned int toGuiMouseButton(unsigned char button) {
    // Button 2 stays 2, while 0 and 4 both become 0.
    return button >= 1 && button <= 3 ? button : 0;
}

char keyCodeToChar(int keyCode, bool shift) {
    for (const KeyChars& key : kKeyChars) {
        if (key.code == keyCode) {
            // Code 30 gives 'a' or 'A'; code 71 gives '7', but 0 with Shift.
            return shift ? key.shifted : key.plain;
        }
    }
    return 0;
}

} // namespace gui
} // namespace ruzo
