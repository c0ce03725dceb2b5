// The canvas scaler (one factor both ways, the canvas never smaller than the
// reference screen) and the labels' text layout that the window and the
// scene checker share.

#include <gtest/gtest.h>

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
  // At font size 13 a glyph is 7 wide: 10 glyphs are 70.
  struct Case {
    const char* what;
    const char* text;
    float width;
    std::vector<std::string> lines;
  } cases[] = {
      {"fits on one line", "Sound off", 70, {"Sound off"}},
      {"breaks at the last space that fits", "Good Bye my friend", 70, {"Good Bye", "my friend"}},
      {"a word wider than the line stands alone", "WorkShop.", 35, {"WorkShop."}},
      {"line breaks are kept", "one\ntwo", 700, {"one", "two"}},
      {"spaces at the ends take no room", " Calling to FarmHouse ", 140, {"Calling to", "FarmHouse"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::WrapText(c.text, 13.0f, c.width), c.lines);
  }
}

TEST(TextLayout, FitsCountsGlyphsNotBytesAndLinesAgainstTheHeight) {
  EXPECT_FLOAT_EQ(platform::TextWidth("Inspection\u2026", 13.0f), 11 * 7.0f);  // the ellipsis is one glyph
  EXPECT_TRUE(platform::FitText("Good Bye my friend", 13.0f, {70, 26}).fits);    // two lines of 13
  EXPECT_FALSE(platform::FitText("Good Bye my friend", 13.0f, {70, 20}).fits);   // not two lines tall
  EXPECT_FALSE(platform::FitText("WorkShop.", 13.0f, {35, 100}).fits);            // a word too wide
  EXPECT_TRUE(platform::FitText("", 13.0f, {0, 0}).fits);
}

}  // namespace
