#include "app/render/model_library.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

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

// The float vectors of an accessor, whatever its buffer view's stride.
bool ReadVec3(const tinygltf::Model& file, int index, std::vector<glm::vec3>& out) {
  if (index < 0 || index >= static_cast<int>(file.accessors.size())) return false;
  const tinygltf::Accessor& accessor = file.accessors[static_cast<size_t>(index)];
  if (accessor.type != TINYGLTF_TYPE_VEC3 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return false;
  if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(file.bufferViews.size())) return false;
  const tinygltf::BufferView& view = file.bufferViews[static_cast<size_t>(accessor.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(file.buffers.size())) return false;
  const std::vector<unsigned char>& data = file.buffers[static_cast<size_t>(view.buffer)].data;
  const size_t stride = view.byteStride ? view.byteStride : sizeof(float) * 3;
  const size_t start = view.byteOffset + accessor.byteOffset;
  if (accessor.count > 0 && start + stride * (accessor.count - 1) + sizeof(float) * 3 > data.size()) return false;
  out.resize(accessor.count);
  for (size_t i = 0; i < accessor.count; ++i) std::memcpy(&out[i], &data[start + stride * i], sizeof(float) * 3);
  return true;
}

bool ReadIndices(const tinygltf::Model& file, int index, std::vector<uint32_t>& out) {
  const tinygltf::Accessor& accessor = file.accessors.at(static_cast<size_t>(index));
  const tinygltf::BufferView& view = file.bufferViews.at(static_cast<size_t>(accessor.bufferView));
  const std::vector<unsigned char>& data = file.buffers.at(static_cast<size_t>(view.buffer)).data;
  const size_t size = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(accessor.componentType)));
  const size_t stride = view.byteStride ? view.byteStride : size;
  const size_t start = view.byteOffset + accessor.byteOffset;
  if (accessor.count > 0 && start + stride * (accessor.count - 1) + size > data.size()) return false;
  out.resize(accessor.count);
  for (size_t i = 0; i < accessor.count; ++i) {
    const unsigned char* p = &data[start + stride * i];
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

// Appends a glTF mesh's triangles, placed by `place` (already in the game's
// axes), to `out`. Faces come out wound as the window's shapes are.
bool AppendMesh(const tinygltf::Model& file, const tinygltf::Mesh& mesh, const glm::mat4& place,
                std::vector<ModelVertex>& out) {
  const glm::mat3 turn = glm::mat3(place);
  for (const tinygltf::Primitive& primitive : mesh.primitives) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != -1) continue;
    auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) return false;
    std::vector<glm::vec3> positions;
    if (!ReadVec3(file, position->second, positions)) return false;
    std::vector<uint32_t> order;
    if (primitive.indices >= 0) {
      if (!ReadIndices(file, primitive.indices, order)) return false;
    } else {
      order.resize(positions.size());
      for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    }
    const glm::vec4 colour = MaterialColour(file, primitive.material);
    for (size_t t = 0; t + 2 < order.size(); t += 3) {
      glm::vec3 corner[3];
      for (int k = 0; k < 3; ++k) {
        const uint32_t i = order[t + static_cast<size_t>(k)];
        if (i >= positions.size()) return false;
        corner[k] = glm::vec3(place * glm::vec4(positions[i], 1.0f));
      }
      // The mirror into the game's axes turns faces inside out: swap two
      // corners, and face normals follow from the corners (flat shading).
      std::swap(corner[1], corner[2]);
      glm::vec3 n = glm::cross(corner[1] - corner[0], corner[2] - corner[0]);
      const float length = glm::length(n);
      n = length > 0.0f ? n / length : turn * glm::vec3(0.0f, 1.0f, 0.0f);
      for (const glm::vec3& p : corner) out.push_back({p, n, colour});
    }
  }
  return true;
}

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
  std::map<int, int> moving_meshes;  // glTF mesh -> our mesh
  std::vector<glm::mat4> moving_places;
  std::vector<ModelPart> moving;
  std::string error;

  void Visit(int index, const glm::mat4& parent) {
    if (index < 0 || index >= static_cast<int>(file.nodes.size())) return;
    const tinygltf::Node& node = file.nodes[static_cast<size_t>(index)];
    // Node matrices in the game's axes: mirrored on both sides.
    const glm::mat4 place = parent * kMirrorX * NodeMatrix(node) * kMirrorX;
    if (node.mesh >= 0 && node.mesh < static_cast<int>(file.meshes.size())) AddMesh(node, place);
    for (int child : node.children) Visit(child, place);
  }

  void AddMesh(const tinygltf::Node& node, const glm::mat4& place) {
    const tinygltf::Mesh& mesh = file.meshes[static_cast<size_t>(node.mesh)];
    const std::string role = node.extras.Has("role") ? node.extras.Get("role").Get<std::string>() : "";
    if (role.empty()) {
      if (!AppendMesh(file, mesh, place * kMirrorX, data.meshes[0])) error = "a mesh's data is cut short";
      return;
    }
    auto [it, added] = moving_meshes.emplace(node.mesh, static_cast<int>(data.meshes.size()));
    if (added) {
      data.meshes.emplace_back();
      if (!AppendMesh(file, mesh, kMirrorX, data.meshes.back())) error = "a mesh's data is cut short";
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

}  // namespace

std::optional<ModelData> ReadModel(const std::string& path, std::string* error) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model file;
  std::string err, warn;
  if (!loader.LoadBinaryFromFile(&file, &err, &warn, path)) {
    if (error) *error = err.empty() ? "not a glTF binary file" : err;
    return std::nullopt;
  }
  ModelData data;
  data.meshes.emplace_back();
  NodeVisit visit{file, data, {}, {}, {}, {}};
  const int scene = file.defaultScene >= 0 ? file.defaultScene : 0;
  if (scene >= static_cast<int>(file.scenes.size())) {
    if (error) *error = "no scene in the file";
    return std::nullopt;
  }
  const tinygltf::Scene& root = file.scenes[static_cast<size_t>(scene)];
  for (int node : root.nodes) visit.Visit(node, glm::mat4(1.0f));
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

ModelLibrary::ModelLibrary(std::string assets_root) : assets_root_(std::move(assets_root)) {}

std::string ModelLibrary::PathOf(const platform::Model& model) const {
  const std::filesystem::path file(model.file);
  if (file.is_absolute() || assets_root_.empty()) return model.file;
  return (std::filesystem::path(assets_root_) / file).string();
}

const ModelData* ModelLibrary::Find(const platform::Model& model) {
  auto it = by_file_.find(model.file);
  if (it != by_file_.end()) return it->second.get();
  const std::string path = PathOf(model);
  std::string error;
  std::optional<ModelData> data;
  if (model.file.empty()) {
    error = "no file named";
  } else if (!std::filesystem::exists(path)) {
    error = "no such file";
  } else {
    data = ReadModel(path, &error);
  }
  if (!data) {
    platform::Log::Warning("model \"" + model.name + "\" (" + path + ") is drawn as its plain shape: " + error);
    return by_file_.emplace(model.file, nullptr).first->second.get();
  }
  return by_file_.emplace(model.file, std::make_unique<ModelData>(std::move(*data))).first->second.get();
}

}  // namespace farmapp::window
