#pragma once
// Tall posts at the road's sides where the next checkpoint, pick-up or
// finish stands, so the gate reads from far down the road and not only from
// a few metres off; and round a pick-up a ring on the ground that lights up
// once the vehicle is inside it, so a player knows to stop there and wait.
// Drawn by the window from the game's state; they change nothing in it.

#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Engine;
}

namespace farmapp::window {

class SceneRenderer;

struct BeaconMark {
  glm::mat4 model;  // places the unit box
  glm::vec4 colour;
};

// The marks for the goal of the level in play (none when the next goal is
// no gate on the road: the vehicle to walk to, the field). `seconds` is the
// window's clock, for the lamps' slow pulse.
std::vector<BeaconMark> GoalBeaconMarks(double seconds);

// The same, added to what the renderer draws over the scene this frame.
void MarkGoalBeacons(SceneRenderer& renderer, double seconds);

}  // namespace farmapp::window
