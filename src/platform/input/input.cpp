/*
 * Collects raw key, pointer and device writes between frames and turns them into the state that is
 * read during a frame. Presses wait in pending arrays until a latch publishes them, axis shares
 * wait one frame, and pointer changes queue under rising serials. Actions are looked up through
 * the bindings, and the drive axes pass through the assists at most once a frame. The engine's
 * frame count ties this together, telling a frame's first latch or assist step from a repeated
 * one.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Input> Input::CreateDefault(Engine& engine) { return std::make_shared<Input>(engine); }

// The engine must outlive this object, since the destructor still calls it to unregister.
Input::Input(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

Input::~Input() { engine_.RemoveSystem(this); }

void Input::SetKeyHeld(Key key, bool held) {
  const size_t k = static_cast<size_t>(key);
  // Compared before the held state is overwritten, so a repeated down from a key already held is
  // no new press. Under a cover the key is still recorded as held, but its press is lost.
  if (held && !keys_held_[k] && !CoveredNow()) pending_down_[k] = true;
  keys_held_[k] = held;
}

void Input::NoteChange(int pointer_id, bool down, glm::vec2 position) {
  changes_.push_back(PointerChange{++last_serial_, pointer_id, down, position});
}

void Input::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= 3) return;
  // The change carries the last known mouse position, so a front end sets the position before the
  // button.
  if (button == 0 && mouse_buttons_[0] != down) NoteChange(-1, down, mouse_position_);
  mouse_buttons_[button] = down;
}

void Input::TouchDown(int finger_id, glm::vec2 position) {
  ++touches_version_;
  for (Touch& t : touches_) {
    if (t.fingerId == finger_id) {
      t.position = position;
      return;
    }
  }
  touches_.push_back(Touch{finger_id, position});
  NoteChange(finger_id, true, position);
}

void Input::TouchMove(int finger_id, glm::vec2 position) {
  ++touches_version_;
  for (Touch& t : touches_) {
    if (t.fingerId == finger_id) t.position = position;
  }
}

void Input::TouchUp(int finger_id) {
  ++touches_version_;
  // Noted before the erase, because the position comes from the touch being removed. An unknown
  // finger notes nothing.
  if (const Touch* t = FindTouch(finger_id)) NoteChange(finger_id, false, t->position);
  std::erase_if(touches_, [finger_id](const Touch& t) { return t.fingerId == finger_id; });
}

const Touch* Input::FindTouch(int finger_id) const {
  for (const Touch& t : touches_) {
    if (t.fingerId == finger_id) return &t;
  }
  return nullptr;
}

void Input::BeginFrame() {
  LatchPending();
  for (Share& share : shares_) {
    // A share added during frame 10 is read throughout frame 11 and is gone in frame 12 unless
    // added again.
    share.current = share.next;
    share.next = 0.0f;
  }
}

void Input::LatchPending() {
  // The first latch of a frame replaces last frame's presses; a later one in
  // the same frame adds to them.
  const int64_t frame = engine_.time().frameCount;
  covered_ = CoveredNow();
  for (size_t k = 0; k < keys_down_.size(); ++k) {
    // If W is latched at the start of frame 10 and Up by a second latch in that frame, both read
    // as down; the first latch of frame 11 clears them.
    keys_down_[k] = pending_down_[k] || (latched_frame_ == frame && keys_down_[k]);
  }
  pending_down_.fill(false);
  for (size_t a = 0; a < kActions; ++a) {
    device_down_[a] = device_pending_[a] || (latched_frame_ == frame && device_down_[a]);
  }
  device_pending_.fill(false);
  // Must run before latched_frame_ is updated, and once a frame: a second drop would discard
  // changes the UI may not have read.
  if (latched_frame_ != frame) DropHandledChanges();
  latched_frame_ = frame;
}

// The UI reads the changes every frame, so what was there when the previous
// frame began has been handled; what came after it stays one more frame, in
// case it was written after the UI's turn.
void Input::DropHandledChanges() {
  const uint64_t mark = kept_after_;
  // With the mark at 5 and the last serial at 8, changes up to 5 go now and 6 to 8 go at the next
  // frame's first latch.
  std::erase_if(changes_, [mark](const PointerChange& c) { return c.serial <= mark; });
  kept_after_ = last_serial_;
}

float Input::GetAxis(DriveAxis axis) const {
  const size_t a = AxisIndex(axis);
  return std::clamp(axes_[a] + shares_[a].current, -1.0f, 1.0f);
}

DriveControls Input::Drive(bool standstill) {
  const DriveControls made{GetAxis(DriveAxis::Throttle), std::max(GetAxis(DriveAxis::Brake), 0.0f),
                           GetAxis(DriveAxis::Steer)};
  const DriveAssists& assists = assist_.assists();
  if (!assists.hold_free && assists.steering == 1.0f) return made;
  const TimeState& t = engine_.time();
  // Later callers in the frame share the first caller's result, so their own `standstill` has no
  // effect.
  if (assisted_frame_ == t.frameCount) return assisted_;
  // A frame in which nothing was driven (a menu, a new level, on foot) lets
  // go of what was tapped on: the next vehicle starts with nothing held.
  if (assisted_frame_ != t.frameCount - 1) {
    assist_.LetGo();
    taps_for_next_frame_ = {};
  }
  assisted_frame_ = t.frameCount;
  const DriveTaps taps = taps_for_next_frame_;
  taps_for_next_frame_ = {GetActionDown(Action::Throttle), GetActionDown(Action::Brake)};
  assisted_ = assist_.Step(made, taps, standstill, t.unscaledTime);
  return assisted_;
}

const DriveControls* Input::assistedDrive() const {
  const DriveAssists& assists = assist_.assists();
  if (!assists.hold_free && assists.steering == 1.0f) return nullptr;
  // The test for a negative frame matters at frame 0, where the initial -1 would otherwise pass as
  // the previous frame.
  if (assisted_frame_ < 0 || assisted_frame_ < engine_.time().frameCount - 1) return nullptr;
  return &assisted_;
}

float Input::ActionAmount(Action action) const {
  if (covered_) return 0.0f;
  const size_t a = static_cast<size_t>(action);
  for (Key k : bindings_.keys(action)) {
    // A held key outranks the device: with a trigger at 0.3 and a bound key down, the amount is 1.
    if (GetKey(k)) return 1.0f;
  }
  return device_amounts_[a];
}

bool Input::GetActionDown(Action action) const {
  if (covered_) return false;
  for (Key k : bindings_.keys(action)) {
    if (GetKeyDown(k)) return true;
  }
  return device_down_[static_cast<size_t>(action)];
}

void Input::SetDeviceAction(Action action, float amount) {
  const size_t a = static_cast<size_t>(action);
  amount = std::clamp(amount, 0.0f, 1.0f);
  // Going from 0.3 to 0.6 is a press, from 0.6 to 0.9 is not. A rise under a cover is stored
  // without a press, so the amount must fall below half and rise again to make one.
  if (amount >= kHeldAmount && device_amounts_[a] < kHeldAmount && !CoveredNow()) device_pending_[a] = true;
  device_amounts_[a] = amount;
}

namespace {
// Each key's name in input scripts and in the settings file, in the order of
// the Key list. Digits are named by the digit itself.
constexpr const char* kKeyNames[] = {
    "Escape", "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space", "Return", "B", "C", "E", "F", "G",
    "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "T", "U", "V", "X", "Y", "Z", "0", "1", "2", "3",
    "4", "5", "6", "7", "8", "9", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Tab", "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt", "Insert",
    "Delete", "Home", "End", "PageUp", "PageDown", "KeypadEnter", "Minus", "Equals", "LeftBracket",
    "RightBracket", "Backslash", "Semicolon", "Apostrophe", "Grave", "Comma", "Period", "Slash"
};
// Only the count is checked here; a new key's name must also be put at the matching position by
// hand.
static_assert(std::size(kKeyNames) == static_cast<size_t>(Key::Count), "every key has a name");
}

const char* KeyName(Key key) {
  const size_t k = static_cast<size_t>(key);
  return k < static_cast<size_t>(Key::Count) ? kKeyNames[k] : "?";
}

bool KeyFromName(std::string_view name, Key& out) {
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    if (name == kKeyNames[i]) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

// The qualifier is needed: an unqualified call would find this member itself and recurse.
const char* Input::KeyName(Key key) { return platform::KeyName(key); }

bool Input::KeyFromName(std::string_view name, Key& out) { return platform::KeyFromName(name, out); }

}  // namespace platform
