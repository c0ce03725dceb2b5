/*
 * Ties a scene component to a Bullet rigid body that lives in the world as long as the component
 * is enabled. Scene values are turned into live state in Awake, the Bullet body is built on the
 * first OnEnable, and joining or leaving the world follows enable, disable and destruction.
 * Setters record their value even when there is no Bullet body yet, while velocity and force calls
 * need one and are dropped for kinematic bodies.
 */
#include <string>

#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// The reverse of ConstraintsFromName, so both must know the same names; a value not listed here is
// written as "None".
const char* ConstraintsName(RigidbodyConstraints c) {
  switch (c) {
    case RigidbodyConstraints::FreezeRotation:
      return "FreezeRotation";
    case RigidbodyConstraints::FreezeAll:
      return "FreezeAll";
    default:
      return "None";
  }
}

RigidbodyConstraints ConstraintsFromName(const std::string& name, const SceneObject& object) {
  if (name == "None") return RigidbodyConstraints::None;
  if (name == "FreezeRotation") return RigidbodyConstraints::FreezeRotation;
  if (name == "FreezeAll") return RigidbodyConstraints::FreezeAll;
  throw SceneDataError("Rigidbody on \"" + object.Path() + "\": constraints \"" + name +
                       "\" is not None, FreezeRotation or FreezeAll");
}

// Guards the calls into the world: a body that was never enabled, or has left, has nothing there
// to update.
bool Joined(const Rigidbody::Impl* impl) { return impl && impl->joined && impl->world; }

}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Runs before impl_ is destroyed, so the world lets go of the Bullet body while it still exists.
  if (Joined(impl_.get())) impl_->world->impl().RemoveBody(*this);
}

void Rigidbody::Awake() {
  kinematic_ = scene_kinematic_;
  constraints_ = ConstraintsFromName(scene_constraints_, sceneObject());
}

void Rigidbody::OnEnable() {
  // Impl survives a disable, so a later enable reuses the same Bullet body and does not read mass
  // here again.
  if (!impl_) {
    impl_ = std::make_unique<Impl>();
    impl_->empty_shape = std::make_unique<btEmptyShape>();
    // Bullet takes mass 0 to mean a static body, so a mass of 0 becomes 0.001. The body keeps a
    // plain pointer to the empty shape, which Impl must keep alive.
    impl_->body = std::make_unique<btRigidBody>(std::max(mass, 1e-3f), nullptr, impl_->empty_shape.get());
  }
  engine().Service<PhysicsWorld>().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (Joined(impl_.get())) impl_->world->impl().RemoveBody(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
  // Kept in step with the scene value, so an Awake after this keeps it.
  scene_kinematic_ = kinematic;
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  if (Joined(impl_.get())) impl_->world->impl().BodyModeChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  // Stored as a name because Awake parses this field again and would otherwise undo the change.
  scene_constraints_ = ConstraintsName(constraints);
  constraints_ = constraints;
  if (Joined(impl_.get())) impl_->world->impl().ApplyConstraints(*this);
}

glm::vec3 Rigidbody::velocity() const { return impl_ ? ToGlm(impl_->body->getLinearVelocity()) : glm::vec3(0.0f); }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!impl_ || kinematic_) return;
  // A zero factor locks an axis: (3, 4, 0) with factor (1, 0, 1) sets (3, 0, 0).
  impl_->body->setLinearVelocity(ToBt(v) * impl_->body->getLinearFactor());
}

glm::vec3 Rigidbody::angularVelocity() const {
  return impl_ ? ToGlm(impl_->body->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const glm::vec3& v) {
  if (!impl_ || kinematic_) return;
  impl_->body->setAngularVelocity(ToBt(v) * impl_->body->getAngularFactor());
}

void Rigidbody::AddForce(const glm::vec3& force) {
  if (!impl_ || kinematic_) return;
  impl_->body->applyCentralForce(ToBt(force));
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& world_point) {
  if (!impl_ || kinematic_) return;
  // Bullet wants the point relative to the centre of mass, in world axes: point (1, 2, 0) on a
  // body at (1, 0, 0) gives the arm (0, 2, 0).
  const btVector3 arm = ToBt(world_point) - impl_->body->getWorldTransform().getOrigin();
  impl_->body->applyForce(ToBt(force), arm);
}

void Rigidbody::MoveRotation(const glm::quat& world_rotation) {
  // The transform is written first and applies even outside the world; MoveBody is then told of
  // the change.
  transform().SetRotation(world_rotation);
  if (Joined(impl_.get())) impl_->world->impl().MoveBody(*this);
}

void Rigidbody::MovePosition(const glm::vec3& world_position) {
  transform().SetPosition(world_position);
  if (Joined(impl_.get())) impl_->world->impl().MoveBody(*this);
}

// Binds the scene copies of isKinematic and constraints, not the live ones, which take over these
// values in Awake.
void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.field("mass", &Rigidbody::mass)
      .field("useGravity", &Rigidbody::useGravity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("isKinematic", &Rigidbody::scene_kinematic_)
      .field("constraints", &Rigidbody::scene_constraints_);
}

FARM_REGISTER_TYPE(Rigidbody);

}  // namespace platform
