#include "platform/render/model_file.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <limits>
#include <map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/file_text.h"

namespace platform {

namespace {

// glTF's x points left of a model facing +z, the game's right: one mirror
// turns either into the other.
const glm::mat4 kMirrorX = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));

glm::mat4 NodeMatrix(const tinygltf::Node& node) {
  if (node.matrix.size() == 16) {
    glm::dmat4 m;
    std::memcpy(glm::value_ptr(m), node.matrix.data(), sizeof(double) * 16);
    return glm::mat4(m);
  }
  glm::mat4 m(1.0f);
  if (node.translation.size() == 3) {
    m = glm::translate(m, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
  }
  if (node.rotation.size() == 4) {
    const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    m *= glm::mat4_cast(q);
  }
  if (node.scale.size() == 3) m = glm::scale(m, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
  return m;
}

// Where an accessor's elements lie in its buffer.
struct AccessorSpan {
  const unsigned char* first = nullptr;
  size_t stride = 0;
  size_t count = 0;
  const unsigned char* At(size_t i) const { return first + stride * i; }
};

// Finds accessor `index`'s elements of `element` bytes each, with its
// buffer view inside its buffer and every element inside its view. The
// file gives every figure, so none is trusted, and no sum or product of
// them is formed that could wrap.
bool FindSpan(const tinygltf::Model& file, int index, size_t element, AccessorSpan& out, std::string& error) {
  const std::string name = "accessor " + std::to_string(index);
  if (index < 0 || static_cast<size_t>(index) >= file.accessors.size()) {
    error = "a primitive names " + name + ", which is not in the file";
    return false;
  }
  const tinygltf::Accessor& accessor = file.accessors[static_cast<size_t>(index)];
  if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= file.bufferViews.size()) {
    error = name + " has no buffer view";
    return false;
  }
  const tinygltf::BufferView& view = file.bufferViews[static_cast<size_t>(accessor.bufferView)];
  const std::string view_name = "buffer view " + std::to_string(accessor.bufferView);
  if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= file.buffers.size()) {
    error = view_name + " has no buffer";
    return false;
  }
  const std::vector<unsigned char>& data = file.buffers[static_cast<size_t>(view.buffer)].data;
  if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset) {
    error = view_name + " reaches past the end of its buffer";
    return false;
  }
  const size_t stride = view.byteStride != 0 ? view.byteStride : element;
  if (stride < element) {
    error = view_name + "'s stride is shorter than " + name + "'s elements";
    return false;
  }
  out = AccessorSpan{nullptr, stride, 0};
  if (accessor.count == 0) return true;
  if (accessor.byteOffset > view.byteLength) {
    error = name + " starts past the end of its buffer view";
    return false;
  }
  // The last element must end inside the view: (count - 1) * stride +
  // element <= room, asked as a division so that no figure wraps.
  const size_t room = view.byteLength - accessor.byteOffset;
  if (room < element || accessor.count - 1 > (room - element) / stride) {
    error = name + " says it holds " + std::to_string(accessor.count) + " elements, more than its buffer view has";
    return false;
  }
  out.first = data.data() + view.byteOffset + accessor.byteOffset;
  out.count = accessor.count;
  return true;
}

bool ReadPositions(const tinygltf::Model& file, int index, std::vector<glm::vec3>& out, std::string& error) {
  if (index >= 0 && static_cast<size_t>(index) < file.accessors.size()) {
    const tinygltf::Accessor& accessor = file.accessors[static_cast<size_t>(index)];
    if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
      error = "accessor " + std::to_string(index) + " of positions does not hold three floats each";
      return false;
    }
  }
  AccessorSpan span;
  if (!FindSpan(file, index, sizeof(float) * 3, span, error)) return false;
  out.resize(span.count);
  for (size_t i = 0; i < span.count; ++i) std::memcpy(&out[i], span.At(i), sizeof(float) * 3);
  return true;
}

size_t IndexSize(int component_type) {
  switch (component_type) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return 4;
    default: return 0;
  }
}

