#pragma once
// The keyboard's keys, named as input scripts and the settings file name them.

#include <string_view>

namespace platform {

// Keys by their place on the keyboard (a layout that puts another letter
// there drives with the same physical keys). Escape is the phone's back key.
enum class Key {
  Escape, W, A, S, D, Up, Down, Left, Right, Space, Return, B, C, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, T,
  U, V, X, Y, Z, Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, F1, F2, F3, F4, F5, F6, F7, F8,
  F9, F10, F11, F12, Tab, Backspace, LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, Insert,
  Delete, Home, End, PageUp, PageDown, KeypadEnter, Minus, Equals, LeftBracket, RightBracket, Backslash,
  Semicolon, Apostrophe, Grave, Comma, Period, Slash, Count
};

// "W", "Up", "Escape", "F11", "LeftShift"; digits by the digit ("0").
const char* KeyName(Key key);
bool KeyFromName(std::string_view name, Key& out);

}  // namespace platform
