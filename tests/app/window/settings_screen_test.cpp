// The settings screen at every text size in windows from a desktop's to a
// phone's held sideways: it lies inside the window, its text is as large as
// the text size asks, and no row runs past the screen's right edge (a long
// label goes above its control, the keys below their action's name).
#include "app/window/settings_screen.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

#include "app/render/graphics_quality.h"
#include "app/render/render_scale.h"
#include "app/session/language_choice.h"
#include "app/window/assist_settings.h"
#include "app/window/hint_line.h"
#include "app/window/minimap.h"
#include "app/window/rumble_cues.h"
#include "app/window/ui_fonts.h"
#include "platform/settings/settings.h"
#include "platform/settings/user_settings.h"
#include "platform/ui/canvas_scaler.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::SettingsScreen;
using farmapp::window::UiFonts;

class SettingsScreenTest : public farmtest::EngineFixture {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini left behind
    ASSERT_EQ(fonts_.Load(std::string(FARM_SOURCE_DIR) + "/assets/fonts/DejaVuSans.ttf"), "");
    farmapp::window::SetCurrentUiFonts(&fonts_);
    fonts_.Bake(*ImGui::GetIO().Fonts);
  }
  void TearDown() override {
    ImGui::DestroyContext(context_);
    EngineFixture::TearDown();
  }

  // Paints the open screen in a window of this size until the fonts it
  // asks for are baked, as the window's frames do.
  void Paint(SettingsScreen& screen, glm::vec2 window) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(window.x, window.y);
    io.DeltaTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 3; ++frame) {
      ImGui::NewFrame();
      screen.Paint(platform::CanvasScaler(window));
      ImGui::EndFrame();
      if (fonts_.WantsBake()) fonts_.Bake(*io.Fonts);
    }
  }

  ImGuiContext* context_ = nullptr;
  UiFonts fonts_;
  platform::UserSettings user_{""};
};

TEST_F(SettingsScreenTest, ItFitsTheWindowAndFollowsTheTextSize) {
  platform::Settings& live = engine.Service<platform::Settings>();
  for (glm::vec2 window : {glm::vec2(1280, 720), glm::vec2(960, 540), glm::vec2(844, 390), glm::vec2(640, 360)}) {
    for (double percent : {100.0, 150.0, 200.0}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(percent)) + " % in " + std::to_string(window.x) + " x " +
                   std::to_string(window.y));
      live.Set(farmapp::window::kTextSizeKey, percent);
      SettingsScreen screen(engine, user_, live, nullptr);
      screen.Open();
      Paint(screen, window);
      const ImGuiWindow* shown = ImGui::FindWindowByName("###settings");
      ASSERT_NE(shown, nullptr);
      EXPECT_GE(shown->Pos.x, 0.0f);
      EXPECT_GE(shown->Pos.y, 0.0f);
      EXPECT_LE(shown->Pos.x + shown->Size.x, window.x);
      EXPECT_LE(shown->Pos.y + shown->Size.y, window.y);
      const float scale = std::max(0.5f, platform::CanvasScaler(window).scale());
      // Drawn with the font baked nearest the size, scaled onto it exactly.
      const float expected = UiFonts::kWidgetSize * scale * static_cast<float>(percent) / 100.0f;
      EXPECT_NEAR(farmapp::window::UiFont(expected)->FontSize * shown->FontWindowScale, expected, 0.01f);
      EXPECT_NEAR(farmapp::window::UiFont(expected)->FontSize, expected, 0.5f) << "the size itself is baked";
      int rows = 0;
      for (const ImGuiWindow* w : GImGui->Windows) {
        if (w->ParentWindow != shown) continue;
        ++rows;
        EXPECT_LE(w->ContentSize.x, w->Size.x - w->ScrollbarSizes.x + 0.5f) << "a row runs past the right edge";
        EXPECT_GT(w->ContentSize.y, w->Size.y) << "more rows than fit: they scroll";
      }
      EXPECT_EQ(rows, 1) << "the rows' scrolling part";
    }
  }
}

// On a phone a finger works the screen: every slider, box, list and button
// it draws is 44 x 44 pixels or more there, at every text size, while the
// screen still fits the window (above).
TEST_F(SettingsScreenTest, OnASmallScreenEveryControlIsAFingersSize) {
  platform::Settings& live = engine.Service<platform::Settings>();
  for (glm::vec2 window : {glm::vec2(844, 390), glm::vec2(640, 360)}) {
    for (double percent : {100.0, 150.0, 200.0}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(percent)) + " % in " + std::to_string(window.x) + " x " +
                   std::to_string(window.y));
      live.Set(farmapp::window::kTextSizeKey, percent);
      SettingsScreen screen(engine, user_, live, nullptr);
      screen.Open();
      Paint(screen, window);
      // The sliders, boxes and lists, a key button a row and Done: far more than a handful.
      ASSERT_GT(screen.drawn_controls().size(), 20u);
      for (const glm::vec2& size : screen.drawn_controls()) {
        EXPECT_GE(size.x, farmapp::window::kFingerSize - 0.01f);
        EXPECT_GE(size.y, farmapp::window::kFingerSize - 0.01f);
      }
    }
  }
}

// A finger's size where the window's shorter side is under 500 window
// units, in the window's pixels however many of them a unit holds.
TEST(SettingsFingerSize, IsFortyFourUnitsOnSmallScreensOnly) {
  struct Case {
    glm::vec2 window;
    float pixels_per_unit;
    float finger;
  } cases[] = {
      {{1280, 720}, 1, 0},  {{844, 390}, 1, 44}, {{2532, 1170}, 3, 132}, {{390, 844}, 1, 44},
      {{2560, 1440}, 2, 0}, {{1000, 500}, 1, 0}, {{1000, 499}, 1, 44},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(farmapp::window::SettingsFingerSize(c.window, c.pixels_per_unit), c.finger)
        << c.window.x << " x " << c.window.y << " at " << c.pixels_per_unit;
  }
}

}  // namespace

namespace {

// Every setting the window's screens let a player change is one the
// player's settings file keeps: a key left off its list is dropped at the
// next save, so the choice is gone at the next start.
TEST(PlayersSettingsFile, KeepsEveryKeyTheWindowsScreensWrite) {
  const std::string_view keys[] = {
      farmapp::window::kMusicVolumeKey,     farmapp::window::kEffectsVolumeKey,   farmapp::window::kSpeechVolumeKey,
      farmapp::window::kSubtitlesKey,       farmapp::window::kTextSizeKey,        farmapp::window::kFullScreenKey,
      farmapp::window::kGraphicsQualityKey, farmapp::window::kRenderScaleKey,     farmapp::window::kHintsKey,
      farmapp::window::kHintedLevelsKey,    farmapp::window::kRumbleKey,          farmapp::kLanguageKey,
      farmapp::window::kHoldFreeDrivingKey, farmapp::window::kSteeringPercentKey, farmapp::window::kMinimapNorthUpKey,
  };
  for (std::string_view key : keys) EXPECT_TRUE(platform::IsUserSettingKey(key)) << key;
}

}  // namespace
