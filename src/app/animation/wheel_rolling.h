#pragma once
// How far each wheeled vehicle's wheels have turned, followed every frame
// the game steps, drawn or not (fast-forward draws only some): what the
// wheels show then does not depend on which frames are drawn.

#include <cstdint>
#include <functional>
#include <unordered_map>

#include <glm/glm.hpp>

namespace platform {
class Engine;
class MeshRenderer;
class SceneObject;
}  // namespace platform

namespace farmapp::window {

class WheelRolling {
 public:
  // Which mesh renderers draw a model with wheels.
  using HasWheels = std::function<bool(const platform::MeshRenderer&)>;

  // One stepped frame: every shown wheeled object's roll since the last one;
  // objects gone or hidden are forgotten.
  void Follow(platform::Engine& engine, const HasWheels& has_wheels);
  // Metres the object's wheels have rolled, forwards positive.
  float Rolled(const platform::SceneObject& object) const;

 private:
  struct Rolling {
    glm::vec3 last{0.0f};
    float turned = 0.0f;
    int64_t seen = 0;
  };
  void Follow(platform::SceneObject& object, const HasWheels& has_wheels);

  std::unordered_map<const platform::SceneObject*, Rolling> rolling_;
  int64_t frame_ = 0;
};

}  // namespace farmapp::window
