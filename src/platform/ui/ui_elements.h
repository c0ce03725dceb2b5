#pragma once
// The screen elements of a canvas: rectangles, canvases, images, labels and
// sliders. They only describe what is drawn; the window draws them.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine.h"
#include "platform/ui/canvas_scaler.h"

namespace platform {

// A rectangle on screen, anchored to a point of the parent's rectangle (or of
// the canvas at a canvas root). Positions are in canvas units, origin at the
// bottom left: pixels of the 1280 x 720 reference screen, which the canvas
// scaler (canvas_scaler.h) fits to the window without stretching. On a
// window of another shape the canvas is wider or taller than the reference
// screen, so rectangles anchored to an edge stay at that edge.
class UIRect : public Component {
 public:
  glm::vec2 anchor{0.5f, 0.5f};  // 0,0 bottom left .. 1,1 top right of the parent
  glm::vec2 pivot{0.5f, 0.5f};   // the point of this rectangle placed at the anchor
  glm::vec2 offset{0.0f};        // from the anchor, pixels
  glm::vec2 size{100.0f, 40.0f};
  // Covers the whole of the parent's rectangle (panel backgrounds, the
  // flicker panel); anchor, pivot, offset and size are then not used.
  bool stretch = false;
  // Draw and hit-test order among siblings: a higher order is drawn later,
  // on top; equal orders keep the hierarchy order.
  int order = 0;
  // False for rectangles that let presses through (labels over a button,
  // decorations); they are still drawn.
  bool raycastTarget = true;

  // Bottom-left corner and size in canvas units. A canvas's own rectangle is
  // the whole canvas: the reference screen, or the window as the UI system's
  // scaler sees it.
  glm::vec4 ScreenRect() const;
  bool Contains(glm::vec2 screen_point) const { return ContainsPoint(ScreenRect(), screen_point); }
  static bool ContainsPoint(const glm::vec4& rect, glm::vec2 p) {
    return p.x >= rect.x && p.y >= rect.y && p.x <= rect.x + rect.z && p.y <= rect.y + rect.w;
  }
  static constexpr glm::vec2 kReferenceScreen = CanvasScaler::kReferenceScreen;
  static void Describe(Fields<UIRect>& f);

 private:
  glm::vec4 CanvasRect() const;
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

// A warning sign at the left end of its rectangle (a square as tall as it,
// drawn a little inside): a triangle with "!" in it, beside the warning's
// words, so a warning does not rest on its banner's colour alone.
class WarningSign : public Component {
 public:
  static void Describe(Fields<WarningSign>&) {}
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

}  // namespace platform
