// Key codes of the input module: keyboard scan codes (set 1, with the
// extended keys at 0x80 + their second byte), the numbers the programs use
// (1 Escape, 17 W, 200 Up, ...). Key codes are plain integers, so a program
// may write a constant (KC_ESCAPE) or its number (1) alike.
#pragma once

#include "engine/input/Export.h"

#include <string>

namespace ruzo {
namespace input {

typedef int KeyCode;

/// Key codes run from 0 to kKeyCodeCount - 1; others are never down.
const int kKeyCodeCount = 256;

enum KeyCodes : int {
    KC_UNASSIGNED = 0,
    KC_ESCAPE = 1,
    KC_1 = 2, KC_2 = 3, KC_3 = 4, KC_4 = 5, KC_5 = 6, KC_6 = 7, KC_7 = 8, KC_8 = 9, KC_9 = 10, KC_0 = 11,
    KC_MINUS = 12, KC_EQUALS = 13, KC_BACK = 14, KC_TAB = 15,
    KC_Q = 16, KC_W = 17, KC_E = 18, KC_R = 19, KC_T = 20, KC_Y = 21, KC_U = 22, KC_I = 23, KC_O = 24,
    KC_P = 25, KC_LBRACKET = 26, KC_RBRACKET = 27, KC_RETURN = 28, KC_LCONTROL = 29,
    KC_A = 30, KC_S = 31, KC_D = 32, KC_F = 33, KC_G = 34, KC_H = 35, KC_J = 36, KC_K = 37, KC_L = 38,
    KC_SEMICOLON = 39, KC_APOSTROPHE = 40, KC_GRAVE = 41, KC_LSHIFT = 42, KC_BACKSLASH = 43,
    KC_Z = 44, KC_X = 45, KC_C = 46, KC_V = 47, KC_B = 48, KC_N = 49, KC_M = 50,
    KC_COMMA = 51, KC_PERIOD = 52, KC_SLASH = 53, KC_RSHIFT = 54, KC_MULTIPLY = 55, KC_LMENU = 56,
    KC_SPACE = 57, KC_CAPITAL = 58,
    KC_F1 = 59, KC_F2 = 60, KC_F3 = 61, KC_F4 = 62, KC_F5 = 63, KC_F6 = 64, KC_F7 = 65, KC_F8 = 66,
    KC_F9 = 67, KC_F10 = 68, KC_NUMLOCK = 69, KC_SCROLL = 70,
    KC_NUMPAD7 = 71, KC_NUMPAD8 = 72, KC_NUMPAD9 = 73, KC_SUBTRACT = 74, KC_NUMPAD4 = 75, KC_NUMPAD5 = 76,
    KC_NUMPAD6 = 77, KC_ADD = 78, KC_NUMPAD1 = 79, KC_NUMPAD2 = 80, KC_NUMPAD3 = 81, KC_NUMPAD0 = 82,
    KC_DECIMAL = 83, KC_OEM_102 = 86, KC_F11 = 87, KC_F12 = 88,
    KC_NUMPADENTER = 156, KC_RCONTROL = 157, KC_DIVIDE = 181, KC_SYSRQ = 183, KC_RMENU = 184,
    KC_PAUSE = 197, KC_HOME = 199, KC_UP = 200, KC_PGUP = 201, KC_LEFT = 203, KC_RIGHT = 205,
    KC_END = 207, KC_DOWN = 208, KC_PGDOWN = 209, KC_INSERT = 210, KC_DELETE = 211,
    KC_LWIN = 219, KC_RWIN = 220, KC_APPS = 221
};

/// The key's name without the KC_ prefix ("ESCAPE", "W", "UP"); the decimal
/// number for a code without a name.
RUZO_INPUT_API std::string keyName(KeyCode key);

/// Reads a key from text: a decimal code (0 to 255) or a name as keyName
/// gives it, case-insensitive, with or without the KC_ prefix. False (and
/// key unchanged) for anything else.
RUZO_INPUT_API bool parseKeyCode(const std::string& text, KeyCode& key);

} // namespace input
} // namespace ruzo
