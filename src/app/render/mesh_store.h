#pragma once
// The meshes on the GL: the window's own shapes (uploaded once at start) and
// each model's meshes (uploaded the first time the model is drawn), by id.
// Every mesh's vertex array also reads a per-instance model matrix and
// colour from the frame's instance buffer (attributes 3-7), so a batch of
// one mesh is one instanced draw.

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/model_library.h"

namespace farmapp::window {

struct Mesh {
  unsigned vao = 0;
  unsigned vbo = 0;
  int vertex_count = 0;
  glm::vec3 lo{0.0f}, hi{0.0f};  // the box round its vertices
};

// One drawn copy of a mesh, as the instance buffer holds it.
struct Instance {
  glm::mat4 model;
  glm::vec4 color;
};

class MeshStore {
 public:
  // Needs the GL context current.
  MeshStore();
  ~MeshStore();
  MeshStore(const MeshStore&) = delete;
  MeshStore& operator=(const MeshStore&) = delete;

  // A shape's mesh; a box for shapes the window does not know.
  int ForShape(const std::string& shape) const;
  // A model's meshes, in the order of its ModelData::meshes.
  const std::vector<int>& ForModel(const ModelData& model);
  const Mesh& operator[](int id) const { return meshes_[static_cast<size_t>(id)]; }

  int box() const { return box_; }
  int plane() const { return plane_; }
  int slab() const { return slab_; }

  // Binds the mesh's vertex array with its instances read from `first` on in `instances`.
  void Bind(int id, unsigned instances, size_t first) const;

 private:
  int Upload(const ModelVertex* vertices, size_t count);

  std::vector<Mesh> meshes_;
  std::map<std::string, int> by_shape_;
  std::unordered_map<const ModelData*, std::vector<int>> by_model_;
  int box_ = -1, plane_ = -1, slab_ = -1;
};

}  // namespace farmapp::window
