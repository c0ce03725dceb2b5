// The subtitle's box at every text size: the speaker's name leads the first
// line, every word of the line is there, and the text lies inside the box,
// which lies on the screen.
#include "app/window/subtitle_box.h"

#include <gtest/gtest.h>

#include <string>

#include "game/audio/spoken_lines.h"
#include "platform/ui/text_layout.h"

namespace {

using farmapp::window::LayOutSubtitle;

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : " ") + line;
  return out;
}

TEST(SubtitleBox, EverySpokenLineFitsItsBoxOnTheScreenAtEveryTextSize) {
  for (glm::vec2 canvas : {glm::vec2(1280, 720), glm::vec2(960, 720)}) {
    for (float scale : {1.0f, 1.5f, 2.0f}) {
      for (const game::SpokenLine& spoken : game::kSpokenCues) {
        SCOPED_TRACE(std::string(spoken.text) + " at " + std::to_string(scale) + " on " + std::to_string(canvas.x));
        const auto laid = LayOutSubtitle(spoken.speaker, spoken.text, scale, canvas);
        EXPECT_FLOAT_EQ(laid.font, 28.0f * scale) << "the size follows the text size";
        EXPECT_EQ(Joined(laid.lines), std::string(spoken.speaker) + ": " + spoken.text) << "nothing is cut";
        EXPECT_EQ(laid.lines.front().substr(0, laid.name_length), std::string(spoken.speaker) + ":");
        const glm::vec4 box = laid.box;
        EXPECT_GE(box.x, 0.0f);
        EXPECT_LE(box.x + box.z, canvas.x);
        EXPECT_LE(box.y + box.w, canvas.y);
        for (const std::string& line : laid.lines) EXPECT_LE(platform::TextWidth(line, laid.font), box.z);
        EXPECT_LE(laid.font * static_cast<float>(laid.lines.size()), box.w);
      }
    }
  }
}

TEST(SubtitleBox, ALineWithoutASpeakerHasNoName) {
  const auto laid = LayOutSubtitle("", "Careful!", 1.0f, {1280, 720});
  EXPECT_EQ(laid.name_length, 0u);
  EXPECT_EQ(laid.lines, std::vector<std::string>{"Careful!"});
}

}  // namespace
