#pragma once

#include <wx/defs.h>

// The toolkit's code of a pressed key as the player takes it: the numbers
// scripts know keys by. Letters are the capitals' codes and the arrows,
// Home, End, Delete and the keypad have numbers of their own there; 0 for a
// key the player has no number for. Every window that plays a movie passes
// its keys through here, the stand-alone player's too, so that a movie
// answers the same keys in each. (The framework does not build on the
// player: the numbers are written out.)
inline int PlayerKeyCode(int code) {
  switch (code) {
    case WXK_LEFT: case WXK_NUMPAD_LEFT: return 37;
    case WXK_RIGHT: case WXK_NUMPAD_RIGHT: return 39;
    case WXK_UP: case WXK_NUMPAD_UP: return 38;
    case WXK_DOWN: case WXK_NUMPAD_DOWN: return 40;
    case WXK_HOME: case WXK_NUMPAD_HOME: return 36;
    case WXK_END: case WXK_NUMPAD_END: return 35;
    case WXK_DELETE: case WXK_NUMPAD_DELETE: return 46;
    case WXK_BACK: return 8;
    case WXK_RETURN: case WXK_NUMPAD_ENTER: return 13;
    case WXK_PAGEUP: case WXK_NUMPAD_PAGEUP: return 33;
    case WXK_PAGEDOWN: case WXK_NUMPAD_PAGEDOWN: return 34;
    case WXK_INSERT: case WXK_NUMPAD_INSERT: return 45;
    case WXK_SHIFT: return 16;
    case WXK_CONTROL: return 17;
    case WXK_ALT: return 18;
    case WXK_CAPITAL: return 20;
    case WXK_NUMPAD_MULTIPLY: return 106;
    case WXK_NUMPAD_ADD: return 107;
    case WXK_NUMPAD_SUBTRACT: return 109;
    case WXK_NUMPAD_DECIMAL: return 110;
    case WXK_NUMPAD_DIVIDE: return 111;
    default: break;
  }
  if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return 96 + (code - WXK_NUMPAD0);
  if (code >= WXK_F1 && code <= WXK_F12) return 112 + (code - WXK_F1);
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  return code > 0 && code < 128 ? code : 0;
}
