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

// A finger needs a control of about 44 x 44 page pixels (a phone's CSS
// pixels) to hit it surely; the smallest phone held sideways shows the
// game's screen in 844 x 390 of them.
inline constexpr glm::vec2 kPhoneScreen{844.0f, 390.0f};
inline constexpr float kMinTouchSize = 44.0f;

// Every button smaller than `min_size` on either side when the canvas is
// scaled to a window of `window` pixels, as a phone shows it.
std::vector<LayoutFault> CheckTouchSizes(Engine& engine, glm::vec2 window = kPhoneScreen,
                                         float min_size = kMinTouchSize);
// The same measure of one control `size` canvas units big: what is wrong
// with it, or "" when a finger hits it surely.
std::string TouchSizeFault(glm::vec2 size, glm::vec2 window = kPhoneScreen, float min_size = kMinTouchSize);

// True when `inner` lies whole inside `outer` (both corner and size).
bool RectInside(const glm::vec4& inner, const glm::vec4& outer);

}  // namespace platform
