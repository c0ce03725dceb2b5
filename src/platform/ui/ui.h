#pragma once
// Screen UI: canvases and panels are ordinary scene objects; these components
// give them a screen rectangle, labels, sliders and buttons.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace platform {

// A rectangle on screen, anchored to a point of the parent's rectangle (or of
// the screen at a canvas root). Positions are in pixels of a 1280 x 720
// reference screen; the window scales them.
class UIRect : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};  // 0,0 bottom left .. 1,1 top right of the parent
  glm::vec2 pivot{0.5f, 0.5f};   // the point of this rectangle placed at the anchor
  glm::vec2 offset{0.0f};        // from the anchor, pixels
  glm::vec2 size{100.0f, 40.0f};
  // Draw and hit-test order among siblings and canvases: later is on top.
  int order = 0;

  // Bottom-left corner and size on the reference screen.
  glm::vec4 ScreenRect() const;
  bool Contains(glm::vec2 screen_point) const { return ContainsPoint(ScreenRect(), screen_point); }
  static bool ContainsPoint(const glm::vec4& rect, glm::vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
  }
  static constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};
  static void Describe(Fields<UIRect>& f);
};

// Marks the root of a screen UI; its rectangle is the whole screen.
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

class Slider : public Component {
 public:
  float value = 0.0f;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  static void Describe(Fields<Slider>& f);
};

// A press calls every bound operation, but only while the button is
// interactable and live (enabled on an object active in the hierarchy).
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OperationBinding> onClick;

  // Returns whether the press was taken.
  bool Press();
  int presses() const { return presses_; }
  void OnPointerUp(const PointerEvent& event) override;
  static void Describe(Fields<Button>& f);

 private:
  int presses_ = 0;
};

// Delivers pointer presses from Input to the topmost live UIRect under the
// pointer, as OnPointerDown/OnPointerUp on its object's components, and lets
// scripts and the autopilot press buttons by object path.
class UISystem : public EngineSystem {
 public:
  static std::shared_ptr<UISystem> CreateDefault(Engine& engine);
  explicit UISystem(Engine& engine);
  ~UISystem() override;

  void BeginFrame() override;
  // Presses the Button on the object at `path` (scene-root path) or, without a
  // '/', the first live object of that name. False when no live, interactable
  // button is there.
  bool PressButton(std::string_view path_or_name);
  // The topmost live UIRect under a point, if any.
  UIRect* HitTest(glm::vec2 screen_point);

 private:
  Engine& engine_;
  struct Held {
    int pointer_id;
    Ref<SceneObject> object;
  };
  std::vector<Held> held_;
  bool mouse_was_down_ = false;
  std::vector<int> touches_before_;
};

}  // namespace platform
