#pragma once
// What every pass of one drawn frame reads: the view, the sun's, the
// frame's batches and the screen's tiles, and the counts the passes add to.

#include <glm/glm.hpp>

namespace farmapp::window {

class FrameBatches;
class MeshStore;
class ScreenTiles;

struct DrawStats {
  int objects = 0;
  int draw_calls = 0;         // the scene's, every pass
  int shadow_draw_calls = 0;  // of those, the shadow map's
};

struct RenderFrame {
  glm::mat4 view_proj;
  glm::mat4 light_view_proj;
  glm::vec3 eye;
  int width, height;  // the viewport's pixels
  unsigned target;    // the framebuffer the scene is drawn into (0: the window's)
  bool shadowed;      // the shadow map is drawn and looked up (high quality)
  FrameBatches& batches;
  const MeshStore& meshes;
  ScreenTiles& tiles;
  DrawStats& stats;
};

}  // namespace farmapp::window
