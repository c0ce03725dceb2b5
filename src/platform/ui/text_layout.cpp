/*
 * Measures text with the UI font's advances and breaks it into lines. WrapText splits at line
 * breaks, trims each paragraph and fills its lines word by word; FitText then compares the widest
 * line and the height of all lines with the box. Sizes are used as given, so a caller applies
 * ScaledFontSize first.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

#include "platform/ui/font_metrics.h"

namespace platform {

float TextWidth(std::string_view text, float font_size) {
  float width = 0.0f;
  // NextCodepoint moves `at` past the character it reads; the loop has no other step.
  for (size_t at = 0; at < text.size();) width += GlyphAdvance(NextCodepoint(text, at)) * font_size;
  return width;
}

namespace {

void WrapParagraph(std::string_view paragraph, float font_size, float width, std::vector<std::string>& lines) {
  std::string line;
  size_t at = 0;
  while (at <= paragraph.size()) {
    const size_t space = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string_view word = paragraph.substr(at, space - at);
    const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
    // An empty line is never pushed ahead of a word that is itself too wide.
    if (!line.empty() && TextWidth(joined, font_size) > width) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = joined;
    }
    at = space + 1;
  }
  lines.push_back(line);
}

// Spaces at the ends of a line take no room: the label is centred on its words.
std::string_view Trimmed(std::string_view s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

float ScaledFontSize(float font_size, float text_scale) {
  // At a scale of 1.5, 24 becomes 36 and 40 stops at 48; a scale below 1 leaves the size
  // unchanged.
  if (font_size >= kLargeTextSize) return font_size;
  return std::max(font_size, std::min(font_size * text_scale, kLargeTextSize));
}

std::vector<std::string> WrapText(std::string_view text, float font_size, float width) {
  std::vector<std::string> lines;
  size_t at = 0;
  // With `<=` a text ending in a line break gets a last empty line, which counts towards the
  // height.
  while (at <= text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    WrapParagraph(Trimmed(text.substr(at, end - at)), font_size, width, lines);
    at = end + 1;
  }
  return lines;
}

TextFit FitText(std::string_view text, float font_size, glm::vec2 box) {
  TextFit fit;
  if (text.empty()) return fit;
  const std::vector<std::string> lines = WrapText(text, font_size, box.x);
  for (const std::string& line : lines) fit.needed.x = std::max(fit.needed.x, TextWidth(line, font_size));
  fit.needed.y = static_cast<float>(lines.size()) * font_size;
  // A hair of slack for float rounding of widths that fit exactly.
  fit.fits = fit.needed.x <= box.x + 0.01f && fit.needed.y <= box.y + 0.01f;
  return fit;
}

}  // namespace platform
