#pragma once
// How a label's text is laid out in its rectangle: each glyph as wide as the
// UI font's advance for it (platform/ui/font_metrics.h) and lines as tall as
// the font size; text wraps at spaces to the rectangle's width. The window draws the
// lines this gives, and the scene checker measures with it, so a label the
// checker passes is drawn whole.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// The width of a UTF-8 text on one line at a font size.
float TextWidth(std::string_view text, float font_size);

// The lines a text takes in a rectangle `width` wide: split at line breaks,
// then at the last space that keeps a line within the width. A word wider
// than the width stands on a line of its own (and does not fit).
std::vector<std::string> WrapText(std::string_view text, float font_size, float width);

// A label's font size at the player's text size (`text_scale`, 1 = 100 %):
// text grows with it up to the titles' size, and text already that large
// (titles, the timer, banners) stays as it is, so the larger sizes help the
// small text without pushing headings off their panels.
inline constexpr float kLargeTextSize = 48.0f;
float ScaledFontSize(float font_size, float text_scale);

struct TextFit {
  bool fits = true;
  glm::vec2 needed{0.0f};  // the wrapped text's width and height
};
TextFit FitText(std::string_view text, float font_size, glm::vec2 box);

}  // namespace platform
