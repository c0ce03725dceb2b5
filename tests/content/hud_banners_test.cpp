// The gameplay scene's own controls stay clear of the banners the game
// shows: the panels' two top corner banners lie over the HUD whenever a
// panel opens, and a banner takes the presses where it lies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ads/ad_screen_layout.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace {

namespace ads = platform::ads;

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

TEST(HudBanners, TheCountdownPauseAndDriveControlsLieClearOfTheTopCornerBanners) {
  platform::Engine engine;
  auto library = platform::SceneLibrary::Open(std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
  engine.BeginBatch();  // built, never awoken: no game code runs
  library->Build(engine, "SampleScene");
  ads::AdScreenContents shown;
  for (ads::AdPosition corner : {ads::AdPosition::TopLeft, ads::AdPosition::TopRight}) {
    shown.banners.push_back(ads::BannerOnScreen{"primary", "unit", ads::kStandardBanner, corner, true});
  }
  const auto banners = ads::LayOutAdScreen(shown, platform::UIRect::kReferenceScreen);
  for (const char* path : {"Canvas/Timer", "Canvas/FieldSlider", "Canvas/Pause", "KartCanvas/Left",
                           "KartCanvas/Right", "KartCanvas/Brake", "KartCanvas/Accelerate", "BGCanvas/Joystick",
                           "BGCanvas/Hop"}) {
    platform::SceneObject* object = engine.FindByPath(path);
    ASSERT_NE(object, nullptr) << path;
    const glm::vec4 rect = object->GetComponent<platform::UIRect>()->ScreenRect();
    for (const ads::AdControl& banner : banners) EXPECT_FALSE(Overlap(rect, banner.rect)) << path;
  }
}

}  // namespace
