#include "platform/physics/physics.h"
#include "platform/physics/physics_internal.h"

namespace platform {

namespace {

// Scene fields shared by every collider shape. The member pointers name the
// base class, so they are converted to the shape's own type for its table.
template <class Shape>
Fields<Shape>& DescribeColliderFields(Fields<Shape>& f) {
  return f.field("isTrigger", static_cast<bool Shape::*>(&Collider::isTrigger))
      .field("center", static_cast<glm::vec3 Shape::*>(&Collider::center));
}

}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
  // Normally gone already through OnDisable; no callbacks from a destructor.
  if (impl_ && impl_->world) impl_->world->impl().RemoveCollider(*this, false);
}

Rigidbody* Collider::attachedRigidbody() const {
  for (SceneObject* o = &sceneObject(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(c.get());
      if (rb && rb->alive() && rb->impl() && rb->impl()->joined) return rb;
    }
  }
  return nullptr;
}

glm::vec3 Collider::WorldCenter() const { return WorldPose(transform()).Apply(center); }

void Collider::OnEnable() {
  if (!impl_) impl_ = std::make_unique<Impl>();
  PhysicsWorld& world = engine().Service<PhysicsWorld>();
  if (id_ == 0) id_ = world.impl().NewId();
  world.impl().AddCollider(*this);
}

void Collider::OnDisable() {
  if (impl_ && impl_->world) impl_->world->impl().RemoveCollider(*this, true);
}

void BoxCollider::Describe(Fields<BoxCollider>& f) { DescribeColliderFields(f).field("size", &BoxCollider::size); }

void CapsuleCollider::Describe(Fields<CapsuleCollider>& f) {
  DescribeColliderFields(f)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void SphereCollider::Describe(Fields<SphereCollider>& f) {
  DescribeColliderFields(f).field("radius", &SphereCollider::radius);
}

FARM_REGISTER_TYPE(BoxCollider);
FARM_REGISTER_TYPE(CapsuleCollider);
FARM_REGISTER_TYPE(SphereCollider);

}  // namespace platform
