#pragma once
// How a colour looks to a player with red-green colour blindness (protanopia,
// deuteranopia), by the projection of Vienot, Brettel and Mollon (1999) on
// linear RGB. The HUD's colours that tell states apart are tested through it,
// so no state rests on a difference of red and green alone.

#include <glm/glm.hpp>

namespace farmapp::window {

enum class ColourVision { Protanopia, Deuteranopia };

// `rgb` and the result in 0..255 sRGB.
glm::vec3 SimulateColourVision(glm::vec3 rgb, ColourVision vision);

}  // namespace farmapp::window
