// Scene loads: by name or build index, at the end of the frame; objects kept
// across loads; a scene that does not load leaves nothing behind.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::SceneObject;
using Events = std::vector<std::string>;

// Drives scene loads through a builder that stands in for real scene data. SetUp registers four
// scene names and a builder that records each name in built and creates one root named after the
// scene, with a journalling probe on it. LoadSceneNow builds at once, while LoadScene leaves a
// request that Step carries out at the end of the frame. Tests then read built, the journal, the
// active scene and the logged errors to see what was loaded, in what order, and what was left
// behind.
class Scenes : public farmtest::EngineFixture {
 protected:
  Journal journal;
  std::vector<std::string> built;
  bool fail_next = false;

  void SetUp() override {
    engine.SetBuildList({"Splash", "MainMenu", "SampleScene", "CutScene"});
    engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
      built.push_back(name);
      AddProbe(e.CreateObject(name + "Root"), journal);
      // The exchange clears the flag before throwing, so exactly one load fails. The throw comes
      // after the root was created, which leaves a half-built scene for the engine to discard.
      if (std::exchange(fail_next, false)) throw std::runtime_error("line 3: bad field");
    });
  }
};

TEST_F(Scenes, LoadByNameOrIndexTakesEffectAtTheEndOfTheFrame) {
  engine.LoadSceneNow("Splash");
  EXPECT_EQ(engine.ActiveScene().name(), "Splash");
  EXPECT_EQ(engine.ActiveScene().buildIndex(), 0);
  Probe& splash = *engine.FindObjectOfType<Probe>();
  // The request is made in the middle of a frame, from the scene about to be replaced. The splash
  // reference is dead once Step returns.
  splash.on_update = [&] { engine.LoadScene(2); };
  Step();
  EXPECT_EQ(platform::ActiveSceneName(), "SampleScene");
  EXPECT_EQ(engine.ActiveScene().buildIndex(), 2);

  engine.FindObjectOfType<Probe>()->on_update = [&] { platform::LoadScene("CutScene"); };
  Step();
  EXPECT_EQ(engine.ActiveScene().name(), "CutScene");
  EXPECT_EQ(built, (Events{"Splash", "SampleScene", "CutScene"}));
  EXPECT_EQ(engine.scene_loads(), 3);
}

TEST_F(Scenes, OldObjectsGoBeforeTheNewOnesComeAndTheirStartIsNextFrame) {
  engine.LoadSceneNow("MainMenu");
  Step();
  journal.Clear();
  engine.LoadScene("SampleScene");
  EXPECT_TRUE(engine.HasPendingSceneLoad());
  Step();
  // The old scene finishes its frame, LateUpdate included, before it is torn down. The new root
  // gets Awake and OnEnable in that same frame, but Start waits for the next.
  EXPECT_EQ(journal.events, (Events{"MainMenuRoot.Update", "MainMenuRoot.LateUpdate", "MainMenuRoot.OnDisable",
                                    "MainMenuRoot.OnDestroy", "SampleSceneRoot.Awake", "SampleSceneRoot.OnEnable"}));
  journal.Clear();
  Step();
  EXPECT_EQ(journal.Only("Start"), (Events{"SampleSceneRoot.Start"}));
}

TEST_F(Scenes, TheLastRequestOfAFrameWins) {
  engine.LoadScene("MainMenu");
  engine.LoadScene(3);
  engine.LoadScene("SampleScene");
  Step();
  EXPECT_EQ(built, (Events{"SampleScene"}));
  // A second frame shows that the request was used up and that the overridden ones were not
  // queued.
  Step();
  EXPECT_EQ(built.size(), 1u);
}

TEST_F(Scenes, ReloadingTheActiveSceneByItsOwnName) {
  engine.LoadSceneNow("SampleScene");
  engine.LoadScene(platform::ActiveSceneName());
  Step();
  EXPECT_EQ(built, (Events{"SampleScene", "SampleScene"}));
  std::vector<SceneObject*> roots;
  for (auto& r : engine.ActiveScene().roots()) roots.push_back(r.get());
  // Two roots here would mean that the old copy survived the reload.
  EXPECT_EQ(roots.size(), 1u);
}

