// The simulated secondary network: initialisation, placements loaded and
// shown with listeners, completion states, and its banner.

#include <gtest/gtest.h>

#include "ad_sim_fixture.h"

namespace {

using namespace adtest;
using Strings = std::vector<std::string>;

// Writes every callback it gets as one line.
class Listener final : public InitializationListener, public LoadListener, public ShowListener {
 public:
  // One list for all three listener roles, so a comparison checks the order of callbacks across
  // initialisation, loading and showing, and shows up any extra one.
  Strings lines;
  void OnInitializationComplete() override { lines.push_back("init complete"); }
  void OnInitializationFailed(InitializationError, const std::string& m) override {
    lines.push_back("init failed " + m);
  }
  void OnPlacementLoaded(const std::string& p) override { lines.push_back("loaded " + p); }
  void OnPlacementFailedToLoad(const std::string& p, LoadError, const std::string& m) override {
    lines.push_back("load failed " + p + ": " + m);
  }
  void OnShowFailure(const std::string& p, ShowError, const std::string& m) override {
    lines.push_back("show failed " + p + ": " + m);
  }
  void OnShowStart(const std::string& p) override { lines.push_back("start " + p); }
  void OnShowClick(const std::string& p) override { lines.push_back("click " + p); }
  void OnShowComplete(const std::string& p, ShowCompletionState s) override {
    lines.push_back("complete " + p + " " + CompletionStateName(s));
  }
};

class SecondaryNetwork : public AdSimFixture {
 protected:
  SimulatedSecondaryNetwork& secondary = sim.secondary();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();

  // Steps past the initialisation latency, so the network is ready and "init complete" is already
  // in the listener's lines on return.
  void Initialise() {
    secondary.Initialize("game", false, listener);
    StepSeconds(0.55);
  }
};

// A second Initialize is allowed after a successful one and takes its outcome from the settings
// now in force. The recorded calls differ just in the test mode flag.
TEST_F(SecondaryNetwork, InitialisationCompletesOrFailsWithTheConfiguredMessage) {
  Initialise();
  EXPECT_TRUE(secondary.IsInitialized());
  Configure([](AdSimConfig& c) { c.secondary.initError = "Invalid game id."; });
  secondary.Initialize("game", true, listener);
  StepSeconds(0.55);
  EXPECT_EQ(listener->lines, (Strings{"init complete", "init failed Invalid game id."}));
  EXPECT_EQ(sim.Calls(),
            (Strings{"secondary.Initialize(game, test mode: false)", "secondary.Initialize(game, test mode: true)"}));
}

// Three loads of "p" pass through the three outcomes in turn: refused before initialisation, no
// fill, then loaded. Frames are stepped after each, so that its answer arrives under the settings
// meant for it and the lines come in a fixed order. The load of "q" has no listener and leaves no
// line, but its placement is loaded all the same.
TEST_F(SecondaryNetwork, LoadsFailBeforeInitialisationAndAsConfiguredAfter) {
  secondary.Load("p", listener);
  StepSeconds(1.05);
  Initialise();
  Configure([](AdSimConfig& c) { c.secondary.fill = false; });
  secondary.Load("p", listener);
  StepSeconds(1.05);
  Configure([](AdSimConfig& c) { c.secondary.fill = true; });
  secondary.Load("p", listener);
  secondary.Load("q", nullptr);
  StepSeconds(1.05);
  EXPECT_EQ(listener->lines, (Strings{"load failed p: The network is not initialised.", "init complete",
                                      "load failed p: No fill for placement p.", "loaded p"}));
  EXPECT_TRUE(secondary.IsLoaded("q"));
}

TEST_F(SecondaryNetwork, ShowOfAnUnloadedPlacementFails) {
  Initialise();
  secondary.Show("p", listener);
  Step();
  // Looks at the last line, because "init complete" from Initialise stands before it.
  EXPECT_EQ(listener->lines.back(), "show failed p: Placement p is not ready.");
  EXPECT_FALSE(sim.OpenFullScreenAd());
}

TEST_F(SecondaryNetwork, ShownPlacementStaysOpenUntilClosedAndReportsHowItEnded) {
  Initialise();
  // Each way of closing is paired with the state the listener must be told. A failed ending
  // arrives as a completion with state "unknown", not through OnShowFailure.
  const std::pair<AdCloseChoice, const char*> cases[] = {{AdCloseChoice::WatchedToEnd, "completed"},
                                                         {AdCloseChoice::Skipped, "skipped"},
                                                         {AdCloseChoice::Failed, "unknown"}};
  for (const auto& [choice, state] : cases) {
    // Drops the lines of the pass before, and "init complete" on the first pass, so each
    // comparison starts from an empty list.
    listener->lines.clear();
    // Loaded without a listener to keep "loaded p" out of the lines, which should hold just what
    // the show reports.
    secondary.Load("p", nullptr);
    StepSeconds(1.05);
    secondary.Show("p", listener);
    StepSeconds(5.0);
    ASSERT_TRUE(sim.OpenFullScreenAd());
    EXPECT_EQ(sim.OpenFullScreenAd()->network, "secondary");
    // A click does not end the ad. The close after it still finds it open and brings the
    // "complete" line.
    sim.ClickFullScreenAd();
    sim.CloseFullScreenAd(choice);
    Step();
    EXPECT_EQ(listener->lines, (Strings{"start p", "click p", std::string("complete p ") + state}));
    // Shown once, the placement must be loaded again.
    EXPECT_FALSE(secondary.IsLoaded("p"));
  }
}

TEST_F(SecondaryNetwork, BannerLoadsOrReportsItsError) {
  Initialise();
  Strings seen;
  // The first callback reports a load and the second an error. Both write to `seen`, and the same
  // options serve both loads, so the list shows which of the two was called each time.
  BannerLoadOptions options{[&] { seen.push_back("loaded"); }, [&](const std::string& m) { seen.push_back(m); }};
  secondary.SetBannerPosition(BannerPosition::TopCenter);
  secondary.LoadBanner("b", options);
  StepSeconds(1.05);
  Configure([](AdSimConfig& c) { c.secondary.bannerError = "No banner fill."; });
  secondary.LoadBanner("b", options);
  StepSeconds(1.05);
  EXPECT_EQ(seen, (Strings{"loaded", "No banner fill."}));
  // Still true from the first load: the failed second one does not take away the banner already
  // there. Loading a banner also does not put it on screen, so none is visible.
  EXPECT_TRUE(secondary.bannerLoaded());
  EXPECT_TRUE(sim.VisibleBanners().empty());
  // Filtered by prefix, since the full record also holds the Initialize and LoadBanner calls.
  EXPECT_EQ(CallsStartingWith("secondary.SetBannerPosition"), (Strings{"secondary.SetBannerPosition(TopCenter)"}));
}

}  // namespace
