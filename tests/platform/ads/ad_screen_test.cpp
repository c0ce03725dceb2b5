// The ad screen as a player meets it: where banners, a full-screen ad with
// its close control and the consent form lie, what a press at a place does,
// the close control's countdown, and when an open ad pauses the app.

#include <gtest/gtest.h>

#include <memory>

#include "ad_sim_fixture.h"
#include "platform/ads/ad_screen_layout.h"

namespace {

using namespace adtest;

const glm::vec2 kScreen{1280.0f, 720.0f};

AdControl Find(const std::vector<AdControl>& controls, AdControlKind kind, const std::string& label = "") {
  for (const AdControl& c : controls) {
    if (c.kind == kind && (label.empty() || c.label == label)) return c;
  }
  ADD_FAILURE() << "no such control";
  return {};
}

TEST(AdScreenLayout, BannersLieAtTheirAnchorsInTheirOwnSize) {
  struct Case {
    AdPosition anchor;
    AdSize size;
    glm::vec4 rect;  // x, y from the bottom left, width, height
  };
  const Case cases[] = {
      {AdPosition::TopLeft, kStandardBanner, {0, 670, 320, 50}},
      {AdPosition::TopRight, kStandardBanner, {960, 670, 320, 50}},
      {AdPosition::Top, kStandardBanner, {480, 670, 320, 50}},
      {AdPosition::BottomLeft, kMediumRectangle, {0, 0, 300, 250}},
      {AdPosition::BottomRight, kMediumRectangle, {980, 0, 300, 250}},
      {AdPosition::Bottom, kStandardBanner, {480, 0, 320, 50}},
      {AdPosition::Center, kMediumRectangle, {490, 235, 300, 250}},
  };
  for (const Case& c : cases) {
    AdScreenContents contents;
    contents.banners.push_back(BannerOnScreen{"primary", "unit", c.size, c.anchor, true});
    const std::vector<AdControl> controls = LayOutAdScreen(contents, kScreen);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].rect, c.rect) << AdPositionName(c.anchor);
    EXPECT_EQ(controls[0].label, "Ad: unit");
  }
}

TEST(AdScreenLayout, AFullScreenAdAndTheFormLieOverEveryBanner) {
  AdScreenContents contents;
  contents.banners.push_back(BannerOnScreen{"primary", "top-left", kStandardBanner, AdPosition::TopLeft, false});
  contents.fullScreenAd = FullScreenAdOnScreen{"primary", FullScreenFormat::Interstitial, "unit-i"};
  contents.closeCountdown = 2.2;
  contents.consentForm = ConsentFormOnScreen{{"Consent", "Do not consent", "Close"}};
  const std::vector<AdControl> controls = LayOutAdScreen(contents, kScreen);
  ASSERT_FALSE(controls.empty());
  EXPECT_EQ(controls.front().kind, AdControlKind::Banner);
  EXPECT_EQ(controls.front().label, "Ad loading...");
  // Over the banner's place lies the ad; over the middle, the form.
  EXPECT_EQ(TopmostControlAt(controls, {10, 700})->kind, AdControlKind::FullScreenAd);
  EXPECT_EQ(TopmostControlAt(controls, {640, 360})->kind, AdControlKind::ConsentForm);
  const AdControl close = Find(controls, AdControlKind::CloseButton);
  EXPECT_EQ(close.label, "Close in 3");
  EXPECT_FALSE(close.pressable());
  // Its close control at the top right, inside the screen.
  EXPECT_GT(close.rect.x, kScreen.x / 2);
  EXPECT_LE(close.rect.x + close.rect.z, kScreen.x);
  EXPECT_LE(close.rect.y + close.rect.w, kScreen.y);
  for (const char* choice : {"Consent", "Do not consent", "Close"}) {
    const AdControl c = Find(controls, AdControlKind::ConsentChoice, choice);
    EXPECT_TRUE(c.pressable());
    EXPECT_EQ(TopmostControlAt(controls, c.centre())->label, choice);
  }
}

class AdScreenPresses : public AdSimFixture {
 protected:
  // A primary interstitial delivered and shown; the app asked to pause under it or not.
  void OpenPrimaryInterstitial(bool pause_app) {
    sim.primary().SetPauseAppWhileFullScreenAdShown(pause_app);
    sim.primary().LoadInterstitialAd("unit-i", AdRequest{}, [this](auto ad, auto) { ad_ = ad; });
    StepSeconds(1.05);
    ASSERT_TRUE(ad_);
    closed_ = std::make_shared<int>(0);
    FullScreenAdEvents events;
    events.fullScreenContentClosed = [closed = closed_] { ++*closed; };
    ad_->AddEventHandlers(events);
    ad_->Show();
    ASSERT_TRUE(sim.OpenFullScreenAd());
  }
  AdControl Close() const { return Find(sim.Controls(), AdControlKind::CloseButton); }

  std::shared_ptr<InterstitialAd> ad_;
  std::shared_ptr<int> closed_;
};

