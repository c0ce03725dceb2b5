#pragma once
// Rigid bodies, colliders, triggers and collisions, simulated by Bullet with a
// fixed step of scaled game time.
//
// Contacts: a trigger contact is raised when a trigger collider and another
// collider start or stop overlapping and at least one of the two belongs to a
// rigid body (on its own object or an ancestor). OnTriggerEnter/OnTriggerExit
// go to the components of both colliders' objects, and to the rigid body's
// object when a collider sits on a child of it. OnCollisionEnter is raised
// when two solid colliders start touching and one of them is a moving body.
// A collider that is disabled, deactivated or destroyed while inside a
// trigger raises the exit at once.
//
// The callbacks of a step come after it: exits, then enters, then
// collisions, each in the order of the colliders' ids (the order they first
// joined). A callback that ends a contact (a field tile switching itself
// off) raises its exit there and then, and the enters still due for that
// pair are dropped. A collision names the other collider's rigid body object
// when it has one, else the collider's own object. A scene load ends the old
// scene's contacts without exits. Contacts are found at the start of a step,
// so they are told up to a step after the shapes meet.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine.h"

namespace platform {

class Rigidbody;
class PhysicsWorld;

enum class RigidbodyConstraints {
  None,
  FreezeRotation,  // upright bodies such as the walking character
  FreezeAll,       // every position and rotation axis
};

class Collider : public Component {
 public:
  // Out of line, so code that makes colliders never needs the Impl.
  Collider();
  ~Collider() override;
  // The shape's values are set through these, so the physics world hears of
  // a change and need not look at every collider before every step.
  bool isTrigger() const { return is_trigger_; }
  void SetTrigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);

  // The rigid body on this object or the nearest ancestor, if any.
  Rigidbody* attachedRigidbody() const;
  // World-space bounds, for tests and the run map.
  glm::vec3 WorldCenter() const;

  void OnEnable() override;
  void OnDisable() override;
  // Engine internals (the physics world's handle).
  struct Impl;
  Impl* impl() const { return impl_.get(); }
  uint64_t id() const { return id_; }

 protected:
  friend class PhysicsWorld;
  // Tells the world a shape value changed; it binds the collider again
  // before its next step.
  void Reshaped();
  template <class Shape>
  static Fields<Shape>& DescribeShared(Fields<Shape>& f) {
    return f.field("isTrigger", static_cast<bool Shape::*>(&Collider::is_trigger_))
        .field("center", static_cast<glm::vec3 Shape::*>(&Collider::center_));
  }
  std::unique_ptr<Impl> impl_;
  uint64_t id_ = 0;
  bool is_trigger_ = false;
  glm::vec3 center_{0.0f};
};

class BoxCollider : public Collider {
 public:
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);
  static void Describe(Fields<BoxCollider>& f);

 private:
  glm::vec3 size_{1.0f};
};

// Upright by default (direction 1 = y axis).
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int direction);
  static void Describe(Fields<CapsuleCollider>& f);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  static void Describe(Fields<SphereCollider>& f);

 private:
  float radius_ = 0.5f;
};

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  float mass = 1.0f;
  bool useGravity = true;
  float drag = 0.0f;
  float angularDrag = 0.05f;

  bool isKinematic() const { return kinematic_; }
  // A kinematic body is moved only by its transform; physics does not push it.
  void SetKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& velocity);
  void AddForce(const glm::vec3& force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& world_point);
  // Turn or place the body through its transform while keeping its motion:
  // setting the transform directly counts as a teleport and stops the body.
  void MoveRotation(const glm::quat& world_rotation);
  void MovePosition(const glm::vec3& world_position);

  // Takes the scene's "isKinematic" and "constraints" values.
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(Fields<Rigidbody>& f);

  struct Impl;
  Impl* impl() const { return impl_.get(); }

 private:
  friend class PhysicsWorld;
  bool kinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  bool scene_kinematic_ = false;  // the scene's "isKinematic" value
  std::string scene_constraints_ = "None";
  std::unique_ptr<Impl> impl_;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// The physics of the current engine; made on first use and stepped by the
// engine's fixed steps.
class PhysicsWorld : public EngineSystem {
 public:
  static std::shared_ptr<PhysicsWorld> CreateDefault(Engine& engine);
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;
  void BeforeSceneUnload() override;
  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);
  // Solid colliders only; triggers are ignored.
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance, RaycastHit& hit) const;
  // A hash of every body's position, rotation and velocity, to check determinism.
  uint64_t StateHash() const;
  int steps() const { return steps_; }

  class Impl;
  Impl& impl() { return *impl_; }

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  int steps_ = 0;
};

}  // namespace platform
