// The question before an address opens, laid out for a finger: its buttons
// 44 x 44 window units (a page's CSS pixels) or more at any pixel density
// and text size, side by side within the dialog, the dialog within the
// window (side by side, or one above the other where the two do not fit
// across), and the question's lines above the buttons and within the dialog,
// the address whole even where it has to be cut.

#include "app/window/address_question.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text_layout.h"

namespace {

using farmapp::window::AddressQuestionLayout;
using farmapp::window::LayOutAddressQuestion;

bool Inside(glm::vec4 inner, glm::vec4 outer) {
  constexpr float kSlack = 0.01f;
  return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
         inner.x + inner.z <= outer.x + outer.z + kSlack && inner.y + inner.w <= outer.y + outer.w + kSlack;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

TEST(AddressQuestion, ButtonsAreFingerSizedAtEveryPixelDensityAndTextSize) {
  const std::string address = "https://store.example.com/apps/farmgame";
  const std::string long_address = "https://store.example.com/apps/farmgame/reviews/new?from=menu&lang=en&ref=rate";
  struct Case {
    const char* what;
    glm::vec2 window;  // pixels
    float pixels_per_unit;
    float text_scale;
    std::string address;
  } cases[] = {
      {"a desktop window", {1024, 720}, 1, 1, address},
      {"a phone held sideways, 3 pixels a unit", {2532, 1170}, 3, 1, address},
      {"a phone held upright, 3 pixels a unit", {1170, 2532}, 3, 1, address},
      {"a phone held sideways at 200 %", {2532, 1170}, 3, 2, address},
      {"a phone held upright at 200 %", {1170, 2532}, 3, 2, long_address},
      {"a screen of 2 pixels a unit", {2560, 1440}, 2, 1.5f, long_address},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string question = "Open " + c.address + " in your browser?";
    const AddressQuestionLayout laid =
        LayOutAddressQuestion(question, "Open", "Cancel", c.window, c.pixels_per_unit, c.text_scale);
    const float min = 44.0f * c.pixels_per_unit;
    for (const glm::vec4& button : {laid.open, laid.cancel}) {
      EXPECT_GE(button.z, min);
      EXPECT_GE(button.w, min);
      EXPECT_TRUE(Inside(button, laid.dialog));
    }
    EXPECT_TRUE(laid.open.x + laid.open.z <= laid.cancel.x || laid.open.y + laid.open.w <= laid.cancel.y)
        << "the buttons overlap";
    EXPECT_TRUE(Inside(laid.dialog, {0, 0, c.window.x, c.window.y}));
    // The text: at the player's size, every line within the dialog, the last above the buttons.
    EXPECT_FLOAT_EQ(laid.font_size, AddressQuestionLayout::kFontSize * c.text_scale * c.pixels_per_unit);
    const float font_units = laid.font_size / c.pixels_per_unit;
    for (const std::string& line : laid.lines) {
      EXPECT_LE(laid.text_at.x + platform::TextWidth(line, font_units) * c.pixels_per_unit,
                laid.dialog.x + laid.dialog.z)
          << line;
    }
    EXPECT_LE(laid.text_at.y + static_cast<float>(laid.lines.size()) * laid.line_height, laid.open.y);
    // Lines break at spaces, and the address has none: cut or not, it reads whole.
    EXPECT_NE(Joined(laid.lines).find(c.address), std::string::npos);
  }
}

}  // namespace
