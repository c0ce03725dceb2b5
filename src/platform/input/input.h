#pragma once
// What the player does this frame: touches, the mouse, keys and the drive
// controls. Front ends (the window, an input script, a replay, the autopilot)
// write into it before the frame; components read it during the frame.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine.h"

namespace platform {

// Escape is the phone's back key.
enum class Key { Escape, W, A, S, D, Up, Down, Left, Right, Space, Return, Count };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
};

class Input : public EngineSystem {
 public:
  static std::shared_ptr<Input> CreateDefault(Engine& engine);
  explicit Input(Engine& engine);
  ~Input() override;

  // ---- read by components ----
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  glm::vec2 mousePosition() const { return mouse_position_; }
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && mouse_buttons_[button]; }
  bool GetKey(Key key) const { return keys_held_[static_cast<size_t>(key)]; }
  // True only on the frame the key went down.
  bool GetKeyDown(Key key) const { return keys_down_[static_cast<size_t>(key)]; }
  // Named axes in [-1, 1]: "Throttle", "Brake", "Steer" (the drive controls),
  // combined from keys (W/S/A/D and arrows), on-screen controls and SetAxis.
  float GetAxis(std::string_view name) const;

  // ---- written by front ends, before a frame ----
  void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }
  void SetMousePosition(glm::vec2 position) { mouse_position_ = position; }
  void SetMouseButton(int button, bool down) {
    if (button >= 0 && button < 3) mouse_buttons_[button] = down;
  }
  // A key press that the next frame sees as going down.
  void PressKey(Key key) { pending_down_[static_cast<size_t>(key)] = true; }
  void SetKeyHeld(Key key, bool held);
  // A drive control value from a script or the autopilot; stays until changed.
  void SetAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }
  // On-screen controls add their share each frame (reset at the frame start).
  void AddAxisContribution(std::string_view name, float value);

  void BeginFrame() override;
  static const char* KeyName(Key key);
  static bool KeyFromName(std::string_view name, Key& out);

 private:
  Engine& engine_;
  std::vector<Touch> touches_;
  glm::vec2 mouse_position_{0.0f};
  std::array<bool, 3> mouse_buttons_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_held_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_down_{};
  std::array<bool, static_cast<size_t>(Key::Count)> pending_down_{};
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, float, std::less<>> contributions_;
  std::map<std::string, float, std::less<>> next_contributions_;
};

}  // namespace platform
