/*
 * Turns SDL key events into key presses and holds written through the RecordedInput. Handle takes
 * key-down and key-up events and passes them to HandleKey, which deals with Alt+Enter first and
 * then looks the scancode up. KeyForScancode reaches letters, digits and function keys by their
 * offset in SDL's scancode runs and leaves the others to SpecialKey's table. A key found in
 * neither is dropped, though its event still counts as taken.
 */
#include "app/window/keyboard_input.h"

#include <string>

namespace farmapp::window {

namespace {

using platform::Action;
using platform::Key;

// Writes `key` only when it returns true; on false the caller's value is left as it was.
bool SpecialKey(SDL_Scancode code, Key& key) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: key = Key::Escape; return true;
    case SDL_SCANCODE_UP: key = Key::Up; return true;
    case SDL_SCANCODE_DOWN: key = Key::Down; return true;
    case SDL_SCANCODE_LEFT: key = Key::Left; return true;
    case SDL_SCANCODE_RIGHT: key = Key::Right; return true;
    case SDL_SCANCODE_SPACE: key = Key::Space; return true;
    case SDL_SCANCODE_RETURN: key = Key::Return; return true;
    case SDL_SCANCODE_KP_ENTER: key = Key::KeypadEnter; return true;
    case SDL_SCANCODE_TAB: key = Key::Tab; return true;
    case SDL_SCANCODE_BACKSPACE: key = Key::Backspace; return true;
    case SDL_SCANCODE_LSHIFT: key = Key::LeftShift; return true;
    case SDL_SCANCODE_RSHIFT: key = Key::RightShift; return true;
    case SDL_SCANCODE_LCTRL: key = Key::LeftCtrl; return true;
    case SDL_SCANCODE_RCTRL: key = Key::RightCtrl; return true;
    case SDL_SCANCODE_LALT: key = Key::LeftAlt; return true;
    case SDL_SCANCODE_RALT: key = Key::RightAlt; return true;
    case SDL_SCANCODE_INSERT: key = Key::Insert; return true;
    case SDL_SCANCODE_DELETE: key = Key::Delete; return true;
    case SDL_SCANCODE_HOME: key = Key::Home; return true;
    case SDL_SCANCODE_END: key = Key::End; return true;
    case SDL_SCANCODE_PAGEUP: key = Key::PageUp; return true;
    case SDL_SCANCODE_PAGEDOWN: key = Key::PageDown; return true;
    case SDL_SCANCODE_MINUS: key = Key::Minus; return true;
    case SDL_SCANCODE_EQUALS: key = Key::Equals; return true;
    case SDL_SCANCODE_LEFTBRACKET: key = Key::LeftBracket; return true;
    case SDL_SCANCODE_RIGHTBRACKET: key = Key::RightBracket; return true;
    case SDL_SCANCODE_BACKSLASH: key = Key::Backslash; return true;
    case SDL_SCANCODE_SEMICOLON: key = Key::Semicolon; return true;
    case SDL_SCANCODE_APOSTROPHE: key = Key::Apostrophe; return true;
    case SDL_SCANCODE_GRAVE: key = Key::Grave; return true;
    case SDL_SCANCODE_COMMA: key = Key::Comma; return true;
    case SDL_SCANCODE_PERIOD: key = Key::Period; return true;
    case SDL_SCANCODE_SLASH: key = Key::Slash; return true;
    default: return false;
  }
}

}  // namespace

bool KeyForScancode(SDL_Scancode code, Key& key) {
  // SDL numbers the letter scancodes in alphabetical order, so the offset from A names the key: D
  // is 3 past A and gives "D".
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return platform::KeyFromName(std::string(1, static_cast<char>('A' + (code - SDL_SCANCODE_A))), key);
  }
  // SDL places 0 right after 9, so this range holds ten keys: 9 has offset 8 and gives 9, 0 has
  // offset 9 and gives 10 % 10 = 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
    const int digit = (code - SDL_SCANCODE_1 + 1) % 10;  // the row runs 1 .. 9, 0
    return platform::KeyFromName(std::to_string(digit), key);
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return platform::KeyFromName("F" + std::to_string(code - SDL_SCANCODE_F1 + 1), key);
  }
  return SpecialKey(code, key);
}

bool KeyboardInput::Handle(const SDL_Event& e, const EventContext&) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  HandleKey(e.key);
  return true;
}

void KeyboardInput::HandleKey(const SDL_KeyboardEvent& e) {
  const bool down = e.type == SDL_KEYDOWN;
  const bool enter = e.keysym.scancode == SDL_SCANCODE_RETURN || e.keysym.scancode == SDL_SCANCODE_KP_ENTER;
  // Tested before the lookup, so an Enter pressed with either Alt down is neither pressed nor held
  // as a key.
  if (enter && (e.keysym.mod & KMOD_ALT)) {
    if (down && !e.repeat) ToggleFullScreen();
    return;
  }
  Key key;
  if (!KeyForScancode(e.keysym.scancode, key)) return;
  if (down && !e.repeat) {
    input_.PressKey(key);
    if (input_.input().bindings().IsBound(Action::FullScreen, key)) ToggleFullScreen();
  }
  // Repeats reach this too, and only state again that the key is down.
  input_.HoldKey(key, down);
}

void KeyboardInput::ToggleFullScreen() {
  // Calling an empty std::function would throw, so without a callback the toggle does nothing.
  if (toggle_full_screen_) toggle_full_screen_();
}

}  // namespace farmapp::window
