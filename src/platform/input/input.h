#pragma once
// What the player does this frame: touches, the mouse, keys and the drive
// controls. Front ends (the window, an input script, a replay, the autopilot)
// write into it before the frame; components read it during the frame.
//
// Screen positions are pixels of the 1280 x 720 reference screen that UI
// rectangles use, origin at the bottom left; the window converts to them.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine.h"
#include "platform/input/bindings.h"
#include "platform/input/drive_assist.h"
#include "platform/input/drive_axis.h"
#include "platform/input/input_keys.h"

namespace platform {


// A finger on the screen. The touch list keeps fingers in the order they
// went down, so a finger's index moves down when an earlier one lifts.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.0f};
};

// A pointer going down or up, kept in the order it happened: a tap or a
// click whose press and release both fall between two frames still reaches
// the UI as a press and a release. `serial` rises with every change, so a
// reader can tell which it has already handled.
struct PointerChange {
  uint64_t serial = 0;
  int pointerId = -1;  // -1 the mouse's left button, else a finger id
  bool down = false;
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
  // Rises with every change to the touch list (a finger down, moved or up,
  // or a whole list set), so a reader can tell that held fingers are as
  // they were without comparing the list.
  uint64_t touchesVersion() const { return touches_version_; }
  glm::vec2 mousePosition() const { return mouse_position_; }
  bool GetMouseButton(int button) const { return button >= 0 && button < 3 && mouse_buttons_[button]; }
  bool GetKey(Key key) const { return keys_held_[static_cast<size_t>(key)]; }
  // True only on the frame the key went down.
  bool GetKeyDown(Key key) const { return keys_down_[static_cast<size_t>(key)]; }
  // The pointer presses and releases written since the previous frame began,
  // in order, including ones written during this frame. A reader keeps the
  // last serial it handled and skips up to it.
  const std::vector<PointerChange>& pointerChanges() const { return changes_; }
  // The drive axes in [-1, 1], combined from the on-screen controls' shares
  // and SetAxis. Keys and gamepads reach them through the on-screen controls
  // (see Bindings).
  float GetAxis(DriveAxis axis) const;
  // The drive axes as a driven vehicle takes them: through the player's
  // driving assists (drive_assist.h), which see the frame once, however many
  // vehicles ask. `standstill` is whether the asking vehicle stands. With
  // the assists off, the axes as GetAxis gives them.
  DriveControls Drive(bool standstill);
  const DriveAssists& driveAssists() const { return assist_.assists(); }
  // What a vehicle got through the assists in this frame or the last, for
  // the pedals to show what hold-free driving holds; null when no vehicle
  // was driven then, or the assists are off.
  const DriveControls* assistedDrive() const;
  // From the settings (the window), or a script's or recording's events.
  void SetDriveAssists(const DriveAssists& assists) { assist_.Set(assists); }

  // The player's actions, through the bindings: how far an action is
  // pressed in [0, 1] (a bound key held is 1; a gamepad's trigger or stick
  // may give less), whether it is held, and whether it went down this frame.
  // While the game is covered (below) every action reads as let go; the raw
  // keys above stay as the keyboard has them, for the front ends.
  float ActionAmount(Action action) const;
  bool GetAction(Action action) const { return ActionAmount(action) >= kHeldAmount; }
  bool GetActionDown(Action action) const;
  Bindings& bindings() { return bindings_; }
  const Bindings& bindings() const { return bindings_; }

  // While something covers the whole game (a full-screen ad, the consent
  // form), keys and devices reach none of it, as the pointer reaches only the
  // cover: the actions read as let go, and a press made then is dropped
  // rather than kept for the frame after the cover has gone. `covered` is
  // asked as each press comes and at each frame's start.
  void SetGameCoveredQuery(std::function<bool()> covered) { covered_query_ = std::move(covered); }
  bool gameCovered() const { return covered_; }

  // ---- written by front ends, before a frame ----
  void SetTouches(std::vector<Touch> touches) {
    touches_ = std::move(touches);
    ++touches_version_;
  }
  // One finger at a time: down adds it at the end of the list (or moves it
  // when already down), up removes it.
  void TouchDown(int finger_id, glm::vec2 position);
  void TouchMove(int finger_id, glm::vec2 position);
  void TouchUp(int finger_id);
  const Touch* FindTouch(int finger_id) const;
  void SetMousePosition(glm::vec2 position) { mouse_position_ = position; }
  void SetMouseButton(int button, bool down);
  // A key press that the next frame sees as going down.
  void PressKey(Key key) {
    if (!CoveredNow()) pending_down_[static_cast<size_t>(key)] = true;
  }
  void SetKeyHeld(Key key, bool held);
  // An action from a device other than the keyboard (a gamepad), in [0, 1];
  // stays until changed. Rising past half way is a press, as a key's going down.
  void SetDeviceAction(Action action, float amount);
  // A drive control value from a script or the autopilot; stays until changed.
  void SetAxis(DriveAxis axis, float value) { axes_[AxisIndex(axis)] = value; }
  // On-screen controls add their share each frame (reset at the frame start).
  void AddAxisContribution(DriveAxis axis, float value) { shares_[AxisIndex(axis)].next += value; }

  // Makes key and device presses written so far visible as this frame's. BeginFrame does
  // it for presses made before the frame; a part of the engine that writes
  // input at the start of the frame (an input script) calls it after writing,
  // whether its turn in the frame comes before Input's or after.
  void LatchPending();

  void BeginFrame() override;
  static const char* KeyName(Key key);
  static bool KeyFromName(std::string_view name, Key& out);

 private:
  static constexpr float kHeldAmount = 0.5f;
  static constexpr size_t kActions = static_cast<size_t>(Action::Count);
  Engine& engine_;
  Bindings bindings_;
  std::array<float, kActions> device_amounts_{};
  std::array<bool, kActions> device_down_{};
  std::array<bool, kActions> device_pending_{};
  std::vector<Touch> touches_;
  uint64_t touches_version_ = 0;
  glm::vec2 mouse_position_{0.0f};
  std::array<bool, 3> mouse_buttons_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_held_{};
  std::array<bool, static_cast<size_t>(Key::Count)> keys_down_{};
  std::array<bool, static_cast<size_t>(Key::Count)> pending_down_{};
  int64_t latched_frame_ = -1;  // the frame whose key presses keys_down_ holds
  std::function<bool()> covered_query_;
  bool covered_ = false;  // as the query said at this frame's start
  bool CoveredNow() const { return covered_query_ && covered_query_(); }
  // Kept between frames so steady play reuses their storage.
  std::vector<PointerChange> changes_;
  uint64_t last_serial_ = 0;
  uint64_t kept_after_ = 0;  // changes up to this serial are dropped at the next frame's latch
  void NoteChange(int pointer_id, bool down, glm::vec2 position);
  void DropHandledChanges();
  static constexpr size_t kAxes = static_cast<size_t>(DriveAxis::Count);
  static size_t AxisIndex(DriveAxis axis) { return static_cast<size_t>(axis); }
  struct Share {
    float current = 0.0f;  // read this frame
    float next = 0.0f;     // being added for the next frame
  };
  std::array<float, kAxes> axes_{};
  std::array<Share, kAxes> shares_{};
  DriveAssist assist_;
  int64_t assisted_frame_ = -1;  // the frame `assisted_` was stepped for
  DriveControls assisted_;
  // The drive buttons hold the axes a frame after their keys: the pedals
  // pressed last frame go with this frame's axes.
  DriveTaps taps_for_next_frame_;
};

}  // namespace platform
