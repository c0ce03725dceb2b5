/*
 * Moves a focus over the buttons that could be pressed now and turns menu, confirm and pause keys
 * into button presses. BeginFrame drives it: pointer presses hide the focus, the pause key is
 * handled, the menu keys move or press, and a focus still shown is put back on a pressable button.
 * The list of buttons is rebuilt from the UI system's draw order whenever it is needed; only the
 * focused button, whether it is shown and the last pointer serial last between frames.
 */
#include "platform/ui/ui_navigation.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace platform {

namespace {

// Buttons whose centres are this close in height share a row.
constexpr float kRowTolerance = 12.0f;
// Among the buttons the way the focus goes, sideways distance counts this
// many times over distance along.
constexpr float kSidewaysWeight = 2.0f;

glm::vec2 Centre(const UIRect& rect) {
  const glm::vec4 r = rect.ScreenRect();
  return {r.x + 0.5f * r.z, r.y + 0.5f * r.w};
}

glm::vec2 CentreOf(const Button& button) {
  const UIRect* rect = button.sceneObject().GetComponent<UIRect>();
  return rect ? Centre(*rect) : glm::vec2(0.0f);
}

bool BeforeInReading(const Button* a, const Button* b) {
  const glm::vec2 ca = CentreOf(*a), cb = CentreOf(*b);
  if (std::fabs(ca.y - cb.y) > kRowTolerance) return ca.y > cb.y;
  return ca.x < cb.x;
}

bool IsLive(const Button& b) { return b.interactable && b.isActiveAndEnabled(); }

}  // namespace

std::shared_ptr<UINavigation> UINavigation::CreateDefault(Engine& engine) {
  return std::make_shared<UINavigation>(engine);
}

// Registers itself here and unregisters in the destructor, so the engine must outlive this object.
UINavigation::UINavigation(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

UINavigation::~UINavigation() { engine_.RemoveSystem(this); }

// Whether a press at the rectangle's centre would reach it (or the object
// it passes presses to), as a finger there would: on the screen and under
// no other rectangle that takes presses.
bool UINavigation::Uncovered(UIRect& rect, const std::vector<UIRect*>& order) const {
  const glm::vec2 centre = Centre(rect);
  // Off the screen, no finger reaches it.
  if (!UIRect::ContainsPoint({0.0f, 0.0f, UIRect::kReferenceScreen.x, UIRect::kReferenceScreen.y}, centre))
    return false;
  // Walks from the topmost rectangle down; the first that takes presses and holds the centre
  // decides. Receivers are compared, not rectangles, so a picture lying on a button that passes
  // its presses to that button does not count as cover.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!(*it)->raycastTarget || !(*it)->Contains(centre)) continue;
    return UISystem::PointerReceiver(**it) == UISystem::PointerReceiver(rect);
  }
  return false;
}

std::vector<Button*> UINavigation::PressableButtons() {
  std::vector<Button*> buttons;
  // This refers to the UI system's own list, which the next DrawOrder call clears and refills.
  // Uncovered is handed the list for that reason: calling DrawOrder inside the loop would break
  // the iteration.
  const std::vector<UIRect*>& order = engine_.Service<UISystem>().DrawOrder();
  for (UIRect* rect : order) {
    Button* b = rect->sceneObject().GetComponent<Button>();
    if (b && rect->raycastTarget && IsLive(*b) && Uncovered(*rect, order)) buttons.push_back(b);
  }
  std::stable_sort(buttons.begin(), buttons.end(), BeforeInReading);
  return buttons;
}

bool UINavigation::AtTheControls() {
  // With no held controls named, the draw order need not be built.
  if (heldControls.empty()) return false;
  const std::vector<UIRect*>& order = engine_.Service<UISystem>().DrawOrder();
  for (UIRect* rect : order) {
    if (!rect->raycastTarget) continue;
    SceneObject* receiver = UISystem::PointerReceiver(*rect);
    if (!receiver) continue;
    // The type is looked for on the object that would receive the press, so a drawn-only child
    // over a pedal still counts as the pedal.
    const bool held = std::any_of(receiver->components().begin(), receiver->components().end(), [&](const auto& c) {
      return c->isActiveAndEnabled() &&
             std::find(heldControls.begin(), heldControls.end(), c->TypeName()) != heldControls.end();
    });
    if (held && Uncovered(*rect, order)) return true;
  }
  return false;
}

bool UINavigation::PressUncoveredByName(std::string_view name) {
  SceneObject* o = engine_.Find(name);
  if (!o) return false;
  Button* b = o->GetComponent<Button>();
  UIRect* rect = o->GetComponent<UIRect>();
  if (!b || !rect || !IsLive(*b)) return false;
  if (!Uncovered(*rect, engine_.Service<UISystem>().DrawOrder())) return false;
  return b->Press();
}

bool UINavigation::PressPauseKey() {
  for (const std::string& name : pauseButtons) {
    // Stops at the first press that succeeds: going on could press the resume button that the
    // pause button has just brought up.
    if (PressUncoveredByName(name)) return true;
  }
  return false;
}

bool UINavigation::PressPause() { return !pauseButtons.empty() && PressUncoveredByName(pauseButtons.front()); }

// Returns true when it had to show or reset the focus, which uses up the key. After false, the
// focused button is alive and in the list, so callers may dereference it. An empty list clears the
// focus but leaves it shown, and KeepFocusOnScreen then gives it to the first button that appears.
bool UINavigation::ShowFocusIfHidden(const std::vector<Button*>& buttons) {
  Button* current = focused_.TryGet();
  if (shown_ && current && std::find(buttons.begin(), buttons.end(), current) != buttons.end()) return false;
  focused_ = buttons.empty() ? Ref<Button>() : Ref<Button>(buttons.front());
  shown_ = true;
  return true;
}

