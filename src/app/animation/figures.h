#pragma once
// People and cows without a model of their own are drawn as a body and
// limbs, so the limbs can swing as they walk. Pivots and limb shapes are in
// the shape's unit box; a limb's swing is in degrees at full stride, its sign
// which half of the cycle it leads. The shapes are the renderer's own meshes.

#include <span>
#include <string_view>

#include <glm/glm.hpp>

namespace farmapp::window {

struct Limb {
  const char* shape;
  glm::vec3 pivot;
  float swing;
};

struct Figure {
  const char* shape;  // the mesh renderer's shape it draws ("Person", "Cow")
  const char* body;
  float stride;  // metres covered in one cycle of the legs
  float bob;     // metres the body rises at each step
  Limb limbs[4];
};

std::span<const Figure> Figures();

// The figure drawn for a shape; a walker of any other shape walks as a person.
const Figure& FigureFor(std::string_view shape);

}  // namespace farmapp::window
