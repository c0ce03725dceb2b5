#pragma once
// The level's mission over the pause panel, between its title and its
// buttons: a slow player who pauses to think reads again what the level asks
// ("Hitch the corn trolley at the shed and take the corn up the main road to
// the market."). It reads the level's instruction text and writes nothing.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/goal_marker.h"

namespace platform {
class CanvasScaler;
class Engine;
}  // namespace platform

namespace farmapp::window {

struct PauseReminder {
  std::vector<std::string> lines;  // the mission, in the language in use, wrapped
  CanvasRect box{0.0f};
};

// While the level's pause panel shows: what to draw and where.
std::optional<PauseReminder> PauseReminderNow(platform::Engine& engine, glm::vec2 canvas);

void PaintPauseReminder(platform::Engine& engine, const platform::CanvasScaler& scaler);

}  // namespace farmapp::window
