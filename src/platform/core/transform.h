#pragma once
// Position and orientation of a scene object, relative to its parent.
//
// Axes: y up, z forward, x right. A positive turn about y takes +z towards +x.
// Euler angles are in degrees and applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <cstdint>
#include <memory>

#include "platform/core/ref.h"

namespace platform {

class SceneObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  SceneObject& sceneObject() const { return owner_; }
  const std::shared_ptr<Liveness>& life_token() const;

  // Hierarchy, as the owner's children.
  Transform* parent() const;
  int childCount() const;
  Transform& child(int index) const;  // throws SceneDataError past the end

  glm::vec3 localPosition() const { return local_position_; }
  void SetLocalPosition(const glm::vec3& p) {
    local_position_ = p;
    MarkChanged();
  }
  glm::quat localRotation() const { return local_rotation_; }
  void SetLocalRotation(const glm::quat& q) {
    local_rotation_ = glm::normalize(q);
    MarkChanged();
  }
  glm::vec3 localEulerAngles() const { return EulerFromQuat(local_rotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) {
    local_rotation_ = QuatFromEuler(degrees);
    MarkChanged();
  }
  glm::vec3 localScale() const { return local_scale_; }
  void SetLocalScale(const glm::vec3& s) {
    local_scale_ = s;
    MarkChanged();
  }

  glm::vec3 position() const;
  void SetPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

  // Turns the forward axis straight at a world point, keeping world up as up.
  void LookAt(const glm::vec3& world_point);
  void LookAt(const Transform& target) { LookAt(target.position()); }
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void Rotate(const glm::vec3& euler_degrees, Space space = Space::Self);
  void Translate(const glm::vec3& offset, Space space = Space::Self);

  glm::mat4 localToWorld() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 lossyScale() const;

  // Change stamps, so systems that mirror world poses (physics) can skip the
  // many objects that never move. Every local change, and every change of
  // parent, takes a fresh stamp from one counter that only rises.
  static uint64_t LatestStamp();
  // True when neither this transform nor any ancestor changed after `stamp`
  // (a value read from LatestStamp()).
  bool UnchangedSince(uint64_t stamp) const;
  // The latest stamp of this transform or any transform below it, so a whole
  // tree that stands still is passed over by looking at its root alone.
  uint64_t subtreeChangedAt() const { return subtree_changed_at_; }
  // Rises whenever any object anywhere gets a new parent: a root remembered
  // by a caller stays valid while this has not moved.
  static uint64_t HierarchyVersion();
  const Transform& root() const;

  // Watches, for a system that mirrors the poses of objects that seldom move
  // (the physics part's static colliders) and must not look at each of them
  // every step: a change of a watched transform, or of any transform above
  // one, puts the changed transform once on its engine's list of moved
  // watches (Engine::TakeMovedWatches), until that list is taken.
  void AddWatch();
  void RemoveWatch();
  bool watched() const { return watches_ > 0; }
  // This transform or one below it is watched.
  bool watchedBelow() const { return watched_below_ > 0; }

  static glm::quat QuatFromEuler(const glm::vec3& degrees);
  // Angles in [0, 360), as an editor shows them.
  static glm::vec3 EulerFromQuat(const glm::quat& q);

 private:
  friend class SceneObject;  // marks a change of parent, carries the watch counts
  friend class Engine;       // takes the moved watches
  void MarkChanged();
  void MarkReparented();
  // Adds `delta` watches below to this transform and every one above it.
  void CountWatchesBelow(int64_t delta);

  SceneObject& owner_;
  uint64_t changed_at_ = 0;
  uint64_t subtree_changed_at_ = 0;
  uint32_t watches_ = 0;
  uint32_t watched_below_ = 0;
  bool on_moved_list_ = false;
  glm::vec3 local_position_{0.0f};
  glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 local_scale_{1.0f};
};

}  // namespace platform
