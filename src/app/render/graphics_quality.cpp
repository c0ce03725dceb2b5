/*
 * Reads, writes and defaults the quality setting. An absent key gives High silently, while a
 * present but unknown word gives High with a warning. A software renderer's machine gets "low"
 * written into the settings, so a later read through GraphicsQualityFrom finds it.
 */
#include "app/render/graphics_quality.h"

#include <cctype>
#include <string>

#include "platform/engine.h"
#include "platform/settings/settings.h"

namespace farmapp::window {

std::optional<GraphicsQuality> ParseGraphicsQuality(std::string_view text) {
  if (text == "low") return GraphicsQuality::Low;
  if (text == "high") return GraphicsQuality::High;
  return std::nullopt;
}

std::string_view GraphicsQualityName(GraphicsQuality quality) {
  return quality == GraphicsQuality::Low ? "low" : "high";
}

GraphicsQuality GraphicsQualityFrom(const platform::Settings& settings) {
  if (!settings.Has(kGraphicsQualityKey)) return GraphicsQuality::High;
  const std::string text = settings.GetString(kGraphicsQualityKey, "high");
  if (const std::optional<GraphicsQuality> quality = ParseGraphicsQuality(text)) return *quality;
  platform::Log::Warning("graphics.quality \"" + text + "\" is neither \"low\" nor \"high\": drawing at \"high\"");
  return GraphicsQuality::High;
}

bool IsSoftwareRenderer(std::string_view gl_renderer) {
  std::string name(gl_renderer);
  // std::tolower is undefined for negative values other than EOF, so each char passes through
  // unsigned char first. Lowering the name lets "SwiftShader" match the lower-case list below.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swiftshader"}) {
    if (name.find(software) != std::string::npos) return true;
  }
  return false;
}

bool DefaultToLowOnSoftware(platform::Settings& settings, std::string_view gl_renderer) {
  // Has looks for the key, not for a valid word, so an unknown value also blocks the default and
  // is left for GraphicsQualityFrom to warn about.
  if (settings.Has(kGraphicsQualityKey) || !IsSoftwareRenderer(gl_renderer)) return false;
  settings.Set(kGraphicsQualityKey, std::string(GraphicsQualityName(GraphicsQuality::Low)));
  platform::Log::Info("graphics: " + std::string(gl_renderer) +
                      " draws in software, so the graphics quality starts at low (the settings screen changes it)");
  return true;
}

}  // namespace farmapp::window
