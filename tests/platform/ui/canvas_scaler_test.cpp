// The canvas scaler (one factor both ways, the canvas never smaller than the
// reference screen) and the labels' text layout that the window and the
// scene checker share.

#include <gtest/gtest.h>

#include "platform/ui/font_metrics.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using platform::CanvasScaler;

TEST(CanvasScaler, MatchesTheWidthOfNarrowWindowsAndTheHeightOfWideOnes) {
  struct Case {
    const char* what;
    glm::vec2 window;
    float scale;
    glm::vec2 canvas;
  } cases[] = {
      {"the reference screen itself", {1280, 720}, 1.0f, {1280, 720}},
      {"the same shape, larger", {1920, 1080}, 1.5f, {1280, 720}},
      {"4:3 is narrower: width matched, canvas taller", {800, 600}, 0.625f, {1280, 960}},
      {"21:9 is wider: height matched, canvas wider", {2560, 1080}, 1.5f, {2560 / 1.5f, 720}},
      {"a portrait window", {720, 1280}, 0.5625f, {1280, 1280 / 0.5625f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CanvasScaler scaler(c.window);
    EXPECT_FLOAT_EQ(scaler.scale(), c.scale);
    EXPECT_NEAR(scaler.canvasSize().x, c.canvas.x, 1e-3f);
    EXPECT_NEAR(scaler.canvasSize().y, c.canvas.y, 1e-3f);
    // Never smaller than the reference screen: what is laid out on it fits.
    EXPECT_GE(scaler.canvasSize().x + 1e-3f, CanvasScaler::kReferenceScreen.x);
    EXPECT_GE(scaler.canvasSize().y + 1e-3f, CanvasScaler::kReferenceScreen.y);
  }
}

TEST(CanvasScaler, PointerAndDrawingShareOneTransform) {
  const CanvasScaler scaler({2560, 1080});
  // The window's top-left pixel is the canvas's top-left corner; its bottom right the canvas's bottom right.
  EXPECT_EQ(scaler.ToCanvas({0, 0}), glm::vec2(0, 720));
  EXPECT_NEAR(scaler.ToCanvas({2560, 1080}).x, 2560 / 1.5f, 1e-3f);
  EXPECT_NEAR(scaler.ToCanvas({2560, 1080}).y, 0.0f, 1e-3f);
  for (glm::vec2 p : {glm::vec2(10, 20), glm::vec2(1700, 5), glm::vec2(640, 360)}) {
    const glm::vec2 back = scaler.ToWindow(scaler.ToCanvas(p));
    EXPECT_NEAR(back.x, p.x, 1e-3f);
    EXPECT_NEAR(back.y, p.y, 1e-3f);
  }
}

class CanvasOnAWindow : public farmtest::EngineFixture {
 protected:
  platform::UISystem& ui = engine.Service<platform::UISystem>();
  platform::SceneObject& canvas = engine.CreateObject("Canvas");
  void SetUp() override { canvas.AddComponent<platform::Canvas>(); }
};

TEST_F(CanvasOnAWindow, CornerAnchorsFollowTheWindowEdgesAndStretchedPanelsCoverIt) {
  auto& corner = engine.CreateChild(canvas, "Sound").AddComponent<platform::UIRect>();
  corner.anchor = corner.pivot = {1, 1};
  corner.offset = {-20, -20};
  corner.size = {200, 60};
  auto& panel = engine.CreateChild(canvas, "Panel").AddComponent<platform::UIRect>();
  panel.stretch = true;
  panel.size = {10, 10};  // not used when stretched
  EXPECT_EQ(corner.ScreenRect(), glm::vec4(1060, 640, 200, 60));
  ui.SetWindowSize({2560, 1080});
  const float right = 2560 / 1.5f;
  EXPECT_NEAR(corner.ScreenRect().x, right - 220, 1e-3f);
  EXPECT_EQ(corner.ScreenRect().y, 640.0f);
  EXPECT_NEAR(panel.ScreenRect().z, right, 1e-3f);
  EXPECT_EQ(panel.ScreenRect().w, 720.0f);
}

TEST(TextLayout, WrapsAtSpacesToTheWidth) {
  // Each line's width is given as the text it must just hold, measured with
  // the font itself, so the cases test where lines break, not the font.
  struct Case {
    const char* what;
    const char* text;
    const char* just_fits;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits on one line", "Sound off", "Sound off", {"Sound off"}},
      {"breaks at the last space that fits", "Good Bye my friend", "Good Bye", {"Good Bye", "my friend"}},
      {"a word wider than the line stands alone", "WorkShop.", "Work", {"WorkShop."}},
      {"line breaks are kept", "one\ntwo", "one two three four", {"one", "two"}},
      {"spaces at the ends take no room", " Calling to FarmHouse ", "Calling to", {"Calling to", "FarmHouse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::WrapText(c.text, 13.0f, platform::TextWidth(c.just_fits, 13.0f) + 0.001f), c.lines);
  }
}

TEST(TextLayout, MeasuresEachGlyphWithTheFontsOwnAdvance) {
  const float size = 20.0f;
  auto width = [&](const char* text) { return platform::TextWidth(text, size); };
  EXPECT_LT(width("iiii"), width("WWWW")) << "the font is proportional";
  EXPECT_FLOAT_EQ(width("ab"), width("a") + width("b")) << "no kerning: the window's toolkit draws none";
  EXPECT_FLOAT_EQ(width("Inspection\u2026"), width("Inspection") + platform::GlyphAdvance(0x2026) * size)
      << "the ellipsis is one glyph of the font's";
  EXPECT_FLOAT_EQ(platform::TextWidth("Sound", 26.0f), 2.0f * platform::TextWidth("Sound", 13.0f));
  EXPECT_GT(platform::GlyphAdvance(0x00FC), 0.0f) << "German and Spanish letters are baked";
  EXPECT_FLOAT_EQ(width("\u4E2D"), platform::GlyphAdvance(0xFFFD) * size)
      << "a glyph not baked is drawn as the replacement";
  EXPECT_FLOAT_EQ(width("\xC3"), platform::GlyphAdvance(0xFFFD) * size) << "a sequence cut short";
  EXPECT_FLOAT_EQ(width("\x80\x61"), (platform::GlyphAdvance(0xFFFD) + platform::GlyphAdvance('a')) * size)
      << "a stray continuation byte is one replacement, and the next character (a) is read";
  EXPECT_FLOAT_EQ(width("\xF0\x9F\x9A\x9C"), platform::GlyphAdvance(0xFFFD) * size) << "beyond 16 bits";
}

TEST(TextLayout, TheTextSizeGrowsSmallTextUpToTheTitlesSize) {
  const struct {
    float font, scale, scaled;
  } cases[] = {
      {24, 1.0f, 24}, {24, 1.5f, 36}, {24, 2.0f, 48},  // body text: the whole step
      {30, 2.0f, 48},                                  // up to the titles' size, no further
      {48, 2.0f, 48}, {72, 1.5f, 72},                  // titles stay as they are
      {24, 0.5f, 24},                                  // never smaller than designed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.font) + " at " + std::to_string(c.scale));
    EXPECT_FLOAT_EQ(platform::ScaledFontSize(c.font, c.scale), c.scaled);
  }
}

TEST(TextLayout, FitsAgainstTheWidthAndLinesAgainstTheHeight) {
  const float two_words = platform::TextWidth("Good Bye", 13.0f) + 0.5f;
  EXPECT_TRUE(platform::FitText("Good Bye my friend", 13.0f, {two_words, 26}).fits);   // two lines of 13
  EXPECT_FALSE(platform::FitText("Good Bye my friend", 13.0f, {two_words, 20}).fits);  // not two lines tall
  EXPECT_FALSE(
      platform::FitText("WorkShop.", 13.0f, {platform::TextWidth("Work", 13.0f), 100}).fits);  // a word too wide
  EXPECT_TRUE(platform::FitText("", 13.0f, {0, 0}).fits);
}

}  // namespace
