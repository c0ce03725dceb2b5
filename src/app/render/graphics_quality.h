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

// Whether the GL renderer's name (GL_RENDERER) is a software rasteriser's:
// Mesa's llvmpipe or softpipe, or SwiftShader (a browser without a GPU).
bool IsSoftwareRenderer(std::string_view gl_renderer);
// A machine that draws in software cannot keep the high quality's frame
// rate: where no quality is chosen yet (the key in no settings source), the
// run's settings get "low", with one log line, and true is returned. A
// quality the player chose always stands.
bool DefaultToLowOnSoftware(platform::Settings& settings, std::string_view gl_renderer);

}  // namespace farmapp::window