// The nearest button within 45 degrees of the direction; failing that, the
// nearest anywhere on that side.
void UINavigation::MoveFocus(glm::vec2 direction) {
  const std::vector<Button*> buttons = PressableButtons();
  if (ShowFocusIfHidden(buttons) || buttons.empty()) return;
  const glm::vec2 from = CentreOf(*focused_);
  Button* best = nullptr;
  bool best_in_cone = false;
  float best_score = 0.0f;
  for (Button* b : buttons) {
    const glm::vec2 d = CentreOf(*b) - from;
    const float along = glm::dot(d, direction);
    const float sideways = std::fabs(d.x * direction.y - d.y * direction.x);
    // Leaves out the focused button and those level with it or behind; the direction must have
    // unit length for this to be in canvas units.
    if (b == focused_.TryGet() || along <= 1.0f) continue;
    const bool in_cone = along >= sideways;
    const float score = along + kSidewaysWeight * sideways;
    // A button inside the cone beats one outside it whatever the scores. Going right, one at
    // 100,30 from the focus scores 100 + 2 * 30 = 160 and still wins over one at 20,25, which
    // scores 70 but lies more sideways than along. On equal scores the earlier in the list stays.
    if (!best || (in_cone && !best_in_cone) || (in_cone == best_in_cone && score < best_score)) {
      best = b;
      best_in_cone = in_cone;
      best_score = score;
    }
  }
  if (best) focused_ = Ref<Button>(best);
}

void UINavigation::StepFocus(int by) {
  const std::vector<Button*> buttons = PressableButtons();
  if (ShowFocusIfHidden(buttons) || buttons.empty()) return;
  const auto it = std::find(buttons.begin(), buttons.end(), focused_.TryGet());
  const int n = static_cast<int>(buttons.size());
  const int at = static_cast<int>(it - buttons.begin());
  // The second % keeps a step back from the first button in range: at 0, by -1, n 3 gives -1, then
  // 2, the last button.
  focused_ = Ref<Button>(buttons[static_cast<size_t>(((at + by) % n + n) % n)]);
}

Button* UINavigation::TheOneForwardButton(const std::vector<Button*>& buttons) const {
  Button* found = nullptr;
  for (Button* b : buttons) {
    const std::string& name = b->sceneObject().name();
    if (std::find(backButtons.begin(), backButtons.end(), name) != backButtons.end()) continue;
    // A second candidate makes the choice unclear, so confirm must not press either.
    if (found) return nullptr;
    found = b;
  }
  return found;
}

bool UINavigation::PressFocused() {
  const std::vector<Button*> buttons = PressableButtons();
  Button* current = focused_.TryGet();
  if (shown_ && current && std::find(buttons.begin(), buttons.end(), current) != buttons.end()) {
    return current->Press();
  }
  if (Button* only = TheOneForwardButton(buttons)) return only->Press();
  // Nothing is pressed this time; the player sees the focus first and confirms again.
  ShowFocusIfHidden(buttons);
  return false;
}

void UINavigation::ReadMenuKeys(const Input& input) {
  const bool any = input.GetActionDown(Action::MenuUp) || input.GetActionDown(Action::MenuDown) ||
                   input.GetActionDown(Action::MenuLeft) || input.GetActionDown(Action::MenuRight) ||
                   input.GetActionDown(Action::FocusNext) || input.GetActionDown(Action::Confirm);
  // The key test comes first because AtTheControls walks the whole draw order, which frames
  // without a menu key can do without.
  if (!any || AtTheControls()) return;
  if (input.GetActionDown(Action::MenuUp)) MoveFocus({0.0f, 1.0f});
  if (input.GetActionDown(Action::MenuDown)) MoveFocus({0.0f, -1.0f});
  if (input.GetActionDown(Action::MenuLeft)) MoveFocus({-1.0f, 0.0f});
  if (input.GetActionDown(Action::MenuRight)) MoveFocus({1.0f, 0.0f});
  if (input.GetActionDown(Action::FocusNext)) {
    const bool back = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
    StepFocus(back ? -1 : 1);
  }
  // Confirm comes after the moves, so a move and a confirm in the same frame press the newly
  // focused button.
  if (input.GetActionDown(Action::Confirm)) PressFocused();
}

// A player who reaches for the mouse or the screen again has no use for the
// keyboard's focus mark.
void UINavigation::HideOnPointerPress(const Input& input) {
  for (const PointerChange& change : input.pointerChanges()) {
    // Changes already looked at are skipped, or an old press still in the list would hide a focus
    // the keys have shown since.
    if (change.serial <= seen_serial_) continue;
    seen_serial_ = change.serial;
    if (change.down) shown_ = false;
  }
}

// The panel under the focus went away (a press opened another): the focus
// goes to the new panel's first button, as a player working the keys expects.
void UINavigation::KeepFocusOnScreen() {
  if (AtTheControls()) {
    shown_ = false;
    return;
  }
  const std::vector<Button*> buttons = PressableButtons();
  Button* current = focused_.TryGet();
  if (current && std::find(buttons.begin(), buttons.end(), current) != buttons.end()) return;
  focused_ = buttons.empty() ? Ref<Button>() : Ref<Button>(buttons.front());
}

void UINavigation::BeginFrame() {
  const Input* input = engine_.TryService<Input>();
  if (!input) return;
  HideOnPointerPress(*input);
  // Read apart from the menu keys, which do nothing at the controls, so the pause key works while
  // driving too.
  if (input->GetActionDown(Action::Pause)) PressPauseKey();
  ReadMenuKeys(*input);
  // Comes last so that a panel opened or closed by a press above has its focus set within the same
  // frame.
  if (shown_) KeepFocusOnScreen();
}

}  // namespace platform
