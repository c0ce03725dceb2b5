#include "app/render/graphics_quality.h"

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

}  // namespace farmapp::window
