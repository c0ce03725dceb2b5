#pragma once
// How a canvas laid out for the reference screen fills a window of any size.
//
// The canvas is scaled by one factor in both directions, so nothing is
// stretched. The factor matches the window's width when the window is
// narrower than the reference shape and its height when it is wider: the
// canvas then covers the whole window and is never smaller than the
// reference screen in either direction, so whatever is laid out on the
// reference screen stays whole on screen, and rectangles anchored to an edge
// stay at that edge. Pointer positions go through the same transform.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace platform {

class CanvasScaler {
 public:
  static constexpr glm::vec2 kReferenceScreen{1280.0f, 720.0f};

  CanvasScaler() = default;
  explicit CanvasScaler(glm::vec2 window_pixels) : window_(glm::max(window_pixels, glm::vec2(1.0f))) {}

  // 0 matches the window's width, 1 its height (between: a blend, as the
  // geometric mean of the two factors weighted by it).
  float match() const { return Aspect(window_) < Aspect(kReferenceScreen) ? 0.0f : 1.0f; }
  // Window pixels per canvas unit.
  float scale() const {
    const glm::vec2 ratio = window_ / kReferenceScreen;
    const float m = match();
    return std::exp2(std::log2(ratio.x) * (1.0f - m) + std::log2(ratio.y) * m);
  }
  glm::vec2 window() const { return window_; }
  // The canvas's own rectangle, in canvas units: the window, scaled.
  glm::vec2 canvasSize() const { return window_ / scale(); }

  // A window point (pixels, origin top left) to canvas units (origin bottom left).
  glm::vec2 ToCanvas(glm::vec2 window_point) const {
    return glm::vec2(window_point.x, window_.y - window_point.y) / scale();
  }
  // A canvas point to window pixels (origin top left).
  glm::vec2 ToWindow(glm::vec2 canvas_point) const {
    const glm::vec2 p = canvas_point * scale();
    return {p.x, window_.y - p.y};
  }

 private:
  static float Aspect(glm::vec2 size) { return size.x / size.y; }
  glm::vec2 window_{kReferenceScreen};
};

}  // namespace platform
