#pragma once
// Paints the scene's screen UI (canvases, panels, labels, sliders, buttons)
// and the simulated ad networks' screens with Dear ImGui, scaled from the
// 1280 x 720 reference screen to the window.

#include <glm/glm.hpp>

namespace platform {
class Engine;
}

namespace farmapp::window {

class UiPainter {
 public:
  // Draws every live UI rectangle in the UI's draw order; the pedals lit as
  // far as they are held. `compact_controls`: the touch controls as small
  // faint icons in their places (keys or a pad drive; see hud_device.h).
  void PaintSceneUi(platform::Engine& engine, glm::vec2 window_size, bool compact_controls = false);
  // The ad screen over everything: banners, the open full-screen ad over
  // them with its controls, the consent form on top, each where the ad
  // screen lays it out (and where presses find it).
  void PaintAds(platform::Engine& engine, glm::vec2 window_size);
};

}  // namespace farmapp::window
