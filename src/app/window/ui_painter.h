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
  // Draws every live UI rectangle in the UI's draw order.
  void PaintSceneUi(platform::Engine& engine, glm::vec2 window_size);
  // Banners, the open full-screen ad and the consent form, with their
  // controls answering through the ad screen. Returns true while an ad or a
  // form covers the screen (the game's UI should not take the pointer then).
  bool PaintAds(platform::Engine& engine, glm::vec2 window_size, float real_dt);

 private:
  float full_screen_ad_seconds_ = 0.0f;  // how long the open full-screen ad has shown
  bool full_screen_ad_was_open_ = false;
};

}  // namespace farmapp::window
