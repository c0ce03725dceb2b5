#pragma once
// A frame's instances, batched by what they are drawn with (mesh, texture,
// winding) and by where they go in the drawing order, then uploaded into one
// instance buffer in that order. The passes draw runs of a batch's
// instances; culling moves the instances a shadow may reach (or that cast
// one) to the front of their batch, so each such run is one draw.

#include <cstddef>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/mesh_store.h"

namespace farmapp::window {

// Drawn in this order, so each layer's pixels hidden under an earlier one
// are thrown away by the depth test before they are shaded.
inline constexpr int kStandingLayer = 0;
inline constexpr int kLyingLayer = 1;  // small flat things: field pieces, lane dashes
inline constexpr int kGroundLayer = 2;
inline constexpr int kLandLayer = 3;

// Where a shape of the given flatness goes in the drawing order: a flat
// thing wider than a house (a road, a yard, a pond) is ground that others
// stand on, and the land itself, as wide as the world, lies under all of
// that.
int GroundLayer(const glm::mat4& model, bool flat_shape);

// Opaque flat things lying on the ground and the ground itself: what a
// shadow falls on and that casts none.
inline bool IsGroundLayer(int layer, bool see_through) { return !see_through && layer != kStandingLayer; }

// Batches are kept in key order: opaque before see-through, and within
// each, by layer (what stands, what lies, the ground, the land).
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
  bool opaque_ground() const { return IsGroundLayer(ground_layer, see_through); }
};

// A batch with instances this frame, in the order it is drawn.
struct Batch {
  const BatchKey* key;
  std::vector<Instance>* list;
  float nearest;        // squared distance of its nearest instance from the eye
  size_t first = 0;     // its first instance in the uploaded buffer
  size_t shadowed = 0;  // of an opaque batch standing or lying: its first few, that a shadow may fall on
  size_t casting = 0;   // of a batch that casts: its first few, over the shadow map
};

class FrameBatches {
 public:
  FrameBatches();
  ~FrameBatches();
  FrameBatches(const FrameBatches&) = delete;
  FrameBatches& operator=(const FrameBatches&) = delete;

  // Empties every batch, keeping their storage: steady play allocates nothing.
  void Clear();
  std::vector<Instance>& operator[](const BatchKey& key) { return batches_[key]; }

  // The batches with instances in drawing order: opaque ones by layer and
  // nearest first within it (what they hide is then thrown away by the
  // depth test instead of shaded and drawn over), their instances nearest
  // first too; see-through ones after, in key order.
  void Order(const glm::vec3& eye);
  std::vector<Batch>& order() { return order_; }
  const std::vector<Batch>& order() const { return order_; }

  // Every ordered batch's instances into the instance buffer, in order.
  void Upload();
  unsigned instance_buffer() const { return instance_vbo_; }

  // Marks the uploaded instances the fog may reach: those with a corner of
  // their box as far from the eye as `fog_start`.
  void MarkFogged(const MeshStore& meshes, const glm::vec3& eye, float fog_start);
  // Of a batch's instances from `skip` on, how many in a row the fog does not reach.
  size_t ClearOfFog(const Batch& batch, size_t skip, size_t count) const;

 private:
  std::map<BatchKey, std::vector<Instance>> batches_;
  std::vector<Batch> order_;
  std::vector<Instance> upload_;
  std::vector<unsigned char> fogged_;  // by uploaded instance
  unsigned instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
};

}  // namespace farmapp::window
