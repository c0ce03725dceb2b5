#pragma once
// The colours of the window's marks that tell a state or a place apart: the
// warning sign beside "Careful!", the next goal's marker and edge pointer,
// and the shade over a locked level's button. Each pairs a light fill with a
// dark ink or edge, so it reads by its lightness against grass, soil, road,
// sky and its own banner as well as by its hue; the colour-vision test holds
// them to that under red-green colour blindness. Colours in 0..255 sRGB.

#include <glm/vec3.hpp>

namespace farmapp::window {

inline constexpr glm::vec3 kWarningSignFill{255.0f, 205.0f, 40.0f};
inline constexpr glm::vec3 kWarningSignInk{25.0f, 25.0f, 25.0f};

inline constexpr glm::vec3 kGoalFill{255.0f, 196.0f, 40.0f};
inline constexpr glm::vec3 kGoalEdge{25.0f, 25.0f, 25.0f};

// A locked button is drawn under this shade, at this opacity, beside its padlock.
inline constexpr glm::vec3 kLockShade{30.0f, 30.0f, 30.0f};
inline constexpr float kLockShadeOpacity = 110.0f / 255.0f;

// A colour as it shows under the lock's shade.
inline glm::vec3 UnderLockShade(glm::vec3 colour) {
  return colour * (1.0f - kLockShadeOpacity) + kLockShade * kLockShadeOpacity;
}

}  // namespace farmapp::window
