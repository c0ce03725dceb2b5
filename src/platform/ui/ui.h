#pragma once
// Screen UI: canvases and panels are ordinary scene objects; these components
// give them a screen rectangle, labels, sliders and buttons.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace platform {

// A rectangle on screen, anchored to a point of the parent's rectangle (or of
// the screen at a canvas root). Positions are in pixels of a 1280 x 720
// reference screen, origin at the bottom left; the window scales them.
class UIRect : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};  // 0,0 bottom left .. 1,1 top right of the parent
  glm::vec2 pivot{0.5f, 0.5f};   // the point of this rectangle placed at the anchor
  glm::vec2 offset{0.0f};        // from the anchor, pixels
  glm::vec2 size{100.0f, 40.0f};
  // Draw and hit-test order among siblings: a higher order is drawn later,
  // on top; equal orders keep the hierarchy order.
  int order = 0;
  // False for rectangles that let presses through (labels over a button,
  // decorations); they are still drawn.
  bool raycastTarget = true;

  // Bottom-left corner and size on the reference screen. A canvas's own
  // rectangle is the whole screen.
  glm::vec4 ScreenRect() const;
  bool Contains(glm::vec2 screen_point) const { return ContainsPoint(ScreenRect(), screen_point); }
  static bool ContainsPoint(const glm::vec4& rect, glm::vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
  }
  static constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};
  static void Describe(Fields<UIRect>& f);
};

// Marks the root of a screen UI; its rectangle is the whole screen. Canvases
// with a higher sorting order are drawn over lower ones.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  static void Describe(Fields<Canvas>& f);
};

// A filled rectangle (panel backgrounds, the flicker panel, icons).
class Image : public Component {
 public:
  glm::vec4 color{1.0f};
  std::shared_ptr<class Texture> texture;
  static void Describe(Fields<Image>& f);
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 24;
  glm::vec4 color{1.0f};
  static void Describe(Fields<Text>& f);
};

// A bar that shows `value` between the scene's minValue and maxValue. The
// player does not drag it; the game sets the value.
class Slider : public Component {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  // How full the bar is drawn, 0 to 1 (values outside the range are drawn
  // at its ends; the value itself is kept as set).
  float normalizedValue() const;
  static void Describe(Fields<Slider>& f);
};

// A press calls every bound operation, in order, but only while the button
// is interactable and live (enabled on an object active in the hierarchy).
// A press by pointer is a pointer going down and coming up over the button.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OperationBinding> onClick;

  // Returns whether the press was taken. A binding that cannot be called
  // (target gone, no such operation, an argument that does not fit) logs one
  // warning and the others still run.
  bool Press();
  int presses() const { return presses_; }
  static void Describe(Fields<Button>& f);

 private:
  int presses_ = 0;
};

enum class PressResult { Pressed, NoObject, NoButton, NotLive };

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
  };
  void PointerDown(int pointer_id, glm::vec2 position);
  void PointerUp(int pointer_id, glm::vec2 position);
  void CollectRoots();
  void VisitInDrawOrder(SceneObject& object);

  Engine& engine_;
  std::vector<Held> held_;
  bool mouse_was_down_ = false;
  std::vector<Touch> touches_before_;
  // Kept between calls so a steady frame reuses their storage.
  std::vector<UIRect*> draw_order_;
  struct Root {
    SceneObject* object;
    int sorting_order;
  };
  std::vector<Root> roots_;
};

}  // namespace platform
