// Callbacks on the networks' own threads: they run while the main thread goes
// on with its frame, in due order across both networks, and what they hand to
// the main thread arrives at the next frame in the same order every run. Under
// ThreadSanitizer this is also the check that the simulation itself is race-free.

#include <gtest/gtest.h>

#include <mutex>

#include "ad_sim_fixture.h"
#include "platform/settings/settings.h"

namespace {

using namespace adtest;
using Strings = std::vector<std::string>;

// SetUp can already use `sim`, because AdSimFixture installs the simulation when its members are
// initialised, before SetUp runs. The change goes through Configure, which alters a copy of the
// present settings, so the latencies stay as MainThreadConfig left them and just the threads
// differ.
class CallbackThreads : public AdSimFixture {
 protected:
  void SetUp() override {
    Configure([](AdSimConfig& c) { c.SetAllThreads(CallbackThread::Network); });
  }
};

// Gets its callback on a network thread and leaves `out_` alone there. The push happens inside the
// queued job, which is why the list needs no lock. The job holds `this`, so the listener and the
// list must both live until the frame that runs it.
class RelayToMain final : public LoadListener {
 public:
  RelayToMain(PrimaryAdNetwork& executor, Strings& out) : executor_(executor), out_(out) {}
  void OnPlacementLoaded(const std::string& p) override {
    executor_.RunOnMainThread([this, p] { out_.push_back("secondary " + p); });
  }
  void OnPlacementFailedToLoad(const std::string&, LoadError, const std::string&) override {}

 private:
  PrimaryAdNetwork& executor_;
  Strings& out_;
};

// The six loads are started alternately in one frame, so they fall due in the order they were
// asked for, across both networks.
TEST_F(CallbackThreads, BothNetworksDeliverInDueOrderAndHandOverToTheNextFrame) {
  auto& primary = sim.primary();
  auto& secondary = sim.secondary();
  // The secondary network refuses loads until it is initialised, so this must finish before the
  // rounds begin. No listener is needed for that.
  secondary.Initialize("g", false, nullptr);
  StepSeconds(0.55);

  Strings handed;  // main thread only
  auto listener = std::make_shared<RelayToMain>(primary, handed);
  for (int round = 0; round < 3; ++round) {
    const std::string n = std::to_string(round);
    // `n` is captured by value because the callback runs long after this round of the loop has
    // ended.
    primary.LoadInterstitialAd("i" + n, AdRequest{}, [&primary, &handed, n](auto, auto) {
      primary.RunOnMainThread([&handed, n] { handed.push_back("primary i" + n); });
    });
    secondary.Load("p" + n, listener);
  }
  // Brings the loads up to their due time. The loop after it steps on until the sixth entry is in,
  // since a job handed over from a callback needs a further frame to run.
  StepSeconds(1.0);
  while (handed.size() < 6) Step();
  EXPECT_EQ(handed,
            (Strings{"primary i0", "secondary p0", "primary i1", "secondary p1", "primary i2", "secondary p2"}));
}

// Initialize is called from the test's own thread and so is missing from the expected list. The
// load made inside its callback is the one entry. Calls are recorded when made, so the load's own
// latency need not pass.
TEST_F(CallbackThreads, CallsFromANetworkThreadAreRecordedAsSuch) {
  auto& primary = sim.primary();
  primary.Initialize([&](const InitializationStatus&) { primary.LoadRewardedAd("r", AdRequest{}, nullptr); });
  StepSeconds(0.6);
  EXPECT_EQ(sim.CallsOffMainThread(),
            (Strings{"primary.LoadRewardedAd(r, keywords: [], child-directed: unspecified)"}));
}

// The exception must not leave the network thread, where it would end the process. It has to turn
// up as exactly one logged error that carries its text.
TEST_F(CallbackThreads, AFaultInANetworkThreadCallbackIsLoggedOnTheMainThread) {
  sim.primary().Initialize([](const InitializationStatus&) { throw std::runtime_error("bad callback"); });
  StepSeconds(0.6);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("bad callback"), std::string::npos);
}

TEST(AdSimSettings, BehaviourAndThreadsComeFromTheSettings) {
  platform::Settings settings;
  std::string error;
  ASSERT_TRUE(settings.LoadText(R"({"ads": {"sim": {
      "primary": {"init_latency": 2, "interstitial": {"fill": false}, "thread": {"load": "network", "init": "main"}},
      "secondary": {"banner_error": "none", "thread": {"show": "network"}},
      "consent": {"status": "required", "form_available": false},
      "auto_close_seconds": 4}}})",
                                &error))
      << error;
  // Keys left out of the text keep their defaults: rewarded ads still fill although interstitials
  // do not, and the secondary load thread stays Main although its show thread was set.
  const AdSimConfig c = AdSimConfig::FromSettings(settings);
  EXPECT_EQ(c.primary.initLatency, 2.0);
  EXPECT_FALSE(c.primary.interstitial.fill);
  EXPECT_TRUE(c.primary.rewarded.fill);
  EXPECT_EQ(c.primary.loadThread, CallbackThread::Network);
  EXPECT_EQ(c.primary.initThread, CallbackThread::Main);
  EXPECT_EQ(c.secondary.bannerError, "none");
  EXPECT_EQ(c.secondary.showThread, CallbackThread::Network);
  EXPECT_EQ(c.secondary.loadThread, CallbackThread::Main);
  EXPECT_EQ(c.consent.status, ConsentStatus::Required);
  EXPECT_FALSE(c.consent.formAvailable);
  EXPECT_EQ(c.autoCloseSeconds, 4.0);
}

// Uses a bare TestWorld, since AdSimFixture would install a simulation of its own. The services
// are asked for through their interfaces, and the casts bring both sides to the same interface
// pointer, because a base subobject may lie at another address than the whole object.
TEST(AdSimDefaults, TheEngineMakesOneSimulationForAllFourServices) {
  farmtest::TestWorld world;
  auto& primary = world.engine.Service<PrimaryAdNetwork>();
  auto& screen = world.engine.Service<AdScreen>();
  AdSimulation& sim = AdSimulation::Of(world.engine);
  EXPECT_EQ(&primary, static_cast<PrimaryAdNetwork*>(&sim.primary()));
  EXPECT_EQ(&screen, static_cast<AdScreen*>(&sim));
  EXPECT_EQ(&world.engine.Service<SecondaryAdNetwork>(), static_cast<SecondaryAdNetwork*>(&sim.secondary()));
  EXPECT_EQ(&world.engine.Service<ConsentService>(), static_cast<ConsentService*>(&sim.consent()));
}

}  // namespace
