#pragma once
// Where the window shows the level's next goal: a marker over it, with its
// name and distance, where it stands on screen, else a pointer at the
// screen's edge in its direction (also when it lies behind the eye). Either
// keeps clear of the HUD: the countdown, the bar, the pause control, the
// drive controls, the panels that do not fill the screen and the banners.
//
// Placing reads the game (through game::FindNextGoal) and writes nothing;
// the window paints what it places, and the run's tally counts the frames in
// which it is shown.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/view_point.h"
#include "game/route/next_goal.h"

namespace platform {
class CanvasScaler;
class Engine;
class SceneObject;
}  // namespace platform

namespace farmapp::window {

// Rectangles are the UI's: x, y of the bottom-left corner and width, height,
// in canvas units with the origin at the canvas's bottom left.
using CanvasRect = glm::vec4;

struct GoalSight {
  enum class Form { Marker, EdgePointer };
  Form form = Form::Marker;
  game::GoalKind kind = game::GoalKind::None;
  // The marker's tip (over the goal) or the pointer's centre.
  glm::vec2 at{0.0f};
  // Which way the pointer points, a unit vector on the canvas (y up).
  glm::vec2 direction{0.0f, 1.0f};
  float metres = 0.0f;
  std::string label;  // "Checkpoint 85 m"
  // All the drawing takes: the label's box and the tip or the pointer.
  CanvasRect box{0.0f};
  CanvasRect label_box{0.0f};
  bool label_below = false;  // a marker's label under its tip, which points up at the goal
  // Where a marker's tip would stand over the goal before it was moved off
  // the HUD; a marker moved away is joined to it by a line, so a goal seen
  // behind the countdown is still the one it names.
  glm::vec2 goal_at{0.0f};
};

// What is on screen beside the 3D view this frame.
struct ScreenCovers {
  // What the goal's drawing keeps clear of (the HUD, panels smaller than
  // the screen, banners).
  std::vector<CanvasRect> keep_clear;
  // Something lies over the whole view: a panel or an ad filling the screen.
  bool whole_screen_covered = false;
};

// The goal point seen from `view` on a canvas of the given size: a marker
// when it projects inside the canvas's usable area in front of the eye,
// else an edge pointer. Then moved off whatever of `keep_clear` it meets.
GoalSight PlaceGoal(const ViewPoint& view, glm::vec2 canvas, game::GoalKind kind, glm::vec3 point, float metres,
                    const std::vector<CanvasRect>& keep_clear);

// The words on the marker ("Tractor", "Pick-up", "Checkpoint", "Field", "Finish").
const char* GoalWord(game::GoalKind kind);

bool RectsOverlap(const CanvasRect& a, const CanvasRect& b);

// The field's bar on a level with no field to work: its caption says
// nothing, and the window neither draws it nor keeps the goal clear of it.
bool IdleFieldBar(const platform::SceneObject& object);

// The scene's live UI and the ad screen, as covers of the 3D view.
ScreenCovers CoversOnScreen(platform::Engine& engine, glm::vec2 canvas);

// Where the player is: the character on foot, else the level's vehicle.
std::optional<glm::vec3> PlayerPlace();

// The level's next goal placed for this frame, or none (no goal, nothing
// in play). `extra_clear` is the window's own (the minimap).
std::optional<GoalSight> SightOfNextGoal(platform::Engine& engine, const ViewPoint& view, glm::vec2 canvas,
                                         const std::vector<CanvasRect>& extra_clear = {});

// For a frame of a level in play (the countdown running, a goal to reach,
// nothing filling the screen): whether the goal's marker or pointer is on
// screen clear of every cover. None for any other frame.
std::optional<bool> GoalShownThisFrame(platform::Engine& engine, const ViewPoint& view, glm::vec2 canvas,
                                       const std::vector<CanvasRect>& extra_clear = {});

// Paints a placed goal through the canvas scaler, on the background list
// before the scene's UI, so any panel painted after it lies over it.
void PaintGoalSight(const GoalSight& sight, const platform::CanvasScaler& scaler);

}  // namespace farmapp::window
