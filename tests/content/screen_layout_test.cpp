// The shipped scenes' screens at the window sizes players use: every button
// and label lies whole in the window and keeps its shape, every text the game
// puts in a label fits it, the HUD keeps clear of the ad networks' banners,
// and `farmgame check` names a button moved off screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_codes.h"
#include "app/tools/arrow_place.h"
#include "app/tools/check_command.h"
#include "game/cutscene/dialogue_script.h"
#include "game/fieldwork/field_bar_caption.h"
#include "game/level/game_manager.h"
#include "platform/engine.h"
#include "platform/kits/kits.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::SceneObject;
using platform::UIRect;

const fs::path kScenes = fs::path(FARM_SOURCE_DIR) / "scenes";

// Builds one shipped scene without running any game code.
class ShippedScreen {
 public:
  // The batch is opened before the build and is not ended here, so the tests read the layout as
  // the scene file gives it, before game code could move or rewrite anything.
  explicit ShippedScreen(const std::string& scene) {
    engine.BeginBatch();
    platform::SceneLibrary::Open(kScenes)->Build(engine, scene);
  }
  platform::UISystem& ui() { return engine.Service<platform::UISystem>(); }
  // Throws on a wrong path, so a renamed object fails the test with its path in the message
  // instead of through a null pointer.
  const UIRect& Rect(const std::string& path) {
    SceneObject* o = engine.FindByPath(path);
    if (!o || !o->GetComponent<UIRect>()) throw std::runtime_error("no UIRect at " + path);
    return *o->GetComponent<UIRect>();
  }
  platform::Engine engine;
};

std::vector<std::string> BuildList() { return platform::SceneLibrary::Open(kScenes)->build_list(); }

struct WindowSize {
  const char* what;
  glm::vec2 pixels;
};
// The shapes matter more than the sizes: 800 x 600 is 1.33 wide to 1 tall, the reference and 1920
// x 1080 are 1.78, and 2560 x 1080 is 2.37. The canvas has to adapt on either side of the
// reference shape.
const WindowSize kWindows[] = {
    {"800 x 600, narrower than the reference", {800, 600}},
    {"1280 x 720, the reference screen", {1280, 720}},
    {"1920 x 1080, the same shape, larger", {1920, 1080}},
    {"2560 x 1080, much wider", {2560, 1080}},
};

TEST(ScreenLayout, EveryButtonAndLabelIsWholeAndUnstretchedAtEveryWindowSize) {
  for (const std::string& scene : BuildList()) {
    ShippedScreen screen(scene);
    for (const WindowSize& window : kWindows) {
      SCOPED_TRACE(scene + " at " + window.what);
      // The size has to be set before the layout is checked and the scaler is read, since both
      // results depend on it.
      screen.ui().SetWindowSize(window.pixels);
      for (const platform::LayoutFault& fault : platform::CheckLayout(screen.engine)) {
        ADD_FAILURE() << fault.path << ": " << fault.what;
      }
      // In window pixels too, through the transform the window draws with.
      const platform::CanvasScaler& scaler = screen.ui().scaler();
      // Counts the controls measured, so a scene in which the filters below let nothing through
      // fails instead of passing unseen.
      int checked = 0;
      screen.engine.ForEachObject([&](SceneObject& o) {
        const UIRect* r = o.GetComponent<UIRect>();
        // Canvases and stretched rectangles follow the window's shape by design, so the
        // fixed-shape rule below cannot apply to them.
        if (!r || o.GetComponent<platform::Canvas>() || r->stretch) return;
        if (!o.GetComponent<platform::Button>() && !o.GetComponent<platform::Text>()) return;
        const glm::vec4 c = r->ScreenRect();
        // ScreenRect gives x, y, width and height with y growing upwards, while window pixels grow
        // downwards, so the top edge is y plus height. At scale 1 in a 720 high window, a
        // rectangle at y 20 that is 50 high has its top at window y 650 and its bottom at 700,
        // which keeps the pixel height positive.
        const glm::vec2 top_left = scaler.ToWindow({c.x, c.y + c.w});
        const glm::vec2 bottom_right = scaler.ToWindow({c.x + c.z, c.y});
        const glm::vec2 pixels = bottom_right - top_left;
        EXPECT_TRUE(platform::RectInside({top_left.x, top_left.y, pixels.x, pixels.y},
                                         {0, 0, window.pixels.x, window.pixels.y}))
            << o.Path();
        // One factor both ways: a 200 x 100 button stays twice as wide as tall.
        EXPECT_NEAR(pixels.x * c.w, pixels.y * c.z, 0.01f * pixels.x * c.w) << o.Path();
        ++checked;
      });
      EXPECT_GT(checked, 0);
    }
  }
}

