/*
 * Puts meshes on the GL and hands out their ids, which are indices into a list that only grows, so
 * an id stays good for the store's life. Upload records the per-vertex layout once in a vertex
 * array; Bind then points the per-instance attributes at a batch's part of the instance buffer,
 * and must run before that batch is drawn.
 */
#include "app/render/mesh_store.h"

#include <cstddef>

#include "app/render/gl.h"
#include "app/render/mesh_builder.h"

namespace farmapp::window {

MeshStore::MeshStore() {
  for (const char* shape : ShapeNames()) {
    const std::vector<ModelVertex> vertices = BuildShape(shape);
    const int mesh = Upload(vertices.data(), vertices.size());
    by_shape_[shape] = mesh;
    const std::string name = shape;
    if (name == "Plane") plane_ = mesh;
    if (name == "Box") box_ = mesh;
    if (name == kSlab) slab_ = mesh;
  }
}

// Deletes GL objects, so the context must still be current here.
MeshStore::~MeshStore() {
  for (Mesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
  }
}

// Appending may move the list, so a Mesh reference taken earlier through operator[] must not be
// kept across this call.
int MeshStore::Upload(const ModelVertex* vertices, size_t count) {
  using Vertex = ModelVertex;
  Mesh mesh;
  mesh.vertex_count = static_cast<int>(count);
  // An empty mesh keeps the zero box, and vertices[0] is not read.
  if (count > 0) mesh.lo = mesh.hi = vertices[0].position;
  for (size_t i = 1; i < count; ++i) {
    mesh.lo = glm::min(mesh.lo, vertices[i].position);
    mesh.hi = glm::max(mesh.hi, vertices[i].position);
  }
  glGenVertexArrays(1, &mesh.vao);
  glBindVertexArray(mesh.vao);
  glGenBuffers(1, &mesh.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, colour)));
  // A divisor of 1 advances these once per instance instead of once per vertex. Their pointers are
  // left for Bind to set.
  for (int i = 3; i <= 7; ++i) {
    glEnableVertexAttribArray(static_cast<GLuint>(i));
    glVertexAttribDivisor(static_cast<GLuint>(i), 1);
  }
  glBindVertexArray(0);
  meshes_.push_back(mesh);
  return static_cast<int>(meshes_.size()) - 1;
}

int MeshStore::ForShape(const std::string& shape) const {
  auto it = by_shape_.find(shape);
  return it != by_shape_.end() ? it->second : box_;
}

// The cache key is the model's address, so a ModelData must stay alive and in place while the
// store is used.
const std::vector<int>& MeshStore::ForModel(const ModelData& model) {
  auto it = by_model_.find(&model);
  if (it != by_model_.end()) return it->second;
  std::vector<int> ids;
  for (const std::vector<ModelVertex>& vertices : model.meshes) ids.push_back(Upload(vertices.data(), vertices.size()));
  return by_model_[&model] = std::move(ids);
}

void MeshStore::Bind(int id, unsigned instances, size_t first) const {
  glBindVertexArray((*this)[id].vao);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // The start goes into the pointers because GL 3.3 and ES 3 draws take no base instance. An
  // Instance is 80 bytes, so first = 3 puts the matrix columns at 240, 256, 272 and 288 and the
  // colour at 304.
  const size_t base = first * sizeof(Instance);
  for (int column = 0; column < 4; ++column) {
    glVertexAttribPointer(static_cast<GLuint>(3 + column), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + static_cast<size_t>(column) * sizeof(glm::vec4)));
  }
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

}  // namespace farmapp::window
