#pragma once
// Where the guide arrow over each of the level director's vehicles is drawn
// on the reference screen, seen by that vehicle's driving camera as the
// scene sets it (behind and above the vehicle, looking at it), with the
// arrow turned every way it can point; and the HUD controls lying over it.
// The player follows that arrow: the countdown, its bar, the pause control
// and the drive controls must keep clear of it.
//
// Also the window's own settings gear, drawn over the main menu's first
// screen and the pause panel: its place, and whatever of those screens (or
// of the HUD seen through them) it would cover.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/layout_check.h"

namespace platform {
class Engine;
}

namespace farmapp {

struct ArrowPlace {
  std::string vehicle;  // the vehicle's path
  glm::vec4 rect{0.0f};  // x, y, width, height on the reference screen, origin bottom left
};

// Of a scene built but not awoken; none when it has no level director.
std::vector<ArrowPlace> GuideArrowPlaces(platform::Engine& scene);

// Every HUD control shown while driving (active in the scene, or on the
// director's driving canvas) that lies over an arrow's place. Panels that
// fill the screen, and what is on them, cover the game anyway and are left out.
std::vector<platform::LayoutFault> CheckGuideArrowClear(platform::Engine& scene);

// The gear's place on the reference screen (x, y, width, height, origin
// bottom left): under the countdown and its bar at the top left, above the
// drive controls, clear of the small banner of the top-left corner; big
// enough for a finger on a phone held sideways.
inline constexpr glm::vec4 kSettingsGearRect{20.0f, 420.0f, 84.0f, 84.0f};
// The screens the gear is drawn over.
inline constexpr const char* kSettingsGearScreens[] = {"MenuCanvas/MainCanvas", "Canvas/LevelPausePanal"};

// Everything shown with a gear's screen that lies under the gear: on the
// screen, or shown in the scene as it loads (the HUD under the pause panel).
std::vector<platform::LayoutFault> CheckSettingsGearClear(platform::Engine& scene,
                                                          const glm::vec4& gear = kSettingsGearRect);

}  // namespace farmapp
