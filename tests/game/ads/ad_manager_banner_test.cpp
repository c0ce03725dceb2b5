// The nine primary banner slots and the secondary network's banner.

#include <gtest/gtest.h>

#include "ad_world.h"

namespace {

using namespace adtest;
using game::ADManager;

class BannerSlots : public AdWorld {
 protected:
  ADManager& SlotsReady() {
    ADManager& service = SpawnService();
    // The slots appear some frames after the service is spawned. The top right large one is the
    // last made, so once it exists the other eight do too.
    StepUntil([&] { return service.bannerTopRightLarge != nullptr; });
    return service;
  }
};

TEST_F(BannerSlots, RequestBannerMakesNineHiddenSlotsOfTheirSizeAndPositionInOrder) {
  SlotsReady();
  struct Expected {
    const char* unit;
    ads::AdSize size;
    ads::AdPosition position;
  };
  const Expected expected[] = {
      {"smart-top", ads::kStandardBanner, ads::AdPosition::Top},
      {"bottom-left-small", ads::kStandardBanner, ads::AdPosition::BottomLeft},
      {"bottom-right-small", ads::kStandardBanner, ads::AdPosition::BottomRight},
      {"top-left-small", ads::kStandardBanner, ads::AdPosition::TopLeft},
      {"top-right-small", ads::kStandardBanner, ads::AdPosition::TopRight},
      {"bottom-left-large", ads::kMediumRectangle, ads::AdPosition::BottomLeft},
      {"bottom-right-large", ads::kMediumRectangle, ads::AdPosition::BottomRight},
      {"top-left-large", ads::kMediumRectangle, ads::AdPosition::TopLeft},
      {"top-right-large", ads::kMediumRectangle, ads::AdPosition::TopRight},
  };
  const auto banners = sim.primary().Banners();
  // Stops the test on a wrong count, because the loop below uses one index for both lists.
  ASSERT_EQ(banners.size(), std::size(expected));
  for (size_t i = 0; i < banners.size(); ++i) {
    SCOPED_TRACE(expected[i].unit);
    EXPECT_EQ(banners[i].adUnitId, expected[i].unit);
    EXPECT_EQ(banners[i].size, expected[i].size);
    EXPECT_EQ(banners[i].position, expected[i].position);
    EXPECT_FALSE(banners[i].visible);
    // Each slot has asked for its ad once although it is still hidden: loading does not wait for
    // the first show.
    EXPECT_EQ(banners[i].loadRequests, 1);
  }
}

TEST_F(BannerSlots, EachShowAndHideOperationDrivesItsOwnSlot) {
  ADManager& s = SlotsReady();
  struct Row {
    void (ADManager::*show)();
    void (ADManager::*hide)();
    const char* unit;
  };
  const Row rows[] = {
      {&ADManager::ShowSmartTopBanner, &ADManager::HideSmartTopBanner, "smart-top"},
      {&ADManager::ShowBannerBottomLeftSmall, &ADManager::HideBannerBottomLeftSmall, "bottom-left-small"},
      {&ADManager::ShowBannerBottomRightSmall, &ADManager::HideBannerBottomRightSmall, "bottom-right-small"},
      {&ADManager::ShowBannerTopLeftSmall, &ADManager::HideBannerTopLeftSmall, "top-left-small"},
      {&ADManager::ShowBannerTopRightSmall, &ADManager::HideBannerTopRightSmall, "top-right-small"},
      {&ADManager::ShowBannerBottomLeftLarge, &ADManager::HideBannerBottomLeftLarge, "bottom-left-large"},
      {&ADManager::ShowBannerBottomRightLarge, &ADManager::HideBannerBottomRightLarge, "bottom-right-large"},
      {&ADManager::ShowBannerTopLeftLarge, &ADManager::HideBannerTopLeftLarge, "top-left-large"},
      {&ADManager::ShowBannerTopRightLarge, &ADManager::HideBannerTopRightLarge, "top-right-large"},
  };
  // Each row starts and ends with no banner visible. A show wired to another slot gives the wrong
  // unit, and a hide wired to another slot leaves this one on screen, so either mix-up fails in
  // the row that has it.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.unit);
    (s.*row.show)();
    EXPECT_EQ(VisibleBannerUnits(), (Strings{row.unit}));
    (s.*row.hide)();
    EXPECT_TRUE(VisibleBannerUnits().empty());
  }
}