TEST_F(AdScreenPresses, CloseControlWorksOnlyAfterItsCountdownOnTheNetworksClock) {
  OpenPrimaryInterstitial(false);
  EXPECT_DOUBLE_EQ(sim.CloseCountdown(), 3.0);
  // The countdown counts unscaled frame time: a paused game does not stop it.
  engine.SetTimeScale(0.001f);
  Step(120);
  EXPECT_NEAR(sim.CloseCountdown(), 1.0, 1e-3);
  EXPECT_EQ(Close().label, "Close in 1");
  EXPECT_TRUE(sim.PressAt(Close().centre())) << "a press on the counting control is the ad's";
  EXPECT_TRUE(sim.OpenFullScreenAd());
  // While frames are held the front end runs the clock on by itself.
  sim.AdvanceClock(1.0);
  EXPECT_EQ(sim.CloseCountdown(), 0.0);
  ASSERT_TRUE(Close().pressable());
  EXPECT_EQ(Close().label, "Close");
  EXPECT_TRUE(sim.PressAt(Close().centre()));
  EXPECT_FALSE(sim.OpenFullScreenAd());
  Step();
  EXPECT_EQ(*closed_, 1);
}

TEST_F(AdScreenPresses, PressesAnywhereOnAnOpenAdAreTheAdsAndOffTheAdScreenNot) {
  EXPECT_FALSE(sim.PressAt({640, 360}));
  OpenPrimaryInterstitial(false);
  EXPECT_TRUE(sim.PressAt({640, 360}));
  EXPECT_TRUE(sim.PressAt({5, 5}));
  EXPECT_TRUE(sim.OpenFullScreenAd());
  // The advertiser's button is the ad's click, and leaves the ad open.
  sim.ClearCalls();
  EXPECT_TRUE(sim.PressAt(Find(sim.Controls(), AdControlKind::AdvertiserButton).centre()));
  EXPECT_TRUE(sim.OpenFullScreenAd());
}

TEST_F(AdScreenPresses, ALaidOutScreenOfAnotherSizeIsPressedInItsOwnUnits) {
  sim.SetScreenSize({1920, 1080});
  OpenPrimaryInterstitial(false);
  sim.AdvanceClock(3.0);
  const AdControl close = Close();
  EXPECT_GT(close.rect.x, 1280.0f);
  // Where the close control lies on a 1280-wide screen is only the ad's body here.
  EXPECT_TRUE(sim.PressAt({close.centre().x - 640.0f, close.centre().y}));
  EXPECT_TRUE(sim.OpenFullScreenAd());
  EXPECT_TRUE(sim.PressAt(close.centre()));
  EXPECT_FALSE(sim.OpenFullScreenAd());
}

TEST_F(AdScreenPresses, OnlyAnOpenPrimaryAdWithThePauseOptionOnPausesTheApp) {
  EXPECT_FALSE(sim.PausesApp());
  OpenPrimaryInterstitial(false);
  EXPECT_FALSE(sim.PausesApp());
  sim.CloseFullScreenAd(AdCloseChoice::WatchedToEnd);

  OpenPrimaryInterstitial(true);
  EXPECT_TRUE(sim.PausesApp());
  sim.CloseFullScreenAd(AdCloseChoice::WatchedToEnd);
  EXPECT_FALSE(sim.PausesApp());

  // The option is the primary network's: the secondary network's ads do not hold the app.
  struct Quiet final : InitializationListener, ShowListener {
    void OnInitializationComplete() override {}
    void OnInitializationFailed(InitializationError, const std::string&) override {}
    void OnShowFailure(const std::string&, ShowError, const std::string&) override {}
    void OnShowStart(const std::string&) override {}
    void OnShowClick(const std::string&) override {}
    void OnShowComplete(const std::string&, ShowCompletionState) override {}
  };
  auto quiet = std::make_shared<Quiet>();
  sim.secondary().Initialize("game", false, quiet);
  StepSeconds(0.55);
  sim.secondary().Load("p", nullptr);
  StepSeconds(1.05);
  sim.secondary().Show("p", quiet);
  ASSERT_TRUE(sim.OpenFullScreenAd());
  EXPECT_EQ(sim.OpenFullScreenAd()->network, "secondary");
  EXPECT_FALSE(sim.PausesApp());
}

TEST_F(AdScreenPresses, ConsentChoicesPressedAtTheirPlaceAnswerTheForm) {
  struct Case {
    const char* choice;
    ConsentStatus after;
  };
  const Case cases[] = {{"Consent", ConsentStatus::Obtained},
                        {"Do not consent", ConsentStatus::Obtained},
                        {"Close", ConsentStatus::Required}};
  for (const Case& c : cases) {
    Configure([](AdSimConfig& config) { config.consent.status = ConsentStatus::Required; });
    sim.consent().Update(ConsentRequestParameters{}, nullptr);
    StepSeconds(0.55);
    std::shared_ptr<ConsentForm> form;
    sim.consent().LoadConsentForm([&](auto loaded, auto) { form = loaded; });
    StepSeconds(0.55);
    ASSERT_TRUE(form);
    form->Show(nullptr);
    ASSERT_TRUE(sim.OpenConsentForm());
    const AdControl choice = Find(sim.Controls(), AdControlKind::ConsentChoice, c.choice);
    EXPECT_TRUE(sim.PressAt(choice.centre()));
    EXPECT_FALSE(sim.OpenConsentForm()) << c.choice;
    EXPECT_EQ(sim.consent().GetConsentStatus(), c.after) << c.choice;
  }
}

}  // namespace