TEST(ScreenLayout, EdgeAnchoredControlsStayAtTheirEdges) {
  ShippedScreen menu("MainMenu");
  struct Case {
    const char* path;
    glm::vec2 corner;  // the window corner it sits in: 0 left/bottom, 1 right/top
  } cases[] = {
      {"MenuCanvas/MainCanvas/Rate", {0, 0}},
      {"MenuCanvas/MainCanvas/Quillet", {1, 0}},
      {"MenuCanvas/MainCanvas/Sound", {1, 1}},
      {"MenuCanvas/LevelPanel1/Back", {0, 0}},
  };
  for (const WindowSize& window : kWindows) {
    menu.ui().SetWindowSize(window.pixels);
    // The canvas size is read again for each window, because distances to the right and top edges
    // are measured from it.
    const glm::vec2 canvas = menu.ui().scaler().canvasSize();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.path) + " at " + window.what);
      const glm::vec4 r = menu.Rect(c.path).ScreenRect();
      // Within 200 canvas units of its corner's two edges, whatever the window's shape.
      const glm::vec2 near_edge = glm::mix(glm::vec2(r.x, r.y), canvas - glm::vec2(r.x + r.z, r.y + r.w), c.corner);
      EXPECT_LT(near_edge.x, 200.0f);
      EXPECT_LT(near_edge.y, 200.0f);
    }
  }
}

// The standard banner (320 x 50 units of the networks, two pixels each on the
// reference screen) at each anchor the networks offer on an edge or corner.
std::vector<glm::vec4> SmallBannersOnTheReferenceScreen() {
  const glm::vec2 size(640, 100);
  const glm::vec2 screen = UIRect::kReferenceScreen;
  std::vector<glm::vec4> rects;
  // Three columns at x 0, 320 and 640, each with a row at y 0 and one at y 620, give six
  // rectangles on the 1280 x 720 screen.
  for (float x : {0.0f, (screen.x - size.x) / 2, screen.x - size.x}) {
    for (float y : {0.0f, screen.y - size.y}) rects.push_back({x, y, size.x, size.y});
  }
  return rects;
}

// Rectangles are x, y, width and height. The comparisons are strict, so touching edges do not
// count as overlap: a control starting at y 100 is clear of a banner covering 0..100.
bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST(ScreenLayout, TheCountdownPauseAndDriveButtonsKeepClearOfTheBanners) {
  ShippedScreen level("SampleScene");
  const char* hud[] = {"Canvas/Timer", "Canvas/Pause", "KartCanvas/Left", "KartCanvas/Right", "KartCanvas/Brake",
                       "KartCanvas/Accelerate"};
  for (const char* path : hud) {
    const glm::vec4 r = level.Rect(path).ScreenRect();
    EXPECT_TRUE(platform::RectInside(r, {0, 0, UIRect::kReferenceScreen.x, UIRect::kReferenceScreen.y})) << path;
    for (const glm::vec4& banner : SmallBannersOnTheReferenceScreen()) {
      EXPECT_FALSE(Overlap(r, banner)) << path << " is under the banner at " << banner.x << ", " << banner.y;
    }
  }
  // Nor do the level's own pop-ups, or what the panels show through which the HUD is seen, hide the
  // countdown, the field's progress or the pause control.
  std::vector<std::string> popups = {"Canvas/CheckPointPanal", "Canvas/Careful0", "Canvas/Careful1", "Canvas/Careful2"};
  for (const char* panel :
       {"InstructionPanal", "LevelPausePanal", "LevelCompPanal", "LevelFailedPanal", "FlickerPanal"}) {
    for (const auto& child : level.engine.FindByPath(std::string("Canvas/") + panel)->children()) {
      popups.push_back(child->Path());
    }
  }
  for (const std::string& popup : popups) {
    for (const char* control : {"Canvas/Timer", "Canvas/FieldSlider", "Canvas/Pause"}) {
      EXPECT_FALSE(Overlap(level.Rect(popup).ScreenRect(), level.Rect(control).ScreenRect())) << popup << " hides "
                                                                                              << control;
    }
  }
}

