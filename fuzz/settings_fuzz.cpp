// The settings reader on arbitrary bytes, then every key read with every
// getter and the ad simulation's settings taken from it: a wrong or huge
// value is an error line and the default, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads/sim_config.h"
#include "platform/core/log.h"
#include "platform/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Settings settings;
  std::string error;
  if (!settings.LoadText(text, &error, "fuzz.json")) return 0;
  for (const auto& [key, value] : settings.values()) {
    settings.GetString(key, "");
    settings.GetNumber(key, 0.0);
    settings.GetNumberIn(key, 0.0, 0.0, 1.0);
    settings.GetInt(key, 0);
    settings.GetBool(key, false);
    settings.GetStringList(key, {});
  }
  platform::ads::AdSimConfig::FromSettings(settings);
  return 0;
}