TEST_F(Scenes, ObjectsKeptAcrossLoadsGetNoCallbacksFromTheLoad) {
  engine.LoadSceneNow("Splash");
  SceneObject& ads = engine.CreateObject("ADManager");
  Probe& service = AddProbe(ads, journal);
  engine.KeepAcrossSceneLoads(ads);
  EXPECT_EQ(engine.PersistentScene().roots().size(), 1u);
  Step();
  journal.Clear();
  engine.LoadScene("MainMenu");
  Step();
  EXPECT_EQ(journal.Only("OnDisable"), (Events{"SplashRoot.OnDisable"}));
  // One update came from the Step before the load and one from the frame that performed it.
  // Clearing the journal does not reset this counter.
  EXPECT_EQ(service.updates, 2);
  Step();
  EXPECT_EQ(service.updates, 3);
}

TEST_F(Scenes, KeepingAChildKeepsItsWholeRoot) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& child = engine.CreateChild(root, "Child");
  engine.KeepAcrossSceneLoads(child);
  engine.LoadScene("MainMenu");
  Step();
  // Marking the child moves its root along with it, so both its path and its address stay the
  // same.
  EXPECT_EQ(engine.Find("Root/Child"), &child);
}

TEST_F(Scenes, UnknownSceneNameOrIndexIsASceneDataError) {
  EXPECT_THROW(engine.LoadScene("Nowhere"), platform::SceneDataError);
  // Four scenes are listed, so the valid indexes are 0 to 3.
  EXPECT_THROW(engine.LoadScene(4), platform::SceneDataError);
  EXPECT_THROW(engine.LoadScene(-1), platform::SceneDataError);
  EXPECT_FALSE(engine.HasPendingSceneLoad());
}

TEST_F(Scenes, UnknownSceneRequestedFromACallbackIsLoggedAndPlayGoesOn) {
  engine.LoadSceneNow("MainMenu");
  engine.FindObjectOfType<Probe>()->on_update = [&] { engine.LoadScene(7); };
  // The hook throws in each of the two frames and each throw is logged once. The second error also
  // shows that the probe is still being updated after the first.
  Step(2);
  EXPECT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[0].find("no scene at build index 7"), std::string::npos) << Errors()[0];
  EXPECT_EQ(engine.ActiveScene().name(), "MainMenu");
}

TEST_F(Scenes, ASceneThatDoesNotLoadLeavesNothingAndSaysWhy) {
  fail_next = true;
  engine.LoadScene("CutScene");
  Step();
  // The failed scene still becomes the active one, only empty.
  EXPECT_EQ(engine.ActiveScene().name(), "CutScene");
  EXPECT_TRUE(engine.ActiveScene().roots().empty());
  // The builder had already added a probe when it threw, so components made during a load must not
  // be woken until the builder has returned.
  EXPECT_TRUE(journal.events.empty()) << "nothing of the broken scene woke";
  EXPECT_EQ(engine.TakeSceneLoadError(), "line 3: bad field");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0], "Scene \"CutScene\" did not load: line 3: bad field");
}

TEST_F(Scenes, AFailedLoadNotYetReadDoesNotSpoilTheNext) {
  fail_next = true;
  engine.LoadSceneNow("CutScene");
  // The stored error is deliberately not taken between the two loads.
  engine.LoadSceneNow("SampleScene");
  EXPECT_EQ(engine.ActiveScene().roots().size(), 1u);
  EXPECT_NE(engine.Find("SampleSceneRoot"), nullptr);
}

TEST_F(Scenes, TheRunnerIsToldOfEachLoad) {
  std::vector<std::string> told;
  engine.on_scene_loaded = [&](const platform::Scene& s) { told.push_back(s.name()); };
  engine.LoadSceneNow("Splash");
  engine.LoadScene(1);
  Step();
  EXPECT_EQ(told, (Events{"Splash", "MainMenu"}));
  // The callback holds a reference to told, a local, so it is removed before the test body ends.
  engine.on_scene_loaded = nullptr;
}

}  // namespace