// The window's settings gear is drawn over the main menu's first screen and
// the pause panel, where the scenes know nothing of it: the check looks for
// what it would cover there, the HUD seen through the pause panel included.
TEST(ScreenLayout, TheSettingsGearCoversNothingOfItsScreens) {
  ShippedScreen level("SampleScene");
  ShippedScreen menu("MainMenu");
  auto named = [](const std::vector<platform::LayoutFault>& faults) {
    std::vector<std::string> paths;
    for (const platform::LayoutFault& fault : faults) paths.push_back(fault.path);
    return paths;
  };
  EXPECT_EQ(named(farmapp::CheckSettingsGearClear(level.engine)), std::vector<std::string>{});
  EXPECT_EQ(named(farmapp::CheckSettingsGearClear(menu.engine)), std::vector<std::string>{});
  const glm::vec4 resume = level.Rect("Canvas/LevelPausePanal/Resume").ScreenRect();
  struct Case {
    const char* what;
    glm::vec4 gear;
    const char* covered;
  } cases[] = {
      {"where it sat over the countdown", {20, 520, 76, 76}, "Canvas/Timer"},
      {"over the pause panel's Resume", {resume.x, resume.y, 40, 40}, "Canvas/LevelPausePanal/Resume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<platform::LayoutFault> faults = farmapp::CheckSettingsGearClear(level.engine, c.gear);
    const std::vector<std::string> paths = named(faults);
    EXPECT_NE(std::find(paths.begin(), paths.end(), c.covered), paths.end()) << ::testing::PrintToString(paths);
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults[0].what.find("lies under the settings gear of"), std::string::npos) << faults[0].what;
  }
}

// Measures the text at the label's own font size against the width and height of its rectangle.
// The text is passed in and the label is not changed, so one label can be tried with many texts.
void ExpectFits(const platform::Text& label, const std::string& text) {
  const glm::vec4 r = label.sceneObject().GetComponent<UIRect>()->ScreenRect();
  const platform::TextFit fit = platform::FitText(text, static_cast<float>(label.fontSize), {r.z, r.w});
  EXPECT_TRUE(fit.fits) << "\"" << text << "\" needs " << fit.needed.x << " x " << fit.needed.y << " in "
                        << label.sceneObject().Path() << " (" << r.z << " x " << r.w << ")";
}

TEST(ScreenLayout, EveryTextTheGameWritesFitsItsLabel) {
  ShippedScreen level("SampleScene");
  auto* director = level.engine.FindObjectOfType<game::GameManager>(true);
  ASSERT_NE(director, nullptr);
  ASSERT_EQ(director->Instruc.size(), 24u);
  for (const std::string& instruction : director->Instruc) ExpectFits(*director->Inst, instruction);
  auto text_at = [&](const char* path) -> platform::Text& {
    return *level.engine.FindByPath(path)->GetComponent<platform::Text>();
  };
  for (const char* caption : {"Getting into the tractor\u2026", "Inspection\u2026", "Loading the tool\u2026"}) {
    ExpectFits(text_at("Canvas/FlickerPanal/Caption"), caption);
  }
  for (const char* reason : {"Time's up", "Into the water"}) ExpectFits(text_at("Canvas/LevelFailedPanal/Reason"), reason);
  ExpectFits(text_at("Canvas/Timer"), "1 0 : 3 0");
  // The field bar's words at their longest.
  ExpectFits(text_at("Canvas/FieldSlider/Caption"), game::FieldBarCaption::CaptionFor(4, 259));

  // The cutscene's dialogue label wraps every line of every call.
  ShippedScreen cut("CutScene");
  const platform::Text& dialogue = *cut.engine.FindByPath("Canvas/Dialogue")->GetComponent<platform::Text>();
  for (const auto* call : {&game::cutscene::kFarmerCall, &game::cutscene::kTruckCall, &game::cutscene::kBusCall,
                           &game::cutscene::kSchoolBusCall}) {
    for (int step = 0; step < game::cutscene::kStepCount; ++step) {
      ExpectFits(dialogue, game::cutscene::LineOf(step, *call));
    }
  }
}

