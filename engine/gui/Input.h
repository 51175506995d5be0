// Input for the GUI: events injected into CEGUI's default GUI context, and
// the conversions from the input module's numbers.
//
// Every inject function does nothing and returns false while no CEGUI
// system exists, so input handlers may call them before the GUI is up and
// after it is gone. They return whether the GUI used the event. With
// RUZO_TRACE set, each key, character and button that reaches a GUI is
// traced: "gui key down 30", "gui key up 30", "gui char 97", "gui button
// down 0", "gui button up 0".
#pragma once

#include "engine/gui/Export.h"

namespace ruzo {
namespace gui {

/// A key went down or up; `keyCode` is the input module's scan code, which
/// is also CEGUI's (CEGUI::Key::Scan).
RUZO_GUI_API bool injectKeyDown(int keyCode);
RUZO_GUI_API bool injectKeyUp(int keyCode);
/// A typed character (a Unicode code point); 0 types nothing.
RUZO_GUI_API bool injectChar(unsigned int codePoint);
/// A mouse button in CEGUI's numbering (see toGuiMouseButton).
RUZO_GUI_API bool injectMouseButtonDown(unsigned int guiButton);
RUZO_GUI_API bool injectMouseButtonUp(unsigned int guiButton);
/// A relative mouse move in pixels.
RUZO_GUI_API bool injectMouseMove(float deltaX, float deltaY);
/// The time since the last pulse, in seconds: carets blink, tool tips show
/// and animations run on it. The renderer adapter sends it each frame.
RUZO_GUI_API void injectTimePulse(float seconds);

/// CEGUI's button for an input module button: 1, 2 and 3 stay (right,
/// middle, first extra), every other number becomes 0 (left).
RUZO_GUI_API unsigned int toGuiMouseButton(unsigned char button);

/// The character a key types on a US keyboard, with or without Shift; 0
/// for a key that types none (the keypad types digits without Shift only).
RUZO_GUI_API char keyCodeToChar(int keyCode, bool shift);

} // namespace gui
} // namespace ruzo
