/*
 * Converts drive axes to names and back through one table, which must stay in the enum's order.
 */
#include "platform/input/drive_axis.h"

#include <array>

namespace platform {

namespace {
constexpr std::array<const char*, static_cast<size_t>(DriveAxis::Count)> kNames = {"Throttle", "Brake", "Steer"};
}  // namespace

const char* DriveAxisName(DriveAxis axis) {
  const size_t a = static_cast<size_t>(axis);
  return a < kNames.size() ? kNames[a] : "?";
}

// Matching is exact and case-sensitive; on failure `out` is left as it was.
bool DriveAxisFromName(std::string_view name, DriveAxis& out) {
  for (size_t a = 0; a < kNames.size(); ++a) {
    if (name == kNames[a]) {
      out = static_cast<DriveAxis>(a);
      return true;
    }
  }
  return false;
}

}  // namespace platform
