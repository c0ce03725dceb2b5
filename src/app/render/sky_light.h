#pragma once
// The scene's light and air, shared by the passes that draw with them.

#include <glm/glm.hpp>

namespace farmapp::window {

// The sun, towards it: high in the sky to the left of the road north from
// the farm and a little ahead, so a vehicle's shadow falls beside it, on
// its right, where the driving camera sees it.
inline const glm::vec3 kTowardsSun = glm::normalize(glm::vec3(-0.55f, 1.0f, 0.3f));
inline constexpr glm::vec3 kHorizon{0.78f, 0.86f, 0.93f};
inline constexpr glm::vec3 kZenith{0.32f, 0.55f, 0.88f};
// Fog: clear to this far, then thickening to the horizon's colour.
inline constexpr float kFogStart = 140.0f;
inline constexpr float kFogDepth = 380.0f;

}  // namespace farmapp::window
