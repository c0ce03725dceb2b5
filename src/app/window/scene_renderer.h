#pragma once
// Draws the scene's mesh renderers from the active camera. Objects that
// share a shape and a texture are drawn together in one instanced call, so a
// field of hundreds of pieces costs the same number of calls as one piece.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Engine;
class Camera;
class Texture;
}  // namespace platform

namespace farmapp::window {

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
  // scenes into a viewport of the given pixels.
  DrawStats Draw(platform::Engine& engine, int width, int height);

  // The camera the window looks through: the highest-depth enabled camera,
  // the main camera among equals.
  static platform::Camera* ActiveCamera(platform::Engine& engine);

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
  struct BatchKey {
    int mesh;
    unsigned texture;
    bool operator<(const BatchKey& o) const { return mesh != o.mesh ? mesh < o.mesh : texture < o.texture; }
  };

  int MeshFor(const std::string& shape) const;
  unsigned TextureFor(const platform::Texture* texture);

  unsigned program_ = 0;
  int view_proj_location_ = -1;
  int light_location_ = -1;
  unsigned instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  std::vector<Mesh> meshes_;
  std::map<std::string, int> mesh_by_shape_;
  unsigned white_texture_ = 0;
  std::map<std::string, unsigned> pattern_textures_;
  // Kept between frames so steady play reuses their storage.
  std::map<BatchKey, std::vector<Instance>> batches_;
  std::vector<Instance> upload_;
};

}  // namespace farmapp::window
