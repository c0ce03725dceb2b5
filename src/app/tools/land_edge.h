#pragma once
// Part of `farmgame check`: whether a level's player can leave the land.
// From the level's start points, the ground a vehicle or a walker can reach
// is filled over a grid of half-metre cells, stopped by every fixed solid
// box standing in the height of a vehicle's body or a person; when the
// filled ground meets the land's own edge, there is an opening to the void,
// and the place where the ground runs out is reported.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class Engine;
}

namespace game {
class GameManager;
}

namespace farmapp {

// Per level of `director.Levels`: where the reachable ground runs off the
// land (x, z in metres), or nothing when the level's play area is closed.
// `built` holds the gameplay scene built and never awoken; levels without
// a content root or start point get nothing.
std::vector<std::optional<glm::vec2>> FindOpeningsToTheVoid(platform::Engine& built, const game::GameManager& director);

}  // namespace farmapp
