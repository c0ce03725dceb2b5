#include "platform/input/input.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Input> Input::CreateDefault(Engine& engine) { return std::make_shared<Input>(engine); }

Input::Input(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

Input::~Input() { engine_.RemoveSystem(this); }

void Input::SetKeyHeld(Key key, bool held) {
  const size_t k = static_cast<size_t>(key);
  if (held && !keys_held_[k]) pending_down_[k] = true;
  keys_held_[k] = held;
}

void Input::SetAxis(std::string_view name, float value) {
  if (auto it = axes_.find(name); it != axes_.end()) {
    it->second = value;
  } else {
    axes_.emplace(std::string(name), value);
  }
}

void Input::AddAxisContribution(std::string_view name, float value) {
  auto it = shares_.find(name);
  if (it == shares_.end()) it = shares_.emplace(std::string(name), Share{}).first;
  it->second.next += value;
}

void Input::NoteChange(int pointer_id, bool down, glm::vec2 position) {
  changes_.push_back(PointerChange{++last_serial_, pointer_id, down, position});
}

void Input::SetMouseButton(int button, bool down) {
  if (button < 0 || button >= 3) return;
  if (button == 0 && mouse_buttons_[0] != down) NoteChange(-1, down, mouse_position_);
  mouse_buttons_[button] = down;
}

void Input::TouchDown(int finger_id, glm::vec2 position) {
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
  for (Touch& t : touches_) {
    if (t.fingerId == finger_id) t.position = position;
  }
}

void Input::TouchUp(int finger_id) {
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
  for (auto& [name, share] : shares_) {
    share.current = share.next;
    share.next = 0.0f;
  }
}

void Input::LatchPending() {
  // The first latch of a frame replaces last frame's presses; a later one in
  // the same frame adds to them.
  const int64_t frame = engine_.time().frameCount;
  for (size_t k = 0; k < keys_down_.size(); ++k) {
    keys_down_[k] = pending_down_[k] || (latched_frame_ == frame && keys_down_[k]);
  }
  pending_down_.fill(false);
  if (latched_frame_ != frame) DropHandledChanges();
  latched_frame_ = frame;
}

// The UI reads the changes every frame, so what was there when the previous
// frame began has been handled; what came after it stays one more frame, in
// case it was written after the UI's turn.
void Input::DropHandledChanges() {
  const uint64_t mark = kept_after_;
  std::erase_if(changes_, [mark](const PointerChange& c) { return c.serial <= mark; });
  kept_after_ = last_serial_;
}

float Input::GetAxis(std::string_view name) const {
  float value = 0.0f;
  if (auto it = axes_.find(name); it != axes_.end()) value += it->second;
  if (auto it = shares_.find(name); it != shares_.end()) value += it->second.current;
  if (name == "Throttle") {
    value += (GetKey(Key::W) || GetKey(Key::Up)) ? 1.0f : 0.0f;
  } else if (name == "Brake") {
    value += (GetKey(Key::S) || GetKey(Key::Down) || GetKey(Key::Space)) ? 1.0f : 0.0f;
  } else if (name == "Steer") {
    value += (GetKey(Key::D) || GetKey(Key::Right)) ? 1.0f : 0.0f;
    value -= (GetKey(Key::A) || GetKey(Key::Left)) ? 1.0f : 0.0f;
  }
  return std::clamp(value, -1.0f, 1.0f);
}

namespace {
constexpr const char* kKeyNames[] = {"Escape", "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space", "Return"};
}

const char* Input::KeyName(Key key) {
  const size_t k = static_cast<size_t>(key);
  return k < static_cast<size_t>(Key::Count) ? kKeyNames[k] : "?";
}

bool Input::KeyFromName(std::string_view name, Key& out) {
  for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
    if (name == kKeyNames[i]) {
      out = static_cast<Key>(i);
      return true;
    }
  }
  return false;
}

}  // namespace platform