bool ReadIndices(const tinygltf::Model& file, int index, std::vector<uint32_t>& out, std::string& error) {
  size_t size = 0;
  if (index >= 0 && static_cast<size_t>(index) < file.accessors.size()) {
    const tinygltf::Accessor& accessor = file.accessors[static_cast<size_t>(index)];
    size = accessor.type == TINYGLTF_TYPE_SCALAR ? IndexSize(accessor.componentType) : 0;
    if (size == 0) {
      error = "accessor " + std::to_string(index) + " of indices does not hold unsigned integers";
      return false;
    }
  }
  AccessorSpan span;
  if (!FindSpan(file, index, size, span, error)) return false;
  out.resize(span.count);
  for (size_t i = 0; i < span.count; ++i) {
    const unsigned char* p = span.At(i);
    if (size == 1) {
      out[i] = *p;
    } else if (size == 2) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      out[i] = v;
    } else {
      std::memcpy(&out[i], p, 4);
    }
  }
  return true;
}

glm::vec4 MaterialColour(const tinygltf::Model& file, int index) {
  if (index < 0 || index >= static_cast<int>(file.materials.size())) return glm::vec4(0.8f, 0.8f, 0.8f, 0.0f);
  const tinygltf::Material& material = file.materials[static_cast<size_t>(index)];
  const std::vector<double>& f = material.pbrMetallicRoughness.baseColorFactor;
  const glm::vec3 rgb = f.size() >= 3 ? glm::vec3(f[0], f[1], f[2]) : glm::vec3(1.0f);
  const bool painted = material.name.rfind("Paint", 0) == 0;
  return glm::vec4(rgb, painted ? 1.0f : 0.0f);
}

// A glTF mesh's triangles as its file gives them: corners in threes, in the
// mesh's own axes.
struct Corner {
  glm::vec3 position;
  glm::vec4 colour;
};

glm::vec3 ArrayToVec3(const tinygltf::Value& v) {
  glm::vec3 out(0.0f);
  if (!v.IsArray()) return out;
  for (int i = 0; i < 3 && i < static_cast<int>(v.ArrayLen()); ++i) {
    out[i] = static_cast<float>(v.Get(i).GetNumberAsDouble());
  }
  return out;
}

struct NodeVisit {
  const tinygltf::Model& file;
  ModelData& data;
  std::map<int, int> moving_meshes;               // glTF mesh -> our mesh
  std::map<int, std::vector<Corner>> triangles;   // glTF mesh -> its corners, read once
  std::vector<bool> visited;                      // by node
  size_t vertices = 0;                            // made so far, read and placed
  std::vector<ModelPart> moving;
  std::string error;

  void Visit(int index, const glm::mat4& parent, int depth) {
    if (!error.empty()) return;
    if (index < 0 || index >= static_cast<int>(file.nodes.size())) return;
    // A node has one parent at most, so a node met again is a cycle (or a
    // node given two parents): followed, it would never end.
    if (visited[static_cast<size_t>(index)]) {
      error = "node " + std::to_string(index) + " is reached twice (it is its own ancestor or has two parents)";
      return;
    }
    if (depth > kDeepestModelNode) {
      error = "its nodes nest deeper than " + std::to_string(kDeepestModelNode);
      return;
    }
    visited[static_cast<size_t>(index)] = true;
    const tinygltf::Node& node = file.nodes[static_cast<size_t>(index)];
    // Node matrices in the game's axes: mirrored on both sides.
    const glm::mat4 place = parent * kMirrorX * NodeMatrix(node) * kMirrorX;
    if (node.mesh >= 0 && node.mesh < static_cast<int>(file.meshes.size())) AddMesh(node, place);
    for (int child : node.children) Visit(child, place, depth + 1);
  }

  // Counts `more` vertices against the model's budget; false (and the
  // error set) past it, before they are made.
  bool Spend(size_t more) {
    if (more > kMostModelVertices - vertices) {
      error = "it holds more than " + std::to_string(kMostModelVertices) + " vertices";
      return false;
    }
    vertices += more;
    return true;
  }

