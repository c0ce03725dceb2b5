/*
 * Keeps each object's pose relative to its parent and works out world poses on demand by following
 * the parent links, which belong to the owning SceneObject. No world value is cached, so a getter
 * costs one step per ancestor and sees an ancestor's move at once. Setters that take a world value
 * convert it through the parent, store the local result and finish in MarkChanged. That call
 * stamps this transform and the ones above it and tells the engine when a watch is affected, so a
 * write to the local fields without it goes unnoticed by whoever compares stamps.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/trig.h"

namespace platform {

namespace {

// Shared by every engine in the process; relaxed is enough, a stamp only has
// to be larger than the ones handed out before it.
std::atomic<uint64_t> g_latest_stamp{0};
std::atomic<uint64_t> g_hierarchy_version{0};

// Brings an angle into [0, 360). fmod keeps the sign of its input, so -90 stays -90 and then
// becomes 270. Anything within 1e-4 of a full turn becomes 0, so a rounding error of -0.00001 does
// not show as 360.
float WrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

const std::shared_ptr<Liveness>& Transform::life_token() const { return owner_.life_token(); }

Transform* Transform::parent() const {
  SceneObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

Transform& Transform::child(int index) const { return owner_.child(index).transform(); }

glm::quat Transform::QuatFromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = trig::AngleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = trig::AngleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = trig::AngleAxis(r.z, glm::vec3(0, 0, 1));
  // Z first, then X, then Y: the rightmost factor acts first.
  return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::EulerFromQuat(const glm::quat& q_in) {
  const glm::quat q = glm::normalize(q_in);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row] in glm.
  const float sx = -m[2][1];
  float x, y, z;
  // Away from straight up or down, cos x is a positive factor of both arguments of each Atan2
  // below and cancels out. Near a sine of one it vanishes and those arguments would be mostly
  // rounding noise.
  if (std::fabs(sx) < 0.999999f) {
    x = trig::Asin(std::clamp(sx, -1.0f, 1.0f));
    y = trig::Atan2(m[2][0], m[2][2]);
    z = trig::Atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: looking straight up or down, fold the roll into the heading.
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = trig::Atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

uint64_t Transform::LatestStamp() { return g_latest_stamp.load(std::memory_order_relaxed); }

uint64_t Transform::HierarchyVersion() { return g_hierarchy_version.load(std::memory_order_relaxed); }

void Transform::MarkChanged() {
  // fetch_add returns the old value, so the new stamp is one more.
  const uint64_t stamp = g_latest_stamp.fetch_add(1, std::memory_order_relaxed) + 1;
  changed_at_ = stamp;
  // Only ancestors are visited, so the cost is the depth and not the size of the tree below.
  // Descendants learn of the change when UnchangedSince climbs to this changed_at_.
  for (Transform* t = this; t; t = t->parent()) t->subtree_changed_at_ = stamp;
  // The count includes this transform's own watches. The flag keeps repeated moves down to one
  // entry.
  if (watched_below_ > 0 && !on_moved_list_) {
    on_moved_list_ = true;
    owner_.engine().NoteMovedWatch(*this);
  }
}

void Transform::CountWatchesBelow(int64_t delta) {
  for (Transform* t = this; t; t = t->parent()) {
    t->watched_below_ = static_cast<uint32_t>(static_cast<int64_t>(t->watched_below_) + delta);
  }
}

void Transform::AddWatch() {
  ++watches_;
  CountWatchesBelow(1);
}

void Transform::RemoveWatch() {
  // An unmatched removal is ignored; otherwise the unsigned counts here and above would wrap
  // round.
  if (watches_ == 0) return;
  --watches_;
  CountWatchesBelow(-1);
}

void Transform::MarkReparented() {
  // A new parent can move the object in the world though its local values stand, so it is also
  // stamped as a change.
  g_hierarchy_version.fetch_add(1, std::memory_order_relaxed);
  MarkChanged();
}

const Transform& Transform::root() const {
  const Transform* t = this;
  while (const Transform* p = t->parent()) t = p;
  return *t;
}

bool Transform::UnchangedSince(uint64_t stamp) const {
  for (const Transform* t = this; t; t = t->parent()) {
    if (t->changed_at_ > stamp) return false;
  }
  return true;
}

glm::mat4 Transform::localToWorld() const {
  glm::mat4 local = glm::translate(glm::mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                    glm::scale(glm::mat4(1.0f), local_scale_);
  if (const Transform* p = parent()) return p->localToWorld() * local;
  return local;
}

// Points go up the chain one parent at a time (scale, turn, move), which is
// the same as multiplying by the chain's matrices but far cheaper.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  glm::vec3 point = local;
  for (const Transform* t = this; t; t = t->parent()) {
    point = t->local_position_ + t->local_rotation_ * (t->local_scale_ * point);
  }
  return point;
}

// Undoes the chain from the root down, the reverse of TransformPoint. With a single parent at (10,
// 0, 0), unturned and of scale 2, world (14, 0, 0) gives (14 - 10) / 2 = 2 on x. Every scale on
// the chain must be nonzero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  constexpr int kMaxDepth = 64;
  const Transform* chain[kMaxDepth];
  int depth = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    // Chains deeper than the stack array go through the full matrix inverse instead.
    if (depth == kMaxDepth) return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
    chain[depth++] = t;
  }
  glm::vec3 point = world;
  for (int i = depth - 1; i >= 0; --i) {
    const Transform& t = *chain[i];
    point = (glm::inverse(t.local_rotation_) * (point - t.local_position_)) / t.local_scale_;
  }
  return point;
}

glm::vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->TransformPoint(local_position_);
  return local_position_;
}

void Transform::SetPosition(const glm::vec3& world) {
  if (const Transform* p = parent()) {
    local_position_ = p->InverseTransformPoint(world);
  } else {
    local_position_ = world;
  }
  MarkChanged();
}

glm::quat Transform::rotation() const {
  const Transform* p = parent();
  if (!p) return local_rotation_;
  glm::quat world = local_rotation_;
  // Ancestors multiply on the left, nearest first; scale plays no part.
  for (; p; p = p->parent()) world = p->local_rotation_ * world;
  return glm::normalize(world);
}

void Transform::SetRotation(const glm::quat& world) {
  if (const Transform* p = parent()) {
    local_rotation_ = glm::normalize(glm::inverse(p->rotation()) * world);
  } else {
    local_rotation_ = glm::normalize(world);
  }
  MarkChanged();
}

void Transform::LookAt(const glm::vec3& world_point) {
  glm::vec3 dir = world_point - position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  dir = glm::normalize(dir);
  glm::vec3 up(0, 1, 0);
  // Within about 0.8 degrees of vertical the cross product with world up nearly vanishes, so z
  // serves as up.
  if (std::fabs(glm::dot(dir, up)) > 0.9999f) up = glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(up, dir));
  const glm::vec3 true_up = glm::cross(dir, right);
  glm::mat3 basis(right, true_up, dir);  // columns: x, y, z axes
  SetRotation(glm::quat_cast(basis));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  if (glm::dot(axis, axis) < 1e-12f) return;
  const glm::quat turn = trig::AngleAxis(glm::radians(degrees), glm::normalize(axis));
  // Multiplying on the right turns about the object's own axes, on the left about the world's.
  if (space == Space::Self) {
    local_rotation_ = glm::normalize(local_rotation_ * turn);
    MarkChanged();
  } else {
    SetRotation(glm::normalize(turn * rotation()));
  }
}

void Transform::Rotate(const glm::vec3& euler_degrees, Space space) {
  const glm::quat turn = QuatFromEuler(euler_degrees);
  if (space == Space::Self) {
    local_rotation_ = glm::normalize(local_rotation_ * turn);
    MarkChanged();
  } else {
    SetRotation(glm::normalize(turn * rotation()));
  }
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  if (space == Space::Self) {
    // The offset is turned but not scaled: after a 90 degree turn about y, (0, 0, 1) moves the
    // object one world unit along +x.
    SetPosition(position() + rotation() * offset);
  } else {
    SetPosition(position() + offset);
  }
}

// Multiplies scales per axis and leaves rotations out, so it is only approximate when a turned
// object sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  if (const Transform* p = parent()) return p->lossyScale() * local_scale_;
  return local_scale_;
}

}  // namespace platform
