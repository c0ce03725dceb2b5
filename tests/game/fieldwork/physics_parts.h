#pragma once
// Colliders for test scenes. Their engine state is private to the physics
// library, so they are made by the type registry, as the scene loader makes them.

#include <stdexcept>
#include <string>

#include "platform/engine.h"
#include "platform/physics/physics.h"

namespace fieldtest {

template <class T>
T& AddPhysics(platform::SceneObject& object, const char* type_name) {
  const platform::TypeInfo* info = platform::TypeRegistry::Get().Find(type_name);
  if (!info || !info->make_component) throw std::logic_error(std::string("no component type ") + type_name);
  return static_cast<T&>(object.AddComponent(info->make_component(), info));
}
inline platform::BoxCollider& AddBox(platform::SceneObject& o) {
  return AddPhysics<platform::BoxCollider>(o, "BoxCollider");
}
inline platform::SphereCollider& AddSphere(platform::SceneObject& o) {
  return AddPhysics<platform::SphereCollider>(o, "SphereCollider");
}
inline platform::Rigidbody& AddBody(platform::SceneObject& o) { return AddPhysics<platform::Rigidbody>(o, "Rigidbody"); }

}  // namespace fieldtest
