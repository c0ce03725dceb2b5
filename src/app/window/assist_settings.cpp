/*
 * Reads the stored assist keys into the DriveAssists the input takes, and carries the same keys
 * from one settings store to another.
 */
#include "app/window/assist_settings.h"

#include <cmath>

#include "platform/settings/settings.h"

namespace farmapp::window {

platform::DriveAssists DriveAssistsFrom(const platform::Settings& settings) {
  platform::DriveAssists assists;
  assists.hold_free = settings.GetBool(kHoldFreeDrivingKey, false);
  // Whole per cents only: a stored 87.6 rounds to 88 and steers at 0.88.
  const double percent =
      std::round(settings.GetNumberIn(kSteeringPercentKey, 100.0, kLeastSteeringPercent, kMostSteeringPercent));
  assists.steering = static_cast<float>(percent / 100.0);
  return assists;
}

void CopyDriveAssists(const platform::Settings& from, platform::Settings& to) {
  for (const char* key : {kHoldFreeDrivingKey, kSteeringPercentKey}) {
    // A key absent from `from` leaves `to` as it was.
    if (from.Has(key)) to.CopyKey(from, key);
  }
}

}  // namespace farmapp::window
