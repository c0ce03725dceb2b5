#pragma once
// Pointer presses from Input to the screen UI, and presses by object path.

#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/ui_elements.h"

namespace platform {

enum class PressResult { Pressed, NoObject, NoButton, NotLive };

// Something drawn over every canvas that takes the pointer where it lies (the
// ad networks' screen): a pointer going down on it is the cover's until it
// comes up, and nothing of the UI under it hears of that pointer.
class ScreenCover {
 public:
  virtual ~ScreenCover() = default;
  virtual bool TakesPointerAt(glm::vec2 point) = 0;
  // A pointer the cover took at `down` came up at `up`: a click where both
  // lie on the same control.
  virtual void PointerReleased(glm::vec2 down, glm::vec2 up) = 0;
};

// Delivers pointer presses from Input to the UI: a pointer going down over
// the topmost raycast-target rectangle raises OnPointerDown on the components
// of that rectangle's object, or of its nearest ancestor whose object does
// more than draw (a label's button); the same pointer coming up raises
// OnPointerUp on that object, and clicks its Button when the pointer is
// still over it. The mouse is pointer -1; touches use their finger id.
// Scripts and the autopilot press buttons by object path.
class UISystem : public EngineSystem {
 public:
  static std::shared_ptr<UISystem> CreateDefault(Engine& engine);
  explicit UISystem(Engine& engine);
  ~UISystem() override;

  void BeginFrame() override;
  // Compares Input with what was last seen and sends the pointer events for
  // the difference. Safe to call more than once a frame: nothing changed,
  // nothing is sent.
  void DispatchPointers();

  // Presses the Button on the object at `path` (scene-root path) or, without
  // a '/', the first live object of that name. False when no live,
  // interactable button is there.
  bool PressButton(std::string_view path_or_name);
  PressResult TryPressButton(std::string_view path_or_name);

  // Presses go to the cover first; null for none.
  void SetCover(std::shared_ptr<ScreenCover> cover) { cover_ = std::move(cover); }
  // The window the canvases fill, in pixels; until set, the reference
  // screen (headless runs lay the UI out on it).
  void SetWindowSize(glm::vec2 pixels) { scaler_ = CanvasScaler(pixels); }
  const CanvasScaler& scaler() const { return scaler_; }

  // The topmost live raycast-target UIRect under a point, if any.
  UIRect* HitTest(glm::vec2 screen_point);
  // The object that takes the pointer events for a hit rectangle.
  static SceneObject* PointerReceiver(UIRect& hit);
  // Every live UIRect in the order they are drawn (later on top): canvases
  // by sorting order, then depth first, siblings by `order`.
  const std::vector<UIRect*>& DrawOrder();

 private:
  struct Held {
    int pointer_id;
    Ref<SceneObject> receiver;
    bool by_cover = false;
    glm::vec2 down_at{0.0f};
  };
  void ReplayChanges(const Input& input);
  void DispatchMouse(bool down, glm::vec2 position);
  void DispatchTouch(int finger_id, bool down, glm::vec2 position);
  void CompareTouches(const std::vector<Touch>& now);
  void PointerDown(int pointer_id, glm::vec2 position);
  void PointerUp(int pointer_id, glm::vec2 position);
  void CollectRoots();
  void VisitInDrawOrder(SceneObject& object);

  Engine& engine_;
  std::shared_ptr<ScreenCover> cover_;
  CanvasScaler scaler_;
  std::vector<Held> held_;
  bool mouse_was_down_ = false;
  uint64_t replayed_serial_ = 0;  // the last pointer change sent on
  std::vector<Touch> touches_before_;
  uint64_t compared_touches_version_ = 0;  // the touch list's version when last compared
  std::unordered_set<int> finger_ids_;     // scratch for the comparison, kept for its storage
  std::vector<Touch> lifted_;
  // Kept between calls so a steady frame reuses their storage.
  std::vector<UIRect*> draw_order_;
  struct Root {
    SceneObject* object;
    int sorting_order;
  };
  std::vector<Root> roots_;
};

}  // namespace platform
