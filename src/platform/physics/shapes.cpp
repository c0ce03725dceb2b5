#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

using ShapeKind::kBox;
using ShapeKind::kCapsule;
using ShapeKind::kNone;
using ShapeKind::kSphere;

// Bullet keeps a collision margin inside a box; a thin tile needs a smaller
// one than the default, or its inner box would turn inside out.
constexpr float kDefaultBoxMargin = 0.04f;
constexpr float kSmallestExtent = 1e-3f;

float MaxOf(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

ShapeParams ShapeParamsOf(const Collider& c, const glm::vec3& scale) {
  ShapeParams p;
  p.scale = scale;
  p.kind = kNone;  // a bare Collider has no shape of its own
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    p.kind = kBox;
    p.dims = box->size();
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    p.kind = kSphere;
    p.dims = glm::vec3(sphere->radius(), 0.0f, 0.0f);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    p.kind = kCapsule;
    p.dims = glm::vec3(capsule->radius(), capsule->height(), 0.0f);
    p.direction = std::clamp(capsule->direction(), 0, 2);
  }
  return p;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p) {
  const glm::vec3 s = glm::abs(p.scale);
  switch (p.kind) {
    case kNone:
      return std::make_unique<btEmptyShape>();
    case kSphere: {
      const float r = std::max(p.dims.x * std::max({s.x, s.y, s.z}), kSmallestExtent);
      return std::make_unique<btSphereShape>(r);
    }
    case kCapsule: {
      const int axis = p.direction;
      const float across = axis == 0 ? MaxOf(s.y, s.z) : axis == 1 ? MaxOf(s.x, s.z) : MaxOf(s.x, s.y);
      const float r = std::max(p.dims.x * across, kSmallestExtent);
      // The height is end to end, caps included, as the scene gives it.
      const float straight = std::max(p.dims.y * s[axis] - 2.0f * r, 0.0f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
      return std::make_unique<btCapsuleShape>(r, straight);
    }
    default: {
      const glm::vec3 half = glm::max(0.5f * p.dims * s, glm::vec3(kSmallestExtent));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      box->setMargin(std::min(kDefaultBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
  }
}

}  // namespace platform
