#pragma once
// What the player must reach next in the level being played: the vehicle
// while on foot, then each checkpoint of the route (the pick-up, the plain
// checkpoints, the finish), then, on a field-work level, the field until its
// last tile is worked. The window's marker, edge pointer and minimap show it.
//
// A query only: it reads the level director, the route and the vehicle and
// writes nothing, so calling it (or not) never changes a run.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace game {

enum class GoalKind { None, Vehicle, PickUp, CheckPoint, Field, Finish };

// "none", "vehicle", "pick-up", "checkpoint", "field", "finish".
const char* GoalKindName(GoalKind kind);

struct NextGoal {
  GoalKind kind = GoalKind::None;
  // Where to go, in world metres: the vehicle, the checkpoint's trigger, or
  // the field's live tile nearest the vehicle.
  glm::vec3 position{0.0f};
  // A field goal's extent over the ground, x and z of its pieces' corners.
  glm::vec2 field_lo{0.0f};
  glm::vec2 field_hi{0.0f};
};

// The goal of the level in play; None outside a level, before the route is
// built and once the level has its outcome (or the field its last tile).
// The field is the goal from its gate on, or from its first tile worked
// should the player reach the field another way.
NextGoal FindNextGoal();

// The field the level in play works (a field-work level's), while
// a tile of it is left to work: the extent of its pieces over the ground.
struct FieldExtent {
  glm::vec2 lo{0.0f};  // x, z
  glm::vec2 hi{0.0f};
};
std::optional<FieldExtent> FieldToWork();

// The tiles of that field still to be worked, where each stands.
std::vector<glm::vec3> TilesLeftToWork();

// Where the route goes once its current checkpoint is passed, while that is
// a plain checkpoint: the checkpoints after it, in order, up to and
// including the first that is not plain (a pick-up moves the vehicle, the
// field gate ends the route's use, the finish ends the level). So the way
// past the goal is known before the goal is reached: a turn just beyond a
// checkpoint is announced before the checkpoint.
std::vector<glm::vec3> RouteBeyondGoal(size_t at_most);

}  // namespace game
