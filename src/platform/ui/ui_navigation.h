#pragma once
// Buttons worked without a pointer: a focus that the menu keys (or a
// gamepad's pad) move over the buttons a player could press now, the
// confirm key pressing the focused one, and the pause key pressing the
// level's own pause or resume button. Every press is the button's own, as
// a click where it stands would be; a button behind a panel is never pressed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_elements.h"

namespace platform {

class UISystem;

class UINavigation : public EngineSystem {
 public:
  static std::shared_ptr<UINavigation> CreateDefault(Engine& engine);
  explicit UINavigation(Engine& engine);
  ~UINavigation() override;

  // The buttons the pause key presses, by object name: the first one that is
  // live and uncovered (the level's pause button, else its resume button).
  std::vector<std::string> pauseButtons;
  // The buttons that go back from a panel, by object name. Confirm with no
  // focus shown presses a panel's one other button ("Start" beside "Back"),
  // never these: going back is the back key's.
  std::vector<std::string> backButtons;
  // Component types that are held rather than clicked (pedals, a joystick, a
  // touch field). While one is uncovered the player is at the controls, the
  // menu keys drive and walk, and no focus is shown.
  std::vector<std::string> heldControls;

  // Reads this frame's actions: after Input's latch and the UI's pointers.
  void BeginFrame() override;

  // Presses the first of `pauseButtons` that is live and uncovered.
  bool PressPauseKey();
  // Presses the first pause button only (pausing, never resuming): for the
  // window losing focus. False when it is not there to press.
  bool PressPause();

  // Live, interactable buttons whose centre no other rectangle covers, in
  // reading order (top row first, left to right).
  std::vector<Button*> PressableButtons();
  bool AtTheControls();
  Button* focused() const { return focused_.TryGet(); }
  bool focusShown() const { return shown_ && focused_; }

  // The focus moves to the nearest pressable button in a direction on the
  // screen (x right, y up), or to the next (+1) or previous (-1) in reading
  // order. The first move only shows the focus.
  void MoveFocus(glm::vec2 direction);
  void StepFocus(int by);
  // Presses the focused button; with no focus shown, the only pressable
  // button that is not a back button if there is one, else shows the focus.
  bool PressFocused();

 private:
  bool Uncovered(UIRect& rect, const std::vector<UIRect*>& order) const;
  bool PressUncoveredByName(std::string_view name);
  bool ShowFocusIfHidden(const std::vector<Button*>& buttons);
  Button* TheOneForwardButton(const std::vector<Button*>& buttons) const;
  void ReadMenuKeys(const Input& input);
  void HideOnPointerPress(const Input& input);
  void KeepFocusOnScreen();

  Engine& engine_;
  Ref<Button> focused_;
  bool shown_ = false;
  uint64_t seen_serial_ = 0;  // the last pointer change looked at
};

}  // namespace platform
