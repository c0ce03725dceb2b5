#include "platform/input/drive_assist.h"

#include <algorithm>
#include <string_view>

namespace platform {

bool DriveAssists::IsName(const char* name) {
  const std::string_view n = name;
  return n == kHoldFreeName || n == kSteeringName;
}

bool DriveAssists::SetByName(const char* name, float value) {
  const std::string_view n = name;
  if (n == kHoldFreeName) {
    hold_free = value != 0.0f;
    return true;
  }
  if (n == kSteeringName && value >= kLeastSteering && value <= kMostSteering) {
    steering = value;
    return true;
  }
  return false;
}

void DriveAssist::Set(const DriveAssists& assists) {
  if (!assists.hold_free && assists_.hold_free) LetGo();
  assists_ = assists;
}

void DriveAssist::LetGo() {
  const DriveAssists kept = assists_;
  *this = DriveAssist();
  assists_ = kept;
}

DriveControls DriveAssist::Step(const DriveControls& made, DriveTaps taps, bool standstill, double now) {
  DriveControls out = made;
  out.steer = std::clamp(made.steer * assists_.steering, -1.0f, 1.0f);
  if (!assists_.hold_free) return out;
  const bool throttle_down = made.throttle >= kPressed;
  const bool brake_down = made.brake >= kPressed;
  if (taps.throttle || (throttle_down && !throttle_down_)) PressThrottle(throttle_down ? made.throttle : 1.0f);
  if (taps.brake || (brake_down && !brake_down_)) PressBrake(standstill, now);
  throttle_down_ = throttle_down;
  brake_down_ = brake_down;
  if (!throttle_down) throttle_swallowed_ = false;
  if (!brake_down) brake_swallowed_ = false;
  // A trigger pressed on further while it is tapped on cruises at its deepest.
  if (cruising_ && throttle_down) cruise_ = std::max(cruise_, made.throttle);
  if (throttle_swallowed_) out.throttle = std::min(out.throttle, 0.0f);
  if (cruising_) out.throttle = std::max(out.throttle, cruise_);
  if (brake_swallowed_) out.brake = 0.0f;
  if (reversing_) out.brake = 1.0f;
  return out;
}

// A tap of the throttle drives on, or stops driving on; one while reversing
// stops the reverse and drives forward (the vehicle brakes first, as it
// does for a held throttle).
void DriveAssist::PressThrottle(float amount) {
  last_brake_tap_ = -1e9;
  if (cruising_) {
    cruising_ = false;
    throttle_swallowed_ = true;
    return;
  }
  reversing_ = false;
  cruising_ = true;
  cruise_ = amount;
}

void DriveAssist::PressBrake(bool standstill, double now) {
  if (reversing_) {
    reversing_ = false;
    brake_swallowed_ = true;
    last_brake_tap_ = -1e9;
    return;
  }
  cruising_ = false;  // the brake brakes while it is held, as always
  if (last_brake_tap_stood_ && now - last_brake_tap_ <= kDoubleTapGap) {
    reversing_ = true;
    last_brake_tap_ = -1e9;
    return;
  }
  last_brake_tap_ = now;
  last_brake_tap_stood_ = standstill;
}

}  // namespace platform
