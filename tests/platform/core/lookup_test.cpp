// Finding objects by tag and by name: active objects only, in hierarchy order.

#include <gtest/gtest.h>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using platform::SceneObject;
using Names = std::vector<std::string>;

// Exercises the engine's lookups by tag, name, path and type on small object trees. Tests create
// objects, many of them through Tagged, then retag, rename, deactivate, destroy or keep them, and
// query again. WithTag turns the found objects into paths, so one expected list checks both which
// objects were found and their order. Destruction takes effect at the end of a frame, so that test
// queries on both sides of Step.
class Lookups : public farmtest::EngineFixture {
 protected:
  // With a null parent the object becomes a scene root. The tag is set after creation, so these
  // tests rely on SetTag to enter the object in the index.
  SceneObject& Tagged(const std::string& name, const std::string& tag, SceneObject* parent = nullptr) {
    SceneObject& o = parent ? engine.CreateChild(*parent, name) : engine.CreateObject(name);
    o.SetTag(tag);
    return o;
  }
  Names WithTag(const std::string& tag) {
    std::vector<SceneObject*> found;
    engine.FindObjectsWithTag(tag, found);
    Names out;
    for (SceneObject* o : found) out.push_back(o->Path());
    return out;
  }
};

TEST_F(Lookups, TagResultsComeInHierarchyOrderWhateverTheOrderOfCreation) {
  SceneObject& level_a = engine.CreateObject("LevelA");
  SceneObject& level_b = engine.CreateObject("LevelB");
  // Tags are set in the order W2, W1, Deep, W0, LevelB. The expected list is a depth-first walk
  // instead: a parent comes before its children, and LevelA's whole subtree before LevelB.
  Tagged("W2", "W", &level_b);
  SceneObject& w1 = Tagged("W1", "W", &level_a);
  Tagged("Deep", "W", &w1);
  Tagged("W0", "W", &level_a);
  level_b.SetTag("W");

  EXPECT_EQ(WithTag("W"), (Names{"LevelA/W1", "LevelA/W1/Deep", "LevelA/W0", "LevelB", "LevelB/W2"}));
  EXPECT_EQ(engine.FindWithTag("W")->Path(), "LevelA/W1");
  EXPECT_EQ(platform::FindWithTag("W"), engine.FindWithTag("W"));
}

TEST_F(Lookups, InactiveObjectsAreNotFoundUntilActiveAgain) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& a = Tagged("A", "PP", &root);
  Tagged("B", "PP", &root);
  a.SetActive(false);
  EXPECT_EQ(WithTag("PP"), (Names{"Root/B"}));
  // B's own flag is still on, but an inactive ancestor is enough to hide it.
  root.SetActive(false);
  EXPECT_EQ(engine.FindWithTag("PP"), nullptr);
  root.SetActive(true);
  // Reactivating Root brings back B alone. A was switched off by its own flag, so it needs its own
  // call.
  a.SetActive(true);
  EXPECT_EQ(WithTag("PP"), (Names{"Root/A", "Root/B"}));
}

TEST_F(Lookups, RetaggingMovesAnObjectBetweenTags) {
  SceneObject& o = Tagged("Gate", "Untagged");
  EXPECT_TRUE(WithTag("Untagged").empty()) << "untagged objects are not indexed";
  o.SetTag("CheckPost");
  EXPECT_TRUE(o.CompareTag("CheckPost"));
  EXPECT_EQ(WithTag("CheckPost"), (Names{"Gate"}));
  o.SetTag("Finish");
  EXPECT_TRUE(WithTag("CheckPost").empty());
  EXPECT_EQ(WithTag("Finish"), (Names{"Gate"}));
}

