/*
 * Adds up how far each wheeled object has moved along its own facing, for Rolled to read. The
 * engine-wide Follow advances the frame counter, walks both scenes' trees, then drops the entries
 * this pass did not stamp. It must therefore run once per stepped frame.
 */
#include "app/animation/wheel_rolling.h"

#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

void WheelRolling::Follow(platform::SceneObject& object, const HasWheels& has_wheels) {
  if (!object.activeInHierarchy()) return;
  for (const auto& component : object.components()) {
    auto* renderer = dynamic_cast<platform::MeshRenderer*>(component.get());
    if (!renderer || !renderer->model || !component->alive() || !renderer->isVisible()) continue;
    if (!has_wheels(*renderer)) continue;
    const platform::Transform& transform = object.transform();
    const glm::vec3 position = transform.position();
    auto [it, first_seen] = rolling_.try_emplace(&object);
    Rolling& rolling = it->second;
    // A second matching renderer on the same object finds seen already equal to frame_ and adds
    // nothing. With forward (0,0,1), a move of (3,0,4) adds 4; backing up subtracts.
    if (!first_seen && rolling.seen == frame_ - 1) {
      // Only the way the vehicle faces turns the wheels: a sideways shove slides them.
      rolling.turned += glm::dot(position - rolling.last, transform.forward());
    }
    rolling.last = position;
    rolling.seen = frame_;
  }
  for (const auto& child : object.children()) Follow(*child, has_wheels);
}

void WheelRolling::Follow(platform::Engine& engine, const HasWheels& has_wheels) {
  ++frame_;
  for (platform::Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
    for (const auto& root : scene->roots()) Follow(*root, has_wheels);
  }
  // An object that comes back later starts again from 0.
  for (auto it = rolling_.begin(); it != rolling_.end();) {
    it = it->second.seen == frame_ ? std::next(it) : rolling_.erase(it);  // gone or hidden
  }
}

float WheelRolling::Rolled(const platform::SceneObject& object) const {
  auto it = rolling_.find(&object);
  return it != rolling_.end() ? it->second.turned : 0.0f;
}

}  // namespace farmapp::window
