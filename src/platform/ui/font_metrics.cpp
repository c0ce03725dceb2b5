/*
 * Measures text one character at a time: NextCodepoint walks a UTF-8 string, and GlyphAdvance
 * looks the character up in the font's sorted advance table. Both fall back to U+FFFD, for broken
 * bytes and for characters the table lacks, and the width is 0 if even that glyph is absent.
 */
#include "platform/ui/font_metrics.h"

#include <algorithm>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The binary search relies on the table being in ascending order of code.
const UiGlyphAdvance* Find(char32_t code) {
  const std::vector<UiGlyphAdvance>& advances = UiFontAdvances();
  const auto it = std::lower_bound(advances.begin(), advances.end(), code,
                                   [](const UiGlyphAdvance& a, char32_t c) { return a.code < c; });
  return it != advances.end() && it->code == code ? &*it : nullptr;
}

bool Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

float GlyphAdvance(char32_t code) {
  const UiGlyphAdvance* glyph = Find(code);
  if (!glyph) glyph = Find(kReplacement);
  return glyph ? static_cast<float>(glyph->units) / static_cast<float>(kUiFontHeightUnits) : 0.0f;
}

char32_t NextCodepoint(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // A stray continuation byte, a lead byte beyond four, or a sequence cut short.
  if (extra == 0 || lead >= 0xF8 || at + static_cast<size_t>(extra) >= text.size()) {
    ++at;
    return kReplacement;
  }
  // Keeps the lead byte's payload bits: E2 82 AC has extra 2, so the mask is 0x0F and code goes
  // 0x2, 0x82, 0x20AC.
  char32_t code = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
    if (!Continuation(byte)) {
      ++at;
      return kReplacement;
    }
    code = (code << 6) | (byte & 0x3F);
  }
  at += static_cast<size_t>(extra) + 1;
  // The toolkit keeps characters in 16 bits: beyond them it draws the replacement.
  return code > 0xFFFF ? kReplacement : code;
}

}  // namespace platform
