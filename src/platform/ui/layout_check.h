#pragma once
// Checks a scene's screen layout as a player would see it: every button and
// every label lies whole on its canvas, and every label's text fits its
// rectangle at its font size. Objects are checked whether or not they are
// active (each panel is laid out to be shown), on the canvas size the UI
// system's scaler gives (the reference screen until a window size is set).

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

class Engine;

struct LayoutFault {
  std::string path;  // the scene object, from the scene root
  std::string what;  // what is wrong, in a sentence without the path
};

// `text_scale` is the player's text size (1 = 100 %): every label's font
// size is measured that much larger.
std::vector<LayoutFault> CheckLayout(Engine& engine, float text_scale = 1.0f);

// True when `inner` lies whole inside `outer` (both corner and size).
bool RectInside(const glm::vec4& inner, const glm::vec4& outer);

}  // namespace platform
