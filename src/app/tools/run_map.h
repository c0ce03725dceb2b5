#pragma once
// The run map: a top-down picture of a level as it was at its outcome, with
// every box-like piece of scenery drawn in its material's colour (roads,
// water, each field piece in its final look), the route's checkpoints
// numbered, and the path driven (orange) and walked (blue).

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Engine;
class Transform;
}  // namespace platform

namespace farmapp {

class RunMap {
 public:
  // Marks one point of the path, every few frames while a level runs.
  void AddPathPoint(const glm::vec3& where, bool driving);
  void Clear();
  // Draws the active scene with the path so far and the checkpoints in order;
  // returns false with `error` when the file cannot be written.
  bool Write(platform::Engine& engine, const std::vector<glm::vec3>& checkpoints, const std::string& path,
             std::string* error) const;

 private:
  struct PathPoint {
    glm::vec2 at;
    bool driving;
  };
  std::vector<PathPoint> path_;
};

// An 8-bit RGB PNG, uncompressed (stored deflate blocks): small code, any viewer reads it.
// Written whole or not at all; false with `reason` set when it cannot be.
bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
              std::string& reason);

}  // namespace farmapp
