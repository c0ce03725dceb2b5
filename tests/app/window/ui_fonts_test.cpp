// The window's font against the scene checker's measure: the checker passes
// a label only if its text fits, so the glyphs the window draws must advance
// exactly as far as the checker's table says, at every size it bakes.
#include "app/window/ui_fonts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "platform/ui/font_metrics.h"
#include "platform/ui/text_layout.h"

namespace {

using farmapp::window::UiFonts;

const std::string kFont = std::string(FARM_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf";

// Each test starts with a fresh ImGui context whose atlas holds only what the first Bake put
// there. The context must exist before GetIO is called, and the font file must be loaded before it
// can be baked.
class UiFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ASSERT_EQ(fonts_.Load(kFont), "");
    farmapp::window::SetCurrentUiFonts(&fonts_);
    fonts_.Bake(*ImGui::GetIO().Fonts);
  }
  void TearDown() override { ImGui::DestroyContext(context_); }

  // The font for `pixels`, baked at that size.
  ImFont* Baked(float pixels) {
    if (ImFont* font = fonts_.At(pixels); font && font->FontSize == pixels) return font;
    fonts_.Bake(*ImGui::GetIO().Fonts);
    return fonts_.At(pixels);
  }

  ImGuiContext* context_ = nullptr;
  UiFonts fonts_;
};

TEST_F(UiFontsTest, TheWindowDrawsTextAsWideAsTheCheckerMeasuresIt) {
  const char* texts[] = {
      "Play",
      "Ploughed 0 / 259",
      "Inspection\u2026",                          // the captions' ellipsis
      "Gr\u00F6\u00DFe \u00FCbernehmen",           // German
      "\u00BFSe\u00F1al? \u00A1S\u00ED!",          // Spanish
      "\u0141\u00F3d\u017A \u2713 \u2717 \u26A0",  // Latin Extended-A and the HUD's signs
      "\u4E2D\u6587",                              // not baked: drawn as the replacement
  };
  for (float size : {13.0f, 22.0f, 28.0f, 57.0f}) {
    ImFont* font = Baked(size);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->FontSize, size);
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(text) + " at " + std::to_string(size));
      // FLT_MAX and a wrap width of 0 keep the text on one line, so x is the plain sum of its
      // advances.
      const float drawn = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
      // The tolerance grows with the size, as rounding in the advances does: 0.013 pixels at 13,
      // 0.057 at 57.
      EXPECT_NEAR(drawn, platform::TextWidth(text, size), 1e-3f * size);
    }
  }
}

TEST_F(UiFontsTest, EveryCharacterTheCheckerKnowsIsBakedWithItsAdvance) {
  ImFont* font = Baked(26.0f);
  for (const platform::UiGlyphAdvance& glyph : platform::UiFontAdvances()) {
    // The lookup without fallback gives null for a missing glyph; FindGlyph would hand back the
    // replacement and hide the gap.
    const ImFontGlyph* baked = font->FindGlyphNoFallback(static_cast<ImWchar>(glyph.code));
    ASSERT_NE(baked, nullptr) << "U+" << std::hex << static_cast<unsigned>(glyph.code);
    // GlyphAdvance is per pixel of font size, hence the factor 26.
    EXPECT_NEAR(baked->AdvanceX, platform::GlyphAdvance(glyph.code) * 26.0f, 1e-3f);
  }
}

TEST_F(UiFontsTest, ASizeFirstAskedForIsStoodInForUntilBaked) {
  // ImGui draws its widgets with the atlas's first font unless told otherwise, so the order of
  // baking matters.
  ASSERT_EQ(ImGui::GetIO().Fonts->Fonts[0]->FontSize, UiFonts::kWidgetSize) << "the widgets' font comes first";
  EXPECT_FALSE(fonts_.WantsBake());
  ImFont* stand_in = fonts_.At(20.0f);
  EXPECT_TRUE(fonts_.WantsBake());
  ASSERT_NE(stand_in, nullptr);
  EXPECT_EQ(stand_in->FontSize, 26.0f) << "the nearest larger size stands in";
  fonts_.Bake(*ImGui::GetIO().Fonts);
  EXPECT_EQ(fonts_.At(20.4f)->FontSize, 20.0f) << "sizes are baked to the whole pixel";
  // Asking for 200 does not bake it: only 20 and 26 are there to choose from.
  EXPECT_EQ(fonts_.At(200.0f)->FontSize, 26.0f) << "above every baked size: the largest";
  EXPECT_EQ(farmapp::window::UiFont(20.0f)->FontSize, 20.0f) << "the painters' way in finds the same fonts";
}

TEST_F(UiFontsTest, OnlyTheMostRecentSizesStayBaked) {
  const int sizes = static_cast<int>(UiFonts::kMostSizes) + 10;
  // No bake runs between these requests, so the single Bake below has ten sizes too many to choose
  // among.
  for (int size = 8; size < 8 + sizes; ++size) fonts_.At(static_cast<float>(size));
  fonts_.Bake(*ImGui::GetIO().Fonts);
  const std::vector<int> baked = fonts_.BakedSizes();
  EXPECT_EQ(baked.size(), UiFonts::kMostSizes);
  EXPECT_NE(std::find(baked.begin(), baked.end(), UiFonts::kWidgetSize), baked.end()) << "the widgets' size stays";
  EXPECT_NE(std::find(baked.begin(), baked.end(), 8 + sizes - 1), baked.end()) << "the latest size is baked";
  EXPECT_EQ(std::find(baked.begin(), baked.end(), 8), baked.end()) << "the oldest went";
}

TEST(UiFontsLoad, AFontFileThatCannotBeReadIsNamed) {
  UiFonts fonts;
  // Load reports failure as text, and an empty string means success.
  EXPECT_EQ(fonts.Load("/nonexistent/font.ttf"), "the UI font /nonexistent/font.ttf cannot be read");
}

}  // namespace
