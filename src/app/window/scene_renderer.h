#pragma once
// Draws the scene's mesh renderers from a view point. Objects that share a
// shape and a texture are drawn together in one instanced call, so a field of
// hundreds of pieces costs the same number of calls as one piece.
//
// The window often runs on a software rasteriser, where every covered pixel
// costs shader time: the per-face work (lighting, which way the texture is
// laid) is done per vertex, opaque batches are drawn without blending, and
// ground-sized objects are drawn after everything standing on them, so the
// depth test throws away the ground under the fields and roads before it is
// shaded.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/view_point.h"
#include "app/window/walk_animation.h"

namespace platform {
class Engine;
class MeshRenderer;
class SceneObject;
class Texture;
}  // namespace platform

namespace farmapp::window {

class Frustum;
struct Figure;

struct DrawStats {
  int objects = 0;
  int draw_calls = 0;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the frame and draws every visible mesh renderer of the engine's
  // scenes into a viewport of the given pixels, from the active camera.
  DrawStats Draw(platform::Engine& engine, int width, int height);
  // The same from a given view point.
  DrawStats Draw(platform::Engine& engine, int width, int height, const ViewPoint& view);

 private:
  struct Mesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    int vertex_count = 0;
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  // Batches are drawn in key order: opaque before see-through, and within
  // each, the ground after what stands on it and the land after the ground.
  struct BatchKey {
    bool see_through;
    int ground_layer;
    int mesh;
    unsigned texture;
    bool mirrored;
    bool operator<(const BatchKey& o) const {
      if (see_through != o.see_through) return o.see_through;
      if (ground_layer != o.ground_layer) return ground_layer < o.ground_layer;
      if (mesh != o.mesh) return mesh < o.mesh;
      return texture != o.texture ? texture < o.texture : mirrored < o.mirrored;
    }
  };

  struct Program {
    unsigned id = 0;
    int view_proj = -1;
    int light = -1;
  };
  struct LoadedTexture {
    unsigned id = 0;  // 0: drawn in plain colour
    glm::vec4 mean{1.0f};
  };

  // The meshes a figure (a person, a cow) is drawn with.
  struct FigureMeshes {
    const Figure* figure = nullptr;
    int body = 0;
    int limbs[4] = {};
  };

  int MeshFor(const std::string& shape) const;
  const LoadedTexture& TextureFor(const platform::Texture* texture);
  void Collect(platform::SceneObject& object, const Frustum& frustum, DrawStats& stats);
  void AddFigure(const platform::SceneObject& object, const platform::MeshRenderer& renderer,
                 const FigureMeshes& meshes, BatchKey key, const glm::vec4& color);
  void Upload();

  Program textured_;
  Program plain_;
  unsigned instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  std::vector<Mesh> meshes_;
  std::map<std::string, int> mesh_by_shape_;
  int plane_mesh_ = -1;
  int box_mesh_ = -1;
  int slab_mesh_ = -1;
  std::map<std::string, LoadedTexture> pattern_textures_;
  std::map<std::string, FigureMeshes, std::less<>> figure_meshes_;
  WalkAnimation walk_;
  // Kept between frames so steady play reuses their storage.
  std::map<BatchKey, std::vector<Instance>> batches_;
  std::vector<Instance> upload_;
};

}  // namespace farmapp::window