// A copy of the shipped scenes, in a folder of the test's own.
class ScenesCopy : public ::testing::Test {
 protected:
  farmtest::TempFolder folder_{"farm-layout"};
  const fs::path& dir_ = folder_.path();
  void SetUp() override {
    for (const auto& entry : fs::directory_iterator(kScenes)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }
  void Replace(const std::string& file, const std::string& from, const std::string& to) {
    std::ifstream in(dir_ / file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(dir_ / file) << text;
  }
  std::pair<int, std::string> Check(int text_size = 100) {
    std::ostringstream out;
    farmapp::CheckOptions options;
    options.scenes_dir = dir_.string();
    options.text_size = text_size;
    const int code = farmapp::RunCheck(options, out);
    return {code, out.str()};
  }
};

TEST_F(ScenesCopy, CheckNamesAButtonMovedOffScreen) {
  Replace("MainMenu.scene.json", R"("name": "Rate",
              "set": {
                "#UIRect.anchor": [0, 0],
                "#UIRect.offset": [140, 50],)",
          R"("name": "Rate",
              "set": {
                "#UIRect.anchor": [0, 0],
                "#UIRect.offset": [40, 50],)");
  const auto [code, text] = Check();
  EXPECT_EQ(code, farmapp::kExitFailure);
  EXPECT_NE(text.find("MainMenu.scene.json: object \"MenuCanvas/MainCanvas/Rate\": the button lies partly outside "
                      "the 1280 x 720 screen (x -80..160, y 8..92)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("check: 2 screen layout errors"), std::string::npos) << text;  // the button and its label
}

TEST_F(ScenesCopy, CheckNamesALabelTooSmallForItsText) {
  Replace("MainMenu.scene.json", R"("Label#Text.text": "Rate")",
          R"("Label#Text.text": "Rate our farm game on the store, and tell a friend")");
  const auto [code, text] = Check();
  EXPECT_EQ(code, farmapp::kExitFailure);
  EXPECT_NE(text.find("object \"MenuCanvas/MainCanvas/Rate/Label\": the text \"Rate our farm game on the store, and "
                      "tell a friend\" needs"),
            std::string::npos)
      << text;
}

// A button's size on a screen is its canvas size times the screen's scale:
// the same button is big enough on a desktop and on a phone held sideways,
// whose 390 pixels of height show the 720 of the canvas, and too small on a
// smaller screen still.
TEST(ScreenLayout, TouchSizesAreMeasuredOnTheScreenTheyAreShownOn) {
  ShippedScreen menu("MainMenu");
  const std::string rate = "MenuCanvas/MainCanvas/Rate";  // 240 x 84 on the canvas
  struct Case {
    const char* what;
    glm::vec2 screen;
    float min_size;
    const char* rate_fault;  // null: Rate is big enough
  } cases[] = {
      {"the reference screen", {1280, 720}, 44, nullptr},
      {"a phone held sideways", platform::kPhoneScreen, 44, nullptr},
      {"a screen 640 x 320",
       {640, 320},
       44,
       "the button is 107 x 37 pixels on a 640 x 320 phone screen, under the 44 x 44 a finger needs"},
      {"a screen 640 x 320, asking 36", {640, 320}, 36, nullptr},
      {"twice the reference", {2560, 1440}, 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string found;
    for (const platform::LayoutFault& fault : platform::CheckTouchSizes(menu.engine, c.screen, c.min_size)) {
      if (fault.path == rate) found = fault.what;
    }
    EXPECT_EQ(found, c.rate_fault ? c.rate_fault : "");
  }
}

// The page plays on phones, so a button a finger cannot surely hit fails
// the check as a button off the screen does.
TEST_F(ScenesCopy, CheckFailsOnAButtonTooSmallForAFinger) {
  Replace("MainMenu.scene.json", R"("#UIRect.offset": [140, 50],
                "#UIRect.size": [240, 84],)",
          R"("#UIRect.offset": [140, 50],
                "#UIRect.size": [240, 60],)");
  const auto [code, text] = Check();
  EXPECT_EQ(code, farmapp::kExitFailure) << text;
  EXPECT_NE(text.find("\n" + (dir_ / "MainMenu.scene.json").string() +
                      ": object \"MenuCanvas/MainCanvas/Rate\": the button is 130 x 32 pixels on a 844 x 390 phone "
                      "screen, under the 44 x 44 a finger needs\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("check: 1 button under 44 x 44 pixels on a 844 x 390 phone screen"), std::string::npos) << text;
  EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
}

TEST(ScreenLayout, TheShippedScenesHaveNoLayoutErrors) {
  EXPECT_TRUE(farmapp::CheckScreenLayouts(kScenes.string()).empty());
  // Every button and the settings gear big enough for a finger on a phone.
  for (const platform::SceneFileError& error : farmapp::CheckTouchSizes(kScenes.string())) {
    ADD_FAILURE() << error.ToString();
  }
}

TEST(ScreenLayout, EveryScreenFitsAtEveryTextSize) {
  for (int percent : {100, 150, 200}) {
    SCOPED_TRACE(std::to_string(percent) + " %");
    for (const platform::SceneFileError& error : farmapp::CheckScreenLayouts(kScenes.string(), percent)) {
      ADD_FAILURE() << error.ToString();
    }
  }
}

TEST_F(ScenesCopy, CheckAtALargerTextSizeNamesALabelThatNoLongerFits) {
  // "Rate" fits its button at 100 %; a longer label fits at 100 % too, but
  // not once the text is twice as large.
  Replace("MainMenu.scene.json", R"("Label#Text.text": "Rate")", R"("Label#Text.text": "Rate us now")");
  EXPECT_EQ(Check().first, farmapp::kExitOk);
  const auto [code, text] = Check(200);
  EXPECT_EQ(code, farmapp::kExitFailure);
  EXPECT_NE(text.find("object \"MenuCanvas/MainCanvas/Rate/Label\": the text \"Rate us now\" needs"), std::string::npos)
      << text;
  EXPECT_NE(text.find("at text size 200 %"), std::string::npos) << text;
}

}  // namespace