  const std::vector<Corner>* Triangles(int mesh_index) {
    auto found = triangles.find(mesh_index);
    if (found != triangles.end()) return &found->second;
    std::vector<Corner> corners;
    for (const tinygltf::Primitive& primitive : file.meshes[static_cast<size_t>(mesh_index)].primitives) {
      if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;
      auto position = primitive.attributes.find("POSITION");
      if (position == primitive.attributes.end()) {
        error = "mesh " + std::to_string(mesh_index) + " has a primitive with no positions";
        return nullptr;
      }
      std::vector<glm::vec3> positions;
      if (!ReadPositions(file, position->second, positions, error)) return nullptr;
      std::vector<uint32_t> order;
      if (primitive.indices >= 0) {
        if (!ReadIndices(file, primitive.indices, order, error)) return nullptr;
      } else {
        if (positions.size() > std::numeric_limits<uint32_t>::max()) {
          error = "mesh " + std::to_string(mesh_index) + " has more corners than it can number";
          return nullptr;
        }
        order.resize(positions.size());
        for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
      }
      const size_t whole = order.size() - order.size() % 3;
      if (!Spend(whole)) return nullptr;
      const glm::vec4 colour = MaterialColour(file, primitive.material);
      corners.reserve(corners.size() + whole);
      for (size_t k = 0; k < whole; ++k) {
        if (order[k] >= positions.size()) {
          error = "mesh " + std::to_string(mesh_index) + " names a corner it does not have";
          return nullptr;
        }
        corners.push_back({positions[order[k]], colour});
      }
    }
    return &triangles.emplace(mesh_index, std::move(corners)).first->second;
  }

  // Appends a mesh's triangles, placed by `place` (already in the game's
  // axes), to `out`. Faces come out wound as the window's shapes are.
  bool Append(int mesh_index, const glm::mat4& place, std::vector<ModelVertex>& out) {
    const std::vector<Corner>* corners = Triangles(mesh_index);
    if (!corners || !Spend(corners->size())) return false;
    const glm::mat3 turn = glm::mat3(place);
    out.reserve(out.size() + corners->size());
    for (size_t t = 0; t + 2 < corners->size(); t += 3) {
      glm::vec3 corner[3];
      for (size_t k = 0; k < 3; ++k) corner[k] = glm::vec3(place * glm::vec4((*corners)[t + k].position, 1.0f));
      // The mirror into the game's axes turns faces inside out: swap two
      // corners, and face normals follow from the corners (flat shading).
      std::swap(corner[1], corner[2]);
      glm::vec3 n = glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
      const float length = glm::length(n);
      n = length > 0.0f ? n / length : turn * glm::vec3(0.0f, 1.0f, 0.0f);
      for (const glm::vec3& p : corner) out.push_back({p, n, (*corners)[t].colour});
    }
    return true;
  }

  void AddMesh(const tinygltf::Node& node, const glm::mat4& place) {
    const std::string role = node.extras.Has("role") ? node.extras.Get("role").Get<std::string>() : "";
    if (role.empty()) {
      Append(node.mesh, place * kMirrorX, data.meshes[0]);
      return;
    }
    auto [it, added] = moving_meshes.emplace(node.mesh, static_cast<int>(data.meshes.size()));
    if (added) {
      data.meshes.emplace_back();
      if (!Append(node.mesh, kMirrorX, data.meshes.back())) return;
    }
    ModelPart part;
    part.mesh = it->second;
    part.rest = place;
    if (role == "wheel") {
      const bool steers = node.extras.Has("steer") && node.extras.Get("steer").Get<bool>();
      part.role = steers ? PartRole::SteeredWheel : PartRole::Wheel;
    } else if (role == "limb") {
      part.role = PartRole::Limb;
      part.swing = node.extras.Has("swing") ? static_cast<float>(node.extras.Get("swing").GetNumberAsDouble()) : 0.0f;
    }
    moving.push_back(part);
  }
};

