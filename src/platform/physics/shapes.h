#pragma once
// Bullet shapes for the three collider kinds, sized by the object's scale.

#include <algorithm>
#include <memory>

#include "platform/physics/physics_internal.h"

namespace platform {

namespace ShapeKind {
enum : int { kNone = -1, kBox = 0, kSphere = 1, kCapsule = 2 };
}

ShapeParams ShapeParamsOf(const Collider& c, const glm::vec3& scale);
std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& params);
// Whether the collider's size fields differ from the shape it was given,
// read through the kind found when it was bound (no cast every step).
// Inline: it runs for every collider before every step.
inline bool ShapeChanged(const Collider& c, const ShapeParams& bound) {
  switch (bound.kind) {
    case ShapeKind::kNone:
      return false;
    case ShapeKind::kBox: return static_cast<const BoxCollider&>(c).size() != bound.dims;
    case ShapeKind::kSphere: return static_cast<const SphereCollider&>(c).radius() != bound.dims.x;
    default: {
      const auto& capsule = static_cast<const CapsuleCollider&>(c);
      return capsule.radius() != bound.dims.x || capsule.height() != bound.dims.y ||
             std::clamp(capsule.direction(), 0, 2) != bound.direction;
    }
  }
}

}  // namespace platform
