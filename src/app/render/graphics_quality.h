#pragma once
// How much the window draws: at "high" the sun casts shadows (a shadow map
// over the ground round the camera); at "low" it does not, for slow machines.
// Sunlight, the sky and the fog are the same at both. The choice is the
// setting "graphics.quality" ("low" or "high"; "high" when absent).

#include <optional>
#include <string_view>

namespace platform {
class Settings;
}

namespace farmapp::window {

enum class GraphicsQuality { Low, High };

inline constexpr std::string_view kGraphicsQualityKey = "graphics.quality";

// "low" or "high"; anything else is none.
std::optional<GraphicsQuality> ParseGraphicsQuality(std::string_view text);
std::string_view GraphicsQualityName(GraphicsQuality quality);
// The settings' choice: High when the key is absent; an unknown value logs
// one warning naming it and gives High.
GraphicsQuality GraphicsQualityFrom(const platform::Settings& settings);

}  // namespace farmapp::window
