#pragma once
// The line from the eye to what a view is about (the vehicle a driving view
// follows). A house, a hedge or a tree standing across it would hide the
// vehicle from the player, so the scene draws whatever stands across it
// see-through; the vehicle itself and what it carries or tows are never faded.

#include <glm/glm.hpp>

namespace platform {
class SceneObject;
}

namespace farmapp::window {

struct Sightline {
  glm::vec3 eye{0.0f};
  glm::vec3 subject{0.0f};
  const platform::SceneObject* subject_object = nullptr;
};

// Whether the box a mesh renderer draws (the unit box placed by `model`)
// stands across the sightline: it is at least as tall as a person, so the
// ground, roads and low fences the eye looks over are never faded, and the
// segment from the eye to the subject passes through it.
bool StandsAcross(const glm::mat4& model, const Sightline& line);

}  // namespace farmapp::window