TEST_F(Lookups, DestroyedObjectsLeaveTheIndexAtTheEndOfTheFrame) {
  SceneObject& a = Tagged("A", "Cow");
  Tagged("B", "Cow");
  engine.Destroy(a);
  EXPECT_EQ(WithTag("Cow").size(), 2u) << "still there until the frame ends";
  Step();
  EXPECT_EQ(WithTag("Cow"), (Names{"B"}));
  EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(Lookups, TheActiveSceneComesBeforeObjectsKeptAcrossLoads) {
  SceneObject& kept = Tagged("Kept", "T");
  engine.KeepAcrossSceneLoads(kept);
  Tagged("Local", "T");
  EXPECT_EQ(WithTag("T"), (Names{"Local", "Kept"}));
}

TEST_F(Lookups, FindByNameGivesTheFirstActiveInHierarchyOrder) {
  SceneObject& a = engine.CreateObject("A");
  SceneObject& b = engine.CreateObject("B");
  // Created before its namesake but placed under the second root, so a search in creation order
  // would wrongly return this one.
  SceneObject& late_first = engine.CreateChild(b, "All Audio Sources");
  SceneObject& early = engine.CreateChild(a, "All Audio Sources");
  EXPECT_EQ(engine.Find("All Audio Sources"), &early);
  early.SetActive(false);
  EXPECT_EQ(engine.Find("All Audio Sources"), &late_first);
  EXPECT_EQ(platform::FindObjectByName("Nobody"), nullptr);
}

TEST_F(Lookups, RenamingMovesAnObjectInTheNameIndex) {
  SceneObject& o = engine.CreateObject("Old");
  o.SetName("New");
  EXPECT_EQ(engine.Find("Old"), nullptr);
  EXPECT_EQ(engine.Find("New"), &o);
}

TEST_F(Lookups, PathsFindObjectsBelowTheSceneRoots) {
  SceneObject& levels = engine.CreateObject("Levels");
  SceneObject& l3 = engine.CreateChild(levels, "L3");
  SceneObject& route = engine.CreateChild(l3, "Route");
  EXPECT_EQ(engine.FindByPath("Levels/L3/Route"), &route);
  EXPECT_EQ(engine.Find("Levels/L3/Route"), &route);
  EXPECT_EQ(engine.FindByPath("Levels/L4/Route"), nullptr);
  // FindChild takes a path relative to the object it is called on, so it starts at L3 and not at
  // Levels.
  EXPECT_EQ(levels.FindChild("L3/Route"), &route);
  EXPECT_EQ(route.Path(), "Levels/L3/Route");
  l3.SetActive(false);
  EXPECT_EQ(engine.FindByPath("Levels/L3/Route"), &route) << "paths reach inactive objects";
  EXPECT_EQ(engine.Find("Levels/L3/Route"), nullptr) << "Find does not";
}

TEST_F(Lookups, FindObjectOfTypeSkipsInactiveAndDisabledUnlessAsked) {
  coretest::Journal journal;
  SceneObject& a = engine.CreateObject("A");
  SceneObject& b = engine.CreateObject("B");
  coretest::Probe& pa = coretest::AddProbe(a, journal);
  coretest::Probe& pb = coretest::AddProbe(b, journal);
  EXPECT_EQ(engine.FindObjectOfType<coretest::Probe>(), &pa);
  a.SetActive(false);
  EXPECT_EQ(engine.FindObjectOfType<coretest::Probe>(), &pb);
  // Now each probe is excluded for a different reason: pa sits on an inactive object and pb is
  // disabled. Passing true below lifts both exclusions.
  pb.SetEnabled(false);
  EXPECT_EQ(engine.FindObjectOfType<coretest::Probe>(), nullptr);
  EXPECT_EQ(engine.FindObjectOfType<coretest::Probe>(true), &pa);
  EXPECT_EQ(engine.FindObjectsOfType<coretest::Probe>(true).size(), 2u);
  // Probes write OnDisable and OnDestroy through a plain pointer to the journal. The fixture
  // outlives the test body, so the engine has to be shut down while the journal still exists.
  ShutDown();  // the journal is a local of this test
}

}  // namespace
