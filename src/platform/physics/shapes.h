#pragma once
// Bullet shapes for the three collider kinds, sized by the object's scale.

#include <memory>

#include "platform/physics/physics_internal.h"

namespace platform {

ShapeParams ShapeParamsOf(const Collider& c, const glm::vec3& scale);
std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& params);
// Whether the collider's size fields differ from the shape it was given,
// read through the kind found when it was bound (no cast every step).
bool ShapeChanged(const Collider& c, const ShapeParams& bound);

}  // namespace platform
