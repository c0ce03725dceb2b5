#pragma once
// Lane markings: dashes down the middle of every road, along its longer
// side, so they follow the road whichever way it runs. They lie with the
// field pieces (drawn before the road under them), a little above it.

#include <glm/glm.hpp>

#include "app/render/batches.h"

namespace farmapp::window {

class Frustum;

// Adds the dashes the frustum sees on a road (its model matrix: the unit
// box scaled to the road) to the frame's batches, as `slab_mesh` instances.
void AddLaneMarkings(const glm::mat4& road, const Frustum& frustum, int slab_mesh, FrameBatches& batches);

}  // namespace farmapp::window
