#pragma once
// Inside the physics world: the Bullet objects behind colliders and bodies.
// Only src/platform/physics and the kits (the vehicle) include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics.h"

namespace platform {

// ---- conversions ------------------------------------------------------------

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

// A world pose built from the transform chain with vector and quaternion
// steps; cheaper than a matrix per level, and the physics world reads one for
// every live collider on every step.
struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};

  glm::vec3 Apply(const glm::vec3& local) const { return position + rotation * (scale * local); }
  btTransform ToBtTransform() const { return btTransform(ToBt(rotation), ToBt(position)); }
  bool SameAs(const Pose& o) const {
    return position == o.position && rotation == o.rotation && scale == o.scale;
  }
};
Pose WorldPose(const Transform& t);

// ---- what a Bullet collision object stands for --------------------------------

// Stored as the user pointer of every collision object the world adds, so the
// pair filter, the contact scan and ray casts can tell what they touch.
struct ObjectTag {
  enum class Kind { StaticSolid, StaticTrigger, BodyTrigger, Body };
  Kind kind = Kind::StaticSolid;
  Collider* collider = nullptr;  // empty for Body: its solids are looked up by child index
  Rigidbody* body = nullptr;     // the owning body for BodyTrigger and Body

  bool IsTrigger() const { return kind == Kind::StaticTrigger || kind == Kind::BodyTrigger; }
};

inline const ObjectTag* TagOf(const btCollisionObject* o) {
  return o ? static_cast<const ObjectTag*>(o->getUserPointer()) : nullptr;
}

// The shape a collider asks for, so a change of size, radius or scale is seen.
struct ShapeParams {
  int kind = 0;  // 0 box, 1 sphere, 2 capsule
  glm::vec3 dims{0.0f};
  glm::vec3 scale{1.0f};
  int direction = 1;
  bool operator==(const ShapeParams&) const = default;
};

struct Collider::Impl {
  enum class Binding { Unbound, Static, BodySolid, BodyTrigger };
  PhysicsWorld* world = nullptr;
  size_t live_index = 0;
  Binding binding = Binding::Unbound;
  bool bound_as_trigger = false;
  Rigidbody* body = nullptr;  // for BodySolid and BodyTrigger
  ShapeParams params;
  glm::vec3 bound_center{0.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Static and BodyTrigger only
  ObjectTag tag;
  Pose last_pose;
};

struct Rigidbody::Impl {
  PhysicsWorld* world = nullptr;
  uint64_t id = 0;
  bool in_world = false;
  bool shape_dirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty_shape;
  std::vector<Collider*> solids;    // compound child i is solids[i]
  std::vector<Collider*> triggers;  // follow the body as kinematic ghosts
  ObjectTag tag;
  Pose last_pose;  // the transform pose as last written or read by the world
  float applied_mass = -1.0f;
  bool applied_gravity = true;
  float applied_drag = -1.0f;
  float applied_angular_drag = -1.0f;
  // Raised when game code moves a dynamic body's transform (a teleport), so
  // the vehicle can settle its wheels again.
  int teleports = 0;

  bool dynamic(const Rigidbody& owner) const { return !owner.isKinematic(); }
};

// Callbacks of a kit that drives a body inside each physics step (the vehicle).
class PhysicsAction {
 public:
  virtual ~PhysicsAction() = default;
  virtual void StepAction(btCollisionWorld& world, float dt) = 0;
};

class PhysicsWorldAccess;

// ---- the world's own state ----------------------------------------------------

struct ContactPair {
  uint64_t lo = 0;
  uint64_t hi = 0;
  Collider* a = nullptr;  // the collider with id lo
  Collider* b = nullptr;  // the collider with id hi
  bool trigger = false;
  bool operator<(const ContactPair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
  bool SameKey(const ContactPair& o) const { return lo == o.lo && hi == o.hi; }
};

}  // namespace platform
