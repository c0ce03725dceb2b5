#pragma once
// The minimap: a small map in the right-hand column of the screen, between
// the pause control and the drive pedals (clear of every corner a banner of
// an ad moment is anchored to), centred on the player and turning with it:
// the way the player faces (the vehicle's nose, or the walker's on foot) is
// always up, as ahead is up on the screen, with an "N" on the rim where north
// lies. It shows the roads, the fields (the one to work outlined), the
// water (blue) and the fences and hedges that keep the player out of it and
// on the land, the vehicle as an arrow, the next goal, and the way there
// along the roads.
//
// The roads are read from the scene once a scene loads: every flat piece of
// road (a mesh renderer in the "Road" material) is a stretch of road along
// its longer side; where two stretches meet or cross they join. The way to
// the goal is the shortest along them, from the road nearest the player to
// the road nearest the goal.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/goal_marker.h"

namespace game {
class GameManager;
}

namespace platform {
class CanvasScaler;
class Engine;
}  // namespace platform

namespace farmapp::window {

// The settings screen's Minimap row: false (the default) turns the map with
// the player, so ahead is up as on the screen; true keeps north up, the
// vehicle's arrow turning instead.
inline constexpr const char* kMinimapNorthUpKey = "minimap.north_up";

// A stretch of road: its centre line's ends (x, z) and its width.
struct RoadStretch {
  glm::vec2 from{0.0f};
  glm::vec2 to{0.0f};
  float width = 0.0f;
};

// Where roads meet, and how many ways lead off there (3 at a T, 4 at a crossroads).
struct RoadJoin {
  glm::vec2 at{0.0f};
  int ways = 0;
};

class RoadNetwork {
 public:
  RoadNetwork() = default;
  explicit RoadNetwork(std::vector<RoadStretch> roads);

  const std::vector<RoadStretch>& roads() const { return roads_; }
  // The way from one point to another over the ground: onto the nearest
  // road, along the roads by the shortest way, off the road nearest the end.
  // Straight across when there are no roads, or the two share a stretch.
  std::vector<glm::vec2> Route(glm::vec2 from, glm::vec2 to) const;
  std::vector<RoadJoin> Joins() const;

 private:
  struct Node {
    glm::vec2 at;
    std::vector<std::pair<int, float>> links;  // node, metres
  };
  // The nearest point on any stretch, and which.
  int NearestStretch(glm::vec2 point, glm::vec2& on) const;
  std::vector<RoadStretch> roads_;
  // Per stretch, its nodes in order along it (ends and joins).
  std::vector<std::vector<int>> along_;
  std::vector<Node> nodes_;
};

// The minimap's place on a canvas.
CanvasRect MinimapRect(glm::vec2 canvas);

// Where a point of the ground (x, z) lies on the map, in metres from its
// centre (x to the right, y up), for a player at `me` facing `heading`
// (x, z; any length but zero): straight ahead is up, ahead's right is right.
glm::vec2 OnTheMap(glm::vec2 world, glm::vec2 me, glm::vec2 heading);

// The map's place and turn for a frame (minimap.cpp).
struct MapView;

class Minimap {
 public:
  // Paints the map of the level in play, if any.
  void Paint(platform::Engine& engine, const platform::CanvasScaler& scaler);
  // The roads of the scene in play, as the map draws them.
  const RoadNetwork& Roads(platform::Engine& engine) {
    ReadScene(engine);
    return network_;
  }

 private:
  struct Area {
    glm::vec2 lo, hi;
  };
  // A flat piece of the scene seen from above: its four corners (x, z).
  struct Patch {
    glm::vec2 corners[4];
  };
  void ReadScene(platform::Engine& engine);
  void PaintGround(const MapView& map) const;
  void PaintWay(const MapView& map, glm::vec2 goal) const;
  static void PaintGoal(const MapView& map, glm::vec2 goal);
  static void PaintPlayer(const MapView& map, const game::GameManager& director);

  int scene_loads_seen_ = -1;
  RoadNetwork network_;
  std::vector<Area> fields_;
  std::vector<Patch> water_;   // the river and the pond
  std::vector<Patch> fences_;  // the hedge round the land, the fences at the water and the road ends
};

}  // namespace farmapp::window
