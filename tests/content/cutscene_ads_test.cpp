// The cutscene's ad moment in the shipped scenes: level 12 opens with a
// phone call, and what the moment shows there is gone before the level's
// own controls appear; its turn of the interstitial rotation never falls in
// the frame of the gameplay scene's first turn.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"

namespace {

struct Seen {
  bool in_cutscene = false;
  bool large_banners_in_cutscene = false;
  bool controls_appeared = false;
  std::vector<std::string> banners_when_controls_appeared;
  std::vector<std::string> cutscene_ads;  // full-screen ads opened in the cutscene
};

TEST(CutSceneAds, TheCallsAdMomentEndsBeforeTheLevelsControlsAppear) {
  farmapp::RunOptions options;
  options.scenes_dir = std::string(FARM_SOURCE_DIR) + "/scenes";
  options.store_path = ":memory:";
  options.level = 12;  // the first level that opens with a call
  std::ostringstream out;
  farmapp::HeadlessRunner runner(options, out);
  Seen seen;
  runner.after_frame.push_back([&seen](platform::Engine& engine) {
    auto& screen = engine.Service<platform::ads::AdScreen>();
    if (engine.ActiveScene().name() == "CutScene") {
      seen.in_cutscene = true;
      for (const auto& b : screen.VisibleBanners())
        if (b.size == platform::ads::kMediumRectangle) seen.large_banners_in_cutscene = true;
      if (const auto ad = screen.OpenFullScreenAd();
          ad && (seen.cutscene_ads.empty() || seen.cutscene_ads.back() != ad->id)) {
        seen.cutscene_ads.push_back(ad->id);
      }
    }
    platform::SceneObject* controls = engine.Find("BGCanvas");
    if (!seen.controls_appeared && controls && controls->activeInHierarchy()) {
      seen.controls_appeared = true;
      for (const auto& b : screen.VisibleBanners()) seen.banners_when_controls_appeared.push_back(b.adUnitId);
    }
    return true;
  });
  EXPECT_EQ(runner.Run(), 0) << out.str();
  EXPECT_TRUE(seen.in_cutscene);
  EXPECT_TRUE(seen.large_banners_in_cutscene) << "the moment shows its two large banners during the call";
  // The rotation starts at the primary network: the moment's turn shows its
  // interstitial in the cutscene, and nothing takes it away in the same frame.
  EXPECT_EQ(seen.cutscene_ads, (std::vector<std::string>{"test-unit/interstitial"}));
  ASSERT_TRUE(seen.controls_appeared) << out.str();
  EXPECT_TRUE(seen.banners_when_controls_appeared.empty());
  EXPECT_EQ(out.str().find("error:"), std::string::npos) << out.str();
}

}  // namespace
