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

void Input::AddAxisContribution(std::string_view name, float value) {
  next_contributions_[std::string(name)] += value;
}

void Input::BeginFrame() {
  keys_down_ = pending_down_;
  pending_down_.fill(false);
  contributions_.swap(next_contributions_);
  next_contributions_.clear();
}

float Input::GetAxis(std::string_view name) const {
  float value = 0.0f;
  if (auto it = axes_.find(name); it != axes_.end()) value += it->second;
  if (auto it = contributions_.find(name); it != contributions_.end()) value += it->second;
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
