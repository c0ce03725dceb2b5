// The subtitle's box at every text size: the speaker's name leads the first
// line, every word of the line is there, and the text lies inside the box,
// which lies on the screen.
#include "app/window/subtitle_box.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

// The touch controls of the shipped level scene, on a canvas of this size:
// the drive pedals and the on-foot joystick and hop button (each canvas's
// children, anchored to its corners).
std::vector<glm::vec4> ShippedControls(const std::string& canvas_name, glm::vec2 canvas) {
  std::ifstream in(std::string(FARM_SOURCE_DIR) + "/scenes/SampleScene.scene.json");
  const nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
  std::vector<glm::vec4> rects;
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& node) {
    if (node.is_array()) {
      for (const auto& item : node) visit(item);
      return;
    }
    if (!node.is_object()) return;
    if (node.value("name", "") == canvas_name && node.contains("children")) {
      for (const auto& control : node["children"]) {
        bool touch = false;
        const nlohmann::json* rect = nullptr;
        for (const auto& c : control["components"]) {
          const std::string type = c.value("type", "");
          touch = touch || type == "DriveButton" || type == "FixedJoystick" || type == "FixedButton";
          if (type == "UIRect") rect = &c;
        }
        if (!touch || !rect) continue;
        const glm::vec2 anchor((*rect)["anchor"][0].get<float>(), (*rect)["anchor"][1].get<float>());
        const glm::vec2 size((*rect)["size"][0].get<float>(), (*rect)["size"][1].get<float>());
        const glm::vec2 offset((*rect)["offset"][0].get<float>(), (*rect)["offset"][1].get<float>());
        const glm::vec2 corner = anchor * canvas + offset - 0.5f * size;
        rects.push_back({corner.x, corner.y, size.x, size.y});
      }
      return;
    }
    for (const auto& item : node.items()) visit(item.value());
  };
  visit(scene);
  return rects;
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

// At 200 % the box at its full width would lie over the pedals: it keeps
// clear of every control, driving or on foot, and of a replay's timeline
// along the bottom (as tall as the text size makes it), at every size, and
// stays whole and on the screen.
TEST(SubtitleBox, EverySpokenLineKeepsClearOfTheTouchControls) {
  for (const char* controls : {"KartCanvas", "BGCanvas"}) {
    for (glm::vec2 canvas : {glm::vec2(1280, 720), glm::vec2(960, 720), glm::vec2(1560, 720)}) {
      for (float scale : {1.0f, 1.5f, 2.0f}) {
        for (bool timeline : {false, true}) {
          std::vector<glm::vec4> keep_clear = ShippedControls(controls, canvas);
          ASSERT_GE(keep_clear.size(), 2u) << controls;
          if (timeline) keep_clear.push_back({0.0f, 0.0f, canvas.x, 30.0f * scale});
          for (const game::SpokenLine& spoken : game::kSpokenCues) {
            SCOPED_TRACE(std::string(spoken.text) + " at " + std::to_string(scale) + " on " + std::to_string(canvas.x) +
                         " with " + controls + (timeline ? " and the timeline" : ""));
            const auto laid = LayOutSubtitle(spoken.speaker, spoken.text, scale, canvas, keep_clear);
            EXPECT_EQ(Joined(laid.lines), std::string(spoken.speaker) + ": " + spoken.text) << "nothing is cut";
            EXPECT_FLOAT_EQ(laid.font, 28.0f * scale) << "still as large as the text size asks";
            for (const glm::vec4& control : keep_clear) EXPECT_FALSE(Overlap(laid.box, control));
            EXPECT_GE(laid.box.x, 0.0f);
            EXPECT_LE(laid.box.x + laid.box.z, canvas.x);
            EXPECT_LE(laid.box.y + laid.box.w, canvas.y);
            for (const std::string& line : laid.lines) EXPECT_LE(platform::TextWidth(line, laid.font), laid.box.z);
          }
        }
      }
    }
  }
}

// With the controls away (a menu, a cutscene), the box is where it always was.
TEST(SubtitleBox, WithNothingToKeepClearOfItStandsAtTheBottom) {
  const auto line = game::kSpokenCues[0];
  EXPECT_EQ(LayOutSubtitle(line.speaker, line.text, 2.0f, {1280, 720}, {}).box,
            LayOutSubtitle(line.speaker, line.text, 2.0f, {1280, 720}).box);
  EXPECT_EQ(LayOutSubtitle(line.speaker, line.text, 2.0f, {1280, 720}).box.y, 20.0f);
}

TEST(SubtitleBox, ALineWithoutASpeakerHasNoName) {
  const auto laid = LayOutSubtitle("", "Careful!", 1.0f, {1280, 720});
  EXPECT_EQ(laid.name_length, 0u);
  EXPECT_EQ(laid.lines, std::vector<std::string>{"Careful!"});
}

}  // namespace
