#pragma once
// The UI font's horizontal metrics: how far each baked glyph moves the pen,
// as a share of the font size. The window bakes the same characters from the
// same font file (assets/fonts/DejaVuSans.ttf) and scales its advances the
// same way, so the scene checker measures text exactly as it is drawn. The
// table is written by assets/tools/make_font_metrics.py; a character outside
// it is drawn, and measured, as the replacement glyph.

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct UiGlyphRange {
  char32_t first = 0, last = 0;  // inclusive
};

struct UiGlyphAdvance {
  char32_t code = 0;
  std::uint16_t units = 0;  // in the font's units
};

// The characters the window bakes, in ascending order.
const std::vector<UiGlyphRange>& UiFontRanges();
// Every baked character the font has, in ascending order of code.
const std::vector<UiGlyphAdvance>& UiFontAdvances();
// The font's ascender minus descender: a font drawn at N pixels fills N.
extern const int kUiFontHeightUnits;

// The pen's advance for one character at font size 1.
float GlyphAdvance(char32_t code);

// The next character of a UTF-8 text at `at` (moved past it); a broken
// sequence reads as U+FFFD, one byte at a time, as the window's toolkit reads it.
char32_t NextCodepoint(std::string_view text, size_t& at);

}  // namespace platform
