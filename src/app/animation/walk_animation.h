#pragma once
// The window's walk cycle for people and cows: legs (and a person's arms)
// swing and the body bobs while the figure moves over the ground, and a
// figure whose animator says "Death" lies on its side. Driven only by what
// the scene already shows (where the figure is, its animator's flags), so it
// needs nothing from the game and changes nothing in it.

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

namespace platform {
class SceneObject;
}

namespace farmapp::window {

struct Gait {
  float phase = 0.0f;   // radians; one turn is two steps
  float amount = 0.0f;  // 0 standing .. 1 walking, eased
};

class WalkAnimation {
 public:
  // Ground covered in one full cycle of the legs (two steps), in metres.
  static constexpr float kPersonStride = 1.3f;
  static constexpr float kCowStride = 1.8f;

  // Starts a drawn frame at this game time.
  void BeginFrame(double game_time);
  // The gait of a figure at its world position this frame; figures are
  // told apart by their scene object.
  Gait Step(const platform::SceneObject& object, glm::vec3 position, float stride);
  // Forgets the figures not seen since BeginFrame (gone or hidden).
  void EndFrame();

 private:
  struct Walker {
    glm::vec3 last{0.0f};
    Gait gait;
    int64_t seen = 0;
  };
  std::unordered_map<const platform::SceneObject*, Walker> walkers_;
  int64_t frame_ = 0;
  double time_ = 0.0;
  float dt_ = 0.0f;  // game seconds since the last drawn frame
};

}  // namespace farmapp::window
