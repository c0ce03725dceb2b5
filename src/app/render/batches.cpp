/*
 * Sorts a frame's instances into drawing order, packs them into one buffer and finds which the fog
 * may reach. A frame runs Clear, filling by key, Order, Upload, then MarkFogged, whose flags
 * ClearOfFog reads. Upload sets each batch's place in the buffer, and the fog flags use the same
 * places, so the lists must not be reordered between Upload and MarkFogged.
 */
#include "app/render/batches.h"

#include <algorithm>

#include "app/render/gl.h"
#include "app/render/world_box.h"

namespace farmapp::window {
namespace {

// Flat is thin for its width: a road is a few centimetres, the land a
// metre-thick slab a kilometre across.
constexpr float kGroundArea = 100.0f;
constexpr float kLandArea = 100000.0f;
constexpr float kGroundThickness = 0.3f;
constexpr float kFlatRatio = 0.02f;  // a metre-thick yard 50 m across is flat

}  // namespace

int GroundLayer(const glm::mat4& model, bool flat_shape) {
  // Column lengths are the scale along each axis, whatever the rotation.
  const float width = glm::length(glm::vec3(model[0]));
  const float depth = glm::length(glm::vec3(model[2]));
  const float thickness = glm::length(glm::vec3(model[1]));
  const bool flat = flat_shape || thickness <= std::max(kGroundThickness, kFlatRatio * std::min(width, depth));
  if (!flat) return kStandingLayer;
  // A box 5 by 5 and 0.2 thick is flat but covers only 25, so it stands; a flat shape that size
  // lies. A slab 50 by 50 and 1 thick covers 2500 and is ground.
  if (width * depth <= kGroundArea) return flat_shape ? kLyingLayer : kStandingLayer;
  return width * depth > kLandArea ? kLandLayer : kGroundLayer;
}

FrameBatches::FrameBatches() { glGenBuffers(1, &instance_vbo_); }

FrameBatches::~FrameBatches() { glDeleteBuffers(1, &instance_vbo_); }

void FrameBatches::Clear() {
  for (auto& [key, list] : batches_) list.clear();
}

void FrameBatches::Order(const glm::vec3& eye) {
  order_.clear();
  for (auto& [key, list] : batches_) {
    if (list.empty()) continue;
    float nearest = 0.0f;
    // See-through batches keep `nearest` at 0, so the stable sort below leaves them in key order.
    if (!key.see_through) {
      auto distance = [&eye](const Instance& instance) {
        const glm::vec3 d = glm::vec3(instance.model[3]) - eye;
        return glm::dot(d, d);
      };
      std::sort(list.begin(), list.end(),
                [&](const Instance& a, const Instance& b) { return distance(a) < distance(b); });
      nearest = distance(list.front());
    }
    // Pointers into the map stay valid as keys are added, since a std::map does not move its
    // entries.
    order_.push_back({&key, &list, nearest});
  }
  // See-through batches keep their order among themselves, after the rest.
  std::stable_sort(order_.begin(), order_.end(), [](const Batch& a, const Batch& b) {
    if (a.key->see_through != b.key->see_through) return b.key->see_through;
    if (a.key->ground_layer != b.key->ground_layer) return a.key->ground_layer < b.key->ground_layer;
    return a.nearest < b.nearest;
  });
}

void FrameBatches::Upload() {
  upload_.clear();
  for (Batch& batch : order_) {
    batch.first = upload_.size();
    upload_.insert(upload_.end(), batch.list->begin(), batch.list->end());
  }
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  // Growing to twice the need spares later frames a reallocation: 300 instances over a capacity of
  // 200 make room for 600.
  if (upload_.size() > instance_capacity_) {
    instance_capacity_ = upload_.size() * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  if (!upload_.empty()) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data());
  }
}

void FrameBatches::MarkFogged(const MeshStore& meshes, const glm::vec3& eye, float fog_start) {
  fogged_.assign(upload_.size(), 0);
  for (const Batch& batch : order_) {
    const Mesh& mesh = meshes[batch.key->mesh];
    for (size_t i = 0; i < batch.list->size(); ++i) {
      const WorldBox box = BoxOf(mesh, (*batch.list)[i].model);
      // Per axis, the farther face: from an eye at 0, a box from -2 to 5 gives 5. Together they
      // make the farthest corner, compared squared to avoid a root.
      const glm::vec3 farthest = glm::max(glm::abs(box.lo - eye), glm::abs(box.hi - eye));
      fogged_[batch.first + i] = glm::dot(farthest, farthest) >= fog_start * fog_start;
    }
  }
}

size_t FrameBatches::ClearOfFog(const Batch& batch, size_t skip, size_t count) const {
  const auto from = fogged_.begin() + static_cast<std::ptrdiff_t>(batch.first + skip);
  // With no flag set in the range, find returns its end and the result is `count`.
  return static_cast<size_t>(std::find(from, from + static_cast<std::ptrdiff_t>(count), 1) - from);
}

}  // namespace farmapp::window
