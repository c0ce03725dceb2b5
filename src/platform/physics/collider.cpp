/*
 * Ties collider components to the engine's PhysicsWorld: enabling adds one, disabling or
 * destroying takes it out. In between, the setters store a value and pass through Reshaped, which
 * tells the world only while the collider has one.
 */
#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace platform {

Collider::Collider() = default;

Collider::~Collider() {
  // Normally gone already through OnDisable; no callbacks from a destructor.
  if (impl_ && impl_->world) impl_->world->impl().RemoveCollider(*this, false);
}

// Climbs from this object to the root, so the nearest body wins. One that is not alive or not
// joined is passed over and the climb goes on; null when none is left.
Rigidbody* Collider::attachedRigidbody() const {
  for (SceneObject* o = &sceneObject(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->alive() && rb->impl() && rb->impl()->joined) return rb;
    }
  }
  return nullptr;
}

glm::vec3 Collider::WorldCenter() const { return WorldPose(transform()).Apply(center_); }

void Collider::OnEnable() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  PhysicsWorld& world = engine().Service<PhysicsWorld>();
  // Only an id of 0 is replaced, so a collider enabled again keeps its id.
  if (id_ == 0) id_ = world.impl().NewId();
  world.impl().AddCollider(*this);
}

void Collider::Reshaped() {
  if (impl_ && impl_->world) impl_->world->impl().ColliderReshaped(*this);
}

void Collider::SetTrigger(bool trigger) {
  // Stored first, because Reshaped hands over the collider itself, not the new value.
  is_trigger_ = trigger;
  Reshaped();
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  Reshaped();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  Reshaped();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  Reshaped();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  Reshaped();
}

void CapsuleCollider::SetDirection(int direction) {
  direction_ = direction;
  Reshaped();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  Reshaped();
}

void Collider::OnDisable() {
  // Unlike the destructor, this removal allows callbacks.
  if (impl_ && impl_->world) impl_->world->impl().RemoveCollider(*this, true);
}

void BoxCollider::Describe(Fields<BoxCollider>& f) { DescribeShared(f).field("size", &BoxCollider::size_); }

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  // These fields point straight at the members, so writing through them bypasses the setters and
  // Reshaped.
  DescribeShared(f)
      .field("radius", &CapsuleCollider::radius_)
      .field("height", &CapsuleCollider::height_)
      .field("direction", &CapsuleCollider::direction_);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  DescribeShared(f).field("radius", &SphereCollider::radius_);
}

FARM_REGISTER_TYPE(BoxCollider);
FARM_REGISTER_TYPE(CapsuleCollider);
FARM_REGISTER_TYPE(SphereCollider);

}  // namespace platform
