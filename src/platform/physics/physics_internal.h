#pragma once
// Inside the physics world: the Bullet objects behind colliders and bodies.
// Only src/platform/physics and the kits (the vehicle) include this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/moving_set_world.h"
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
  int kind = -1;  // -1 none, 0 box, 1 sphere, 2 capsule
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
  bool reshaped = false;      // on the world's list of colliders whose shape values were set
  Rigidbody* body = nullptr;  // for BodySolid and BodyTrigger
  ShapeParams params;
  glm::vec3 bound_center{0.0f};
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Static and BodyTrigger only
  ObjectTag tag;
  Pose last_pose;
  // Transform::LatestStamp() when last_pose was read; while the transform
  // chain is unchanged since then the pose is not read again.
  uint64_t pose_stamp = 0;
  // The top of the collider's tree, valid while Transform::HierarchyVersion()
  // is root_version: a tree that did not change is skipped at its root.
  const Transform* root = nullptr;
  uint64_t root_version = 0;
};

struct Rigidbody::Impl {
  PhysicsWorld* world = nullptr;
  uint64_t id = 0;
  bool joined = false;    // enabled and known to the world
  bool in_world = false;  // the Bullet body is in the Bullet world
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
};

// Callbacks of a kit that drives a body inside each physics step (the vehicle).
class PhysicsAction {
 public:
  virtual ~PhysicsAction() = default;
  // After transforms are read and before contacts are found.
  virtual void BeforeStep(btCollisionWorld& /*world*/) {}
  // Inside the step, after the bodies moved.
  virtual void StepAction(btCollisionWorld& world, float dt) = 0;
};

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

// The closest solid hit of a ray. Bullet's convex ray casts lose a few
// centimetres against a ground box hundreds of metres wide, which tips a
// vehicle on its wheels, so rays are met with the exact shapes instead.
struct SolidRayHit {
  const btCollisionObject* object = nullptr;
  int child = -1;         // compound child index on a body
  float fraction = 1.0f;  // along from -> to
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
  // The collider behind the hit, or null.
  Collider* HitCollider() const;
};

// Solid colliders only: triggers and the colliders of `ignore` are passed
// through. A ray that starts inside a shape hits it at fraction 0.
bool CastSolidRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const Rigidbody* ignore,
                  SolidRayHit& hit);

// Many short rays in one place (a vehicle's wheels, every step): one
// broadphase query collects the solids whose bounds meet a box, then each ray
// inside the box is tested exactly against those alone. A ray that leaves
// the box must go through CastSolidRay.
class SolidRayCandidates {
 public:
  void Collect(btCollisionWorld& world, const btVector3& min, const btVector3& max, const Rigidbody* ignore);
  void Forget() { collected_ = false; }
  bool Covers(const btVector3& from, const btVector3& to) const;
  bool Cast(const btVector3& from, const btVector3& to, SolidRayHit& hit) const;

 private:
  bool collected_ = false;
  btVector3 min_{0, 0, 0};
  btVector3 max_{0, 0, 0};
  std::vector<const btCollisionObject*> objects_;
};

// Decides which pairs of collision objects the broadphase keeps: contacts
// need a rigid body on at least one side, a body never touches its own
// colliders, and two solids touch only when one of them is a moving body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

class PhysicsWorld::Impl {
 public:
  Impl(Engine& engine, PhysicsWorld& owner);
  ~Impl();

  // ---- membership (colliders and bodies join in OnEnable, leave in OnDisable)
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool raise_exits);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodyModeChanged(Rigidbody& rb);  // kinematic flag or mass changed: re-add
  void ColliderReshaped(Collider& c);   // a shape value was set
  uint64_t NewId() { return next_id_++; }
  // Constraint factors and velocities after SetConstraints.
  void ApplyConstraints(Rigidbody& rb);
  // Moves a body with its transform without counting it as a teleport.
  void MoveBody(Rigidbody& rb);
  const std::shared_ptr<Liveness>& life() const { return life_; }

  // A scene load tears its objects down: their contacts end without exits,
  // until something joins again or the next step.
  void QuietExitsUntilNextStep() { quiet_exits_ = true; }

  // ---- stepping
  void Step(float dt);
  // Binds new colliders and rebuilds changed bodies; run before each step and query.
  void Refresh();
  void AddAction(PhysicsAction* action);
  void RemoveAction(PhysicsAction* action);

  MovingSetWorld& world() { return *world_; }
  // Wheels resting on static colliders report this body as their ground.
  btRigidBody& fixed_body() { return *fixed_body_; }
  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  const std::vector<Rigidbody*>& bodies() const { return bodies_; }
  const std::vector<ContactPair>& contacts() const { return contacts_; }

 private:
  struct ActionAdapter : btActionInterface {
    PhysicsAction* action = nullptr;
    void updateAction(btCollisionWorld* world, btScalar dt) override { action->StepAction(*world, dt); }
    void debugDraw(btIDebugDraw*) override {}
  };

  void BuildBulletWorld();
  void CheckAndSyncColliders();
  void CollectCandidates();
  void CollectStaticsBelow(const Transform& t);
  void RetireShape(std::unique_ptr<btCollisionShape> shape);
  void DropContactsOf(Collider& c, bool raise_exits);
  void FreshWorldIfEmpty();
  void AddObject(btCollisionObject& object);
  void AddBulletBody(Rigidbody& rb);
  void RemoveBulletBody(Rigidbody& rb);
  void Bind(Collider& c);
  void Unbind(Collider& c);
  void BindStatic(Collider& c, const Pose& pose);
  void BindBodyTrigger(Collider& c, Rigidbody& rb, const Pose& pose);
  void RebuildBodyShape(Rigidbody& rb);
  void ApplyBodySettings(Rigidbody& rb);
  void SyncBodies();
  void SyncCollider(Collider& c);
  void SyncBody(Rigidbody& rb);
  void WriteBackBodies();
  void CollectContacts();
  void DeliverStepEvents();
  void RaiseExit(const ContactPair& pair);
  bool InContact(const ContactPair& pair) const;

  Engine& engine_;
  PhysicsWorld& owner_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<MovingSetWorld> world_;
  PairFilter filter_;
  btEmptyShape fixed_shape_;
  std::unique_ptr<btRigidBody> fixed_body_;
  std::shared_ptr<Liveness> life_ = std::make_shared<Liveness>();
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  bool world_used_ = false;
  bool quiet_exits_ = false;
  uint64_t next_id_ = 1;

  std::vector<Collider*> live_;     // every collider in the world, bound or not
  std::vector<Collider*> unbound_;  // joined since the last refresh, or orphaned by a body
  std::vector<Collider*> reshaped_;       // their shape values were set since the last step
  std::vector<Collider*> body_triggers_;  // bound as triggers riding on bodies
  std::vector<Collider*> candidates_;     // this step's to look at (CheckAndSyncColliders)
  std::vector<Transform*> moved_watches_;
  std::vector<Rigidbody*> bodies_;  // in the order they joined
  std::vector<std::unique_ptr<ActionAdapter>> actions_;
  // Shapes a body's compound may still point at until it is rebuilt.
  std::vector<std::unique_ptr<btCollisionShape>> retired_shapes_;

  // Touching pairs after the last step, sorted by collider ids.
  std::vector<ContactPair> contacts_;
  std::vector<ContactPair> touching_;  // this step's, while they are compared
  struct PendingEvent {
    ContactPair pair;
    Ref<Collider> a, b;
    enum class Kind { Exit, Enter, Collision } kind;
  };
  std::vector<PendingEvent> events_;
};

}  // namespace platform
