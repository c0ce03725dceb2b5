#pragma once
// Marks drawn over the finished scene for this frame only (where a goal is,
// what to drive to): any of the renderer's shapes, placed in the world, lit
// as the scene is but without fog or shadow, blended by their colour's
// alpha, hidden behind what stands in front of them. The caller adds them
// before each Draw; each frame starts with none.

#include <vector>

#include <glm/glm.hpp>

#include "app/render/mesh_store.h"
#include "app/render/render_frame.h"
#include "app/render/scene_programs.h"

namespace farmapp::window {

class OverlayPass {
 public:
  // Needs the GL context current.
  OverlayPass();
  ~OverlayPass();
  OverlayPass(const OverlayPass&) = delete;
  OverlayPass& operator=(const OverlayPass&) = delete;

  void Add(int mesh, const glm::mat4& model, const glm::vec4& colour);
  // Draws the frame's marks, then forgets them.
  void Draw(const RenderFrame& frame, const ScenePrograms& programs);

 private:
  struct Mark {
    int mesh;
    Instance instance;
  };
  std::vector<Mark> marks_;
  std::vector<Instance> upload_;
  unsigned instance_vbo_ = 0;
};

}  // namespace farmapp::window
