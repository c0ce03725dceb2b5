#pragma once
// The panels a pointer cannot leave, for `farmgame check`: the game is played
// from its first scene, with a fresh store, the ads answered as a player
// answers them, and every screen of the scene it settles in (the menu) is
// reached by pressing buttons as a finger would. On each screen the back key
// is tried: where it leads to a screen that none of the screen's buttons
// leads to, a player with only a mouse or a finger is stuck there, or has
// to leave by a way forward (the level's Start) to get back.
//
// A screen is the set of buttons a finger could press on it, so two panels
// that show the same buttons count as one. Each screen is reached by
// replaying its presses on a fresh engine; the menu's few screens take a
// fraction of a second.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scene/scene_file_error.h"

namespace farmapp {

// One fault per screen the back key leaves for somewhere no button goes.
// Empty when the folder's build list is empty or its first scene shows no
// button within a few seconds.
std::vector<platform::SceneFileError> CheckPanelExits(const std::filesystem::path& scenes_dir);

}  // namespace farmapp