void Bounds(const std::vector<ModelVertex>& vertices, const glm::mat4& place, glm::vec3& lo, glm::vec3& hi) {
  for (const ModelVertex& v : vertices) {
    const glm::vec3 p(place * glm::vec4(v.position, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

// A model is one file: a buffer or an image that names another file (or a
// device, or a folder of the player's) is not read.
// (Every name is let through to the read, which refuses it with a reason
// that says so, in place of "file not found".)
bool AnyFileExists(const std::string&, void*) { return true; }
std::string SamePath(const std::string& path, void*) { return path; }
bool ReadNoOutsideFile(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "a model reads no file but its own (it names " + path + ")\n";
  return false;
}
bool WriteNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }
// Models are drawn in their materials' colours: their images are never decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

std::optional<ModelData> ReadModelChecked(std::string_view bytes, std::string* error) {
  if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
    if (error) *error = "it is too large for a model";
    return std::nullopt;
  }
  tinygltf::TinyGLTF loader;
  loader.SetFsCallbacks(tinygltf::FsCallbacks{AnyFileExists, SamePath, ReadNoOutsideFile, WriteNoFile, nullptr});
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model file;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&file, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<unsigned int>(bytes.size()))) {
    if (error) *error = err.empty() ? "not a glTF binary file" : err;
    return std::nullopt;
  }
  ModelData data;
  data.meshes.emplace_back();
  NodeVisit visit{file, data, {}, {}, std::vector<bool>(file.nodes.size(), false), 0, {}, {}};
  const int scene = file.defaultScene >= 0 ? file.defaultScene : 0;
  if (scene >= static_cast<int>(file.scenes.size())) {
    if (error) *error = "no scene in the file";
    return std::nullopt;
  }
  const tinygltf::Scene& root = file.scenes[static_cast<size_t>(scene)];
  for (int node : root.nodes) visit.Visit(node, glm::mat4(1.0f), 0);
  if (!visit.error.empty()) {
    if (error) *error = visit.error;
    return std::nullopt;
  }
  size_t triangles = data.meshes[0].size();
  for (const ModelPart& part : visit.moving) triangles += data.meshes[static_cast<size_t>(part.mesh)].size();
  if (triangles == 0) {
    if (error) *error = "no triangles in the file";
    return std::nullopt;
  }

  // The box the renderer's size scales: the file's own, else the bounds.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  if (root.extras.Has("box") && root.extras.Get("box").ArrayLen() == 2) {
    const glm::vec3 a = ArrayToVec3(root.extras.Get("box").Get(0)) * glm::vec3(-1, 1, 1);
    const glm::vec3 b = ArrayToVec3(root.extras.Get("box").Get(1)) * glm::vec3(-1, 1, 1);
    lo = glm::min(a, b);
    hi = glm::max(a, b);
  } else {
    Bounds(data.meshes[0], glm::mat4(1.0f), lo, hi);
    for (const ModelPart& part : visit.moving) Bounds(data.meshes[static_cast<size_t>(part.mesh)], part.rest, lo, hi);
  }
  data.box_size = glm::max(hi - lo, glm::vec3(1e-4f));
  const glm::mat4 to_unit_box = glm::translate(glm::scale(glm::mat4(1.0f), 1.0f / data.box_size), -(lo + hi) * 0.5f);

  for (ModelVertex& v : data.meshes[0]) v.position = glm::vec3(to_unit_box * glm::vec4(v.position, 1.0f));
  data.parts.push_back(ModelPart{});
  for (ModelPart part : visit.moving) {
    if (part.role == PartRole::Wheel || part.role == PartRole::SteeredWheel) {
      glm::vec3 wlo(std::numeric_limits<float>::max()), whi(std::numeric_limits<float>::lowest());
      Bounds(data.meshes[static_cast<size_t>(part.mesh)], glm::mat4(1.0f), wlo, whi);
      part.radius = 0.5f * (whi.y - wlo.y) / data.box_size.y;
    }
    part.rest = to_unit_box * part.rest;
    data.has_wheels = data.has_wheels || part.role == PartRole::Wheel || part.role == PartRole::SteeredWheel;
    data.has_limbs = data.has_limbs || part.role == PartRole::Limb;
    data.parts.push_back(part);
  }
  return data;
}

}  // namespace

std::optional<ModelData> ReadModelBytes(std::string_view bytes, std::string* error) {
  // The reader's library may throw on what it cannot hold; a damaged model
  // is still only a model that is not drawn.
  try {
    return ReadModelChecked(bytes, error);
  } catch (const std::exception& e) {
    if (error) *error = std::string("it cannot be read (") + e.what() + ")";
  }
  return std::nullopt;
}

std::optional<ModelData> ReadModelFile(const std::string& path, std::string* error) {
  std::string bytes, reason;
  if (!ReadFileText(path, kModelInput, bytes, reason)) {
    if (error) *error = "it cannot be read: " + reason;
    return std::nullopt;
  }
  return ReadModelBytes(bytes, error);
}

}  // namespace platform
