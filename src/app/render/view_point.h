#pragma once
// Where the window draws the scene from. Usually the scene's active camera;
// with --overview a high eye of the window's own over the level's field (or
// over the spot the game's camera looks at), so a whole field fits in one
// picture. Neither changes the scene: the game's cameras keep moving as the
// game moves them.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/sightline.h"

namespace platform {
class Camera;
class Engine;
class SceneObject;
}  // namespace platform

namespace farmapp::window {

struct ViewPoint {
  glm::vec3 eye{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  float field_of_view = 60.0f;  // vertical, in degrees
  float near_clip = 0.1f;
  float far_clip = 1000.0f;
  // What the view is about, kept in sight through whatever stands between
  // (a driving view's vehicle); none for other views.
  std::optional<Sightline> sightline;
};

// The highest-depth enabled camera (the main camera among equals); none
// when the scene has no camera.
platform::Camera* ViewCamera(platform::Engine& engine);
// That camera's view.
std::optional<ViewPoint> CameraView(platform::Engine& engine);
// A camera's view.
ViewPoint CameraView(const platform::Camera& camera);

class OverviewCamera {
 public:
  // Looks straight down, with world +z at the top of the picture (as the
  // headless run's map), from high enough that every live field tile fits in
  // a picture of the given aspect (width / height). Without live tiles (a road
  // level, or a field just finished) it hangs over the point the game's
  // camera looks at, which is where the player is.
  std::optional<ViewPoint> View(platform::Engine& engine, float aspect);

 private:
  std::vector<platform::SceneObject*> tiles_;  // kept, so a frame allocates nothing
};

}  // namespace farmapp::window
