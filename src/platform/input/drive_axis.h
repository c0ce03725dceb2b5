#pragma once
// The drive controls' axes, each in [-1, 1]. Scene files (a DriveButton's
// "axis") and input scripts name them "Throttle", "Brake" and "Steer"; the
// name is read once, when the file is read, and a name that is none of these
// is an error there. Frames only ever index by the enum.

#include <string>
#include <string_view>

#include "platform/core/fields.h"

namespace platform {

enum class DriveAxis { Throttle, Brake, Steer, Count };

const char* DriveAxisName(DriveAxis axis);
bool DriveAxisFromName(std::string_view name, DriveAxis& out);

template <>
struct FieldCodec<DriveAxis> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "drive axis"; }
  static void Read(DriveAxis& out, const SceneValue& v, LoadContext&) {
    if (!v.IsString()) LoadContext::Fail(v, std::string("expected a string, found ") + SceneValue::KindName(v.kind));
    if (!DriveAxisFromName(v.text, out)) {
      LoadContext::Fail(v, "\"" + v.text + "\" is no drive axis (\"Throttle\", \"Brake\" or \"Steer\")");
    }
  }
};

}  // namespace platform
