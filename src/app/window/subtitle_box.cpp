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

SubtitleBox LayOutSubtitle(std::string_view speaker, std::string_view line, float text_scale, glm::vec2 canvas) {
  SubtitleBox out;
  out.font = kFont * text_scale;
  const float padding = kPadding * text_scale;
  const float width = std::min(kWidth * text_scale, canvas.x - 2.0f * (kMargin + padding));
  std::string text(line);
  if (!speaker.empty()) {
    const std::string name = std::string(speaker) + ":";
    text = name + " " + text;
    out.name_length = name.size();
  }
  out.lines = platform::WrapText(text, out.font, width);
  float widest = 0.0f;
  for (const std::string& l : out.lines) widest = std::max(widest, platform::TextWidth(l, out.font));
  const float box_width = std::max(widest, std::min(kWidth * text_scale, width)) + 2.0f * padding;
  const float box_height = out.font * static_cast<float>(out.lines.size()) + 2.0f * padding;
  out.box = {(canvas.x - box_width) * 0.5f, kBottom, box_width, box_height};
  return out;
}

}  // namespace farmapp::window
