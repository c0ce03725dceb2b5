// The scenes' own controls stay clear of the banners the game shows: the
// panels' two top corner banners lie over the HUD whenever a panel opens,
// the cutscene's two bottom medium rectangles over its first five seconds,
// and a banner takes the presses where it lies.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ads/ad_screen_layout.h"
#include "platform/engine.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace {

namespace ads = platform::ads;

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z && b.x < a.x + a.z && a.y < b.y + b.w && b.y < a.y + a.w;
}

struct BannerMoment {
  const char* scene;
  ads::AdSize size;
  std::vector<ads::AdPosition> corners;
  std::vector<const char*> controls;
};

const BannerMoment kMoments[] = {
    {"SampleScene",
     ads::kStandardBanner,
     {ads::AdPosition::TopLeft, ads::AdPosition::TopRight},
     {"Canvas/Timer", "Canvas/FieldSlider", "Canvas/Pause", "KartCanvas/Left", "KartCanvas/Right", "KartCanvas/Brake",
      "KartCanvas/Accelerate", "BGCanvas/Joystick", "BGCanvas/Hop"}},
    {"CutScene",
     ads::kMediumRectangle,
     {ads::AdPosition::BottomLeft, ads::AdPosition::BottomRight},
     {"Canvas/Dialogue", "Canvas/Skip"}},
};

TEST(HudBanners, EachScenesControlsLieClearOfTheBannersItsAdMomentShows) {
  auto library = platform::SceneLibrary::Open(std::filesystem::path(FARM_SOURCE_DIR) / "scenes");
  for (const BannerMoment& moment : kMoments) {
    SCOPED_TRACE(moment.scene);
    platform::Engine engine;
    engine.BeginBatch();  // built, never awoken: no game code runs
    library->Build(engine, moment.scene);
    ads::AdScreenContents shown;
    for (ads::AdPosition corner : moment.corners) {
      shown.banners.push_back(ads::BannerOnScreen{"primary", "unit", moment.size, corner, true});
    }
    const auto banners = ads::LayOutAdScreen(shown, platform::UIRect::kReferenceScreen);
    for (const char* path : moment.controls) {
      platform::SceneObject* object = engine.FindByPath(path);
      ASSERT_NE(object, nullptr) << path;
      const glm::vec4 rect = object->GetComponent<platform::UIRect>()->ScreenRect();
      for (const ads::AdControl& banner : banners) EXPECT_FALSE(Overlap(rect, banner.rect)) << path;
    }
  }
}

}  // namespace
