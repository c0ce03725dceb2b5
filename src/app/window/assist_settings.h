#pragma once
// The driving assists in the player's settings: hold-free driving and the
// steering sensitivity, both off by default. The window hands them to the
// input each frame (recorded_input.h notes a change, so a replay meets it).

#include "platform/input/drive_assist.h"

namespace platform {
class Settings;
}

namespace farmapp::window {

inline constexpr const char* kHoldFreeDrivingKey = "assists.hold_free_driving";
// In per cent of the designed steering, 50 to 150.
inline constexpr const char* kSteeringPercentKey = "assists.steering_percent";
inline constexpr int kLeastSteeringPercent = 50;
inline constexpr int kMostSteeringPercent = 150;

// A hand-edited file may hold anything: the steering is held to its range.
platform::DriveAssists DriveAssistsFrom(const platform::Settings& settings);
// A recorded run is set up as the headless run, without the player's file,
// but drives with the player's assists: the recording notes them, so its
// replay drives with them too.
void CopyDriveAssists(const platform::Settings& from, platform::Settings& to);

}  // namespace farmapp::window
