#pragma once
// The window's own help for finding the way, painted over the 3D view from
// what the game shows: the next goal's marker or edge pointer, the minimap,
// and the words on the field's bar. It reads the game and writes nothing.

#include <optional>

#include <glm/glm.hpp>

#include "app/render/view_point.h"

namespace platform {
class Engine;
}

namespace farmapp::window {

class WayOverlay {
 public:
  // Before the scene's UI, so every panel lies over what is painted here.
  void PaintUnderUi(platform::Engine& engine, const std::optional<ViewPoint>& view, glm::vec2 window_size);
};

}  // namespace farmapp::window
