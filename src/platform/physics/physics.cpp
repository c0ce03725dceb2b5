/*
 * Physics that keeps settings but simulates nothing: bodies and colliders can be created,
 * described to scenes and configured, yet no step moves them and no contact is raised. The world
 * joins the engine as a system and counts its fixed steps, while gravity can be set and read back
 * without acting on anything. Queries give fixed answers: no attached body, zero velocity, no ray
 * hit.
 */
#include "platform/physics/physics.h"

namespace platform {

// Empty, but complete before the defaulted destructors below, which need the full type to destroy
// their unique_ptr<Impl>.
struct Collider::Impl {};
struct Rigidbody::Impl {};
struct PhysicsWorld::Impl {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

// Scene fields shared by every collider shape. The member pointers name the
// base class, so they are converted to the shape's own type for its table.
template <class Shape>
static Fields<Shape>& DescribeColliderFields(Fields<Shape>& f) {
  return f.field("isTrigger", static_cast<bool Shape::*>(&Collider::isTrigger))
      .field("center", static_cast<glm::vec3 Shape::*>(&Collider::center));
}

Collider::~Collider() = default;
// Null even when an ancestor carries a Rigidbody, so callers must handle having no body.
Rigidbody* Collider::attachedRigidbody() const { return nullptr; }
glm::vec3 Collider::WorldCenter() const { return center; }
void Collider::OnEnable() {}
void Collider::OnDisable() {}

void BoxCollider::Describe(Fields<BoxCollider>& f) {
  DescribeColliderFields(f).field("size", &BoxCollider::size);
}
void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  DescribeColliderFields(f)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}
void SphereCollider::Describe(Fields<SphereCollider>& f) {
  DescribeColliderFields(f)
      .field("radius", &SphereCollider::radius);
}

Rigidbody::~Rigidbody() = default;
void Rigidbody::SetKinematic(bool kinematic) { kinematic_ = kinematic; }
void Rigidbody::SetConstraints(RigidbodyConstraints constraints) { constraints_ = constraints; }
glm::vec3 Rigidbody::velocity() const { return glm::vec3(0.0f); }
// The value is dropped: after SetVelocity with (3, 0, 0), velocity() still reads (0, 0, 0).
void Rigidbody::SetVelocity(const glm::vec3&) {}
glm::vec3 Rigidbody::angularVelocity() const { return glm::vec3(0.0f); }
void Rigidbody::SetAngularVelocity(const glm::vec3&) {}
void Rigidbody::AddForce(const glm::vec3&) {}
void Rigidbody::AddForceAtPosition(const glm::vec3&, const glm::vec3&) {}
void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}
// The scene's isKinematic and constraints are bound to scene_kinematic_ and scene_constraints_,
// not to the kinematic_ and constraints_ that the setters above change; constraints is held as
// text, not as the enum.
void Rigidbody::Describe(Fields<Rigidbody>& f) {
  f.field("mass", &Rigidbody::mass)
      .field("useGravity", &Rigidbody::useGravity)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("isKinematic", &Rigidbody::scene_kinematic_)
      .field("constraints", &Rigidbody::scene_constraints_);
}

// The engine is handed a bare pointer, so the returned shared_ptr is what keeps the world alive.
std::shared_ptr<PhysicsWorld> PhysicsWorld::CreateDefault(Engine& engine) {
  auto world = std::make_shared<PhysicsWorld>(engine);
  engine.AddSystem(world.get());
  return world;
}
PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
// The step length is ignored: three calls raise steps() by 3 whatever their dt.
void PhysicsWorld::FixedStep(float) { ++steps_; }
void PhysicsWorld::BeforeSceneUnload() {}
glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::SetGravity(const glm::vec3& g) { impl_->gravity = g; }
// The hit argument is left untouched, so it holds only what the caller put there.
bool PhysicsWorld::Raycast(const glm::vec3&, const glm::vec3&, float, RaycastHit&) const { return false; }
uint64_t PhysicsWorld::StateHash() const { return 0; }

FARM_REGISTER_TYPE(BoxCollider);
FARM_REGISTER_TYPE(CapsuleCollider);
FARM_REGISTER_TYPE(SphereCollider);
FARM_REGISTER_TYPE(Rigidbody);

}  // namespace platform
