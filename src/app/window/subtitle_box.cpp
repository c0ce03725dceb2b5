#include "app/window/subtitle_box.h"

#include <algorithm>

#include "platform/ui/text_layout.h"

namespace farmapp::window {

namespace {

constexpr float kFont = 28.0f;    // at 100 %
constexpr float kWidth = 560.0f;  // the text's width at 100 %
constexpr float kBottom = 20.0f;
constexpr float kPadding = 10.0f;  // around the text, at 100 %
constexpr float kMargin = 20.0f;   // from the screen's sides

}  // namespace

namespace {

bool Overlaps(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

bool ClearOf(const glm::vec4& box, const std::vector<glm::vec4>& keep_clear) {
  for (const glm::vec4& r : keep_clear) {
    if (Overlaps(box, r)) return false;
  }
  return true;
}

// The text wrapped within `width`, on a box centred at `bottom`.
SubtitleBox Laid(const std::string& text, size_t name_length, float text_scale, glm::vec2 canvas, float width,
                 float bottom) {
  SubtitleBox out;
  out.font = kFont * text_scale;
  out.name_length = name_length;
  const float padding = kPadding * text_scale;
  out.lines = platform::WrapText(text, out.font, width);
  float widest = 0.0f;
  for (const std::string& l : out.lines) widest = std::max(widest, platform::TextWidth(l, out.font));
  const float box_width = std::max(widest, std::min(kWidth * text_scale, width)) + 2.0f * padding;
  const float box_height = out.font * static_cast<float>(out.lines.size()) + 2.0f * padding;
  out.box = {(canvas.x - box_width) * 0.5f, bottom, box_width, box_height};
  return out;
}

}  // namespace

SubtitleBox LayOutSubtitle(std::string_view speaker, std::string_view line, float text_scale, glm::vec2 canvas,
                           const std::vector<glm::vec4>& keep_clear) {
  const float padding = kPadding * text_scale;
  const float width = std::min(kWidth * text_scale, canvas.x - 2.0f * (kMargin + padding));
  std::string text(line);
  size_t name_length = 0;
  if (!speaker.empty()) {
    const std::string name = std::string(speaker) + ":";
    text = name + " " + text;
    name_length = name.size();
  }
  // What lies across the middle of the bottom (a replay's timeline) lifts
  // the box above it; the controls either side leave a gap between them.
  float bottom = kBottom, left = 0.0f, right = canvas.x, above = kBottom;
  for (const glm::vec4& r : keep_clear) {
    if (r.x + r.z <= canvas.x * 0.5f) {
      left = std::max(left, r.x + r.z);
    } else if (r.x >= canvas.x * 0.5f) {
      right = std::min(right, r.x);
    } else if (r.y <= kBottom) {
      bottom = std::max(bottom, r.y + r.w + kBottom);
    }
    above = std::max(above, r.y + r.w + kMargin);
  }
  const SubtitleBox wide = Laid(text, name_length, text_scale, canvas, width, bottom);
  if (ClearOf(wide.box, keep_clear)) return wide;
  // The gap as wide either side of the middle, where the box stays.
  const float half_gap = std::min(canvas.x * 0.5f - left, right - canvas.x * 0.5f);
  const float gap = 2.0f * (half_gap - kMargin - padding);
  if (gap >= kFont * text_scale * 4.0f) {
    const SubtitleBox narrow = Laid(text, name_length, text_scale, canvas, std::min(gap, width), bottom);
    if (narrow.lines.size() <= kMostSubtitleLinesInGap && ClearOf(narrow.box, keep_clear)) return narrow;
  }
  // Above the highest control, at its full width.
  return Laid(text, name_length, text_scale, canvas, width, above);
}

}  // namespace farmapp::window