TEST_F(BannerSlots, ShowingTwiceOrHidingAgainChangesNothingAndRequestsNothing) {
  ADManager& service = SlotsReady();
  // Hides a slot that has not been shown yet, which must be harmless.
  service.HideBannerTopLeftSmall();
  service.ShowBannerTopLeftSmall();
  service.ShowBannerTopLeftSmall();
  service.ShowBannerBottomLeftLarge();
  // A small and a large slot at one corner may be visible together.
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"top-left-small", "bottom-left-large"}));
  service.HideBannerTopLeftSmall();
  // Shown again after the large slot, the small one still comes first in the list below, so the
  // list does not follow the order of showing.
  service.ShowBannerTopLeftSmall();
  EXPECT_EQ(VisibleBannerUnits(), (Strings{"top-left-small", "bottom-left-large"}));
  // Nine requests are the ones made when the slots were created, one each. The shows and hides
  // above added none.
  EXPECT_EQ(CallsStartingWith("primary.BannerView.LoadAd").size(), 9u);
}

TEST_F(BannerSlots, ShowBeforeTheSlotsExistIsNotRemembered) {
  ADManager& service = SpawnService();
  // One frame lets the service start while its slots are still to come, so the next two calls meet
  // empty slots.
  Step();
  service.ShowBannerTopLeftSmall();
  service.HideAllBanner();
  StepUntil([&] { return service.bannerTopRightLarge != nullptr; });
  // Further time after the slots exist would bring out a show that had been stored and carried out
  // late.
  StepSeconds(2.0);
  EXPECT_TRUE(VisibleBannerUnits().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BannerSlots, HideAllBannerHidesInItsOwnOrderAndSkipsAbsentSlots) {
  ADManager& service = SlotsReady();
  // Two of the nine slots are emptied by hand, so seven hides must follow and the empty ones must
  // be passed over without stopping the rest.
  service.bannerTopLeftLarge = nullptr;
  service.bannerBottomLeftSmall = nullptr;
  service.ShowBannerTopRightSmall();
  // Drops the calls made while setting up and showing, which leaves the hides as the only calls to
  // compare.
  sim.ClearCalls();
  service.HideAllBanner();
  // Hide is called on all seven remaining slots, though only the top right small one was visible.
  // The order is not the order of creation: after the smart banner the large slots come before the
  // small ones.
  EXPECT_EQ(sim.Calls(),
            (Strings{"primary.BannerView.Hide(smart-top)", "primary.BannerView.Hide(top-right-large)",
                     "primary.BannerView.Hide(bottom-right-large)", "primary.BannerView.Hide(bottom-left-large)",
                     "primary.BannerView.Hide(top-left-small)", "primary.BannerView.Hide(top-right-small)",
                     "primary.BannerView.Hide(bottom-right-small)"}));
  EXPECT_TRUE(VisibleBannerUnits().empty());
}

TEST_F(BannerSlots, SecondaryBannerErrorIsLoggedAndRetriedEveryThreeSeconds) {
  // The failing answer is configured before the service is spawned, so its very first request
  // meets it. No latency keeps the network's answer from blurring the retry interval measured
  // below.
  Configure([](ads::AdSimConfig& c) {
    c.secondary.bannerError = "No fill for banner.";
    c.secondary.bannerLatency = 0.0;
  });
  SpawnService();
  StepUntil([&] { return log.Contains("Banner Error: "); });
  EXPECT_EQ(LogLines().back(), "I Banner Error: No fill for banner.");
  // Counts whole matching lines, so other messages in the log do not disturb the count.
  auto errorLines = [&] {
    size_t n = 0;
    for (const std::string& line : Infos()) n += line == "Banner Error: No fill for banner." ? 1 : 0;
    return n;
  };
  // On entering round n there have been n requests and n errors. Just under three seconds later
  // both counts must be unchanged, which rules out an early retry; then one more of each must
  // follow. After three rounds that makes four requests.
  for (size_t retry = 1; retry <= 3; ++retry) {
    SCOPED_TRACE(retry);
    const double error_time = platform::Time::time();
    StepSeconds(2.95);
    EXPECT_EQ(CallsStartingWith("secondary.LoadBanner").size(), retry);
    EXPECT_EQ(errorLines(), retry);
    StepUntil([&] { return errorLines() == retry + 1; });
    EXPECT_EQ(CallsStartingWith("secondary.LoadBanner").size(), retry + 1);
    // Three seconds, and the frame the network takes to answer.
    EXPECT_NEAR(platform::Time::time() - error_time, 3.0 + farmtest::kFrameTime, 1.5 * farmtest::kFrameTime);
  }
}

TEST_F(BannerSlots, SecondaryBannerThatLoadsIsKeptAndNeverShown) {
  ADManager& service = SpawnService();
  // Long enough for two retry intervals of three seconds, so a retry still pending after a
  // successful load would show up in the check below.
  StepSeconds(8.0);
  EXPECT_TRUE(sim.secondary().bannerLoaded());
  EXPECT_FALSE(service.IsInvoking("LoadBanner"));
  EXPECT_TRUE(VisibleBannerUnits().empty());
}

}  // namespace
