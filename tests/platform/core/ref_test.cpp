// Ref<T> and checked access: a reference knows when its target is gone.

#include <gtest/gtest.h>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::Ref;
using platform::SceneDataError;
using platform::SceneObject;
using platform::Transform;

// Checks that a Ref tests false, yields null from TryGet and throws on use once its target is
// gone, and that bad indexes throw errors that say what was indexed. Tests take refs to objects,
// components and transforms, then destroy the target or its owner, or load a scene, and step past
// the end of the frame before looking again. Director covers a static Ref that is filled in Awake
// and has to be replaced after a scene load.
class Refs : public farmtest::EngineFixture {
 protected:
  Journal journal;
};

TEST_F(Refs, EmptyRefTestsFalseAndThrowsOnUse) {
  Ref<SceneObject> empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.TryGet(), nullptr);
  // The arrow operator checks the target first, so the exception comes before name() could run on
  // nothing.
  EXPECT_THROW(empty->name(), SceneDataError);
  EXPECT_THROW(*empty, SceneDataError);
}

TEST_F(Refs, RefTestsFalseOnceItsTargetIsDestroyedAtTheEndOfTheFrame) {
  SceneObject& cow = engine.CreateObject("Cow");
  Ref<SceneObject> ref(cow);
  engine.Destroy(cow, 2.0f);
  // The delay is 2 seconds: at 1.9 the object is still alive, and 0.2 more brings the total to
  // 2.1, past the limit.
  StepSeconds(1.9);
  EXPECT_TRUE(ref);
  StepSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.TryGet(), nullptr);
  try {
    ref->SetActive(true);
    FAIL() << "a dead reference must throw";
  } catch (const SceneDataError& e) {
    EXPECT_NE(std::string(e.what()).find("SceneObject"), std::string::npos) << e.what();
  }
}

TEST_F(Refs, DestroyingAParentKillsRefsToItsChildrenTheirComponentsAndTransforms) {
  SceneObject& parent = engine.CreateObject("Parent");
  SceneObject& child = engine.CreateChild(parent, "Child");
  Ref<Probe> probe(AddProbe(child, journal));
  // The converted ref must go on tracking the same probe, so it has to die together with the
  // original.
  Ref<platform::Component> as_component = probe;
  Ref<Transform> transform(child.transform());
  Ref<SceneObject> child_ref(child);
  // Makes sure all four start out live, so that a false result below means the target died.
  ASSERT_TRUE(probe && as_component && transform && child_ref);
  engine.Destroy(parent);
  Step();
  EXPECT_FALSE(probe);
  EXPECT_FALSE(as_component);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(child_ref);
}

TEST_F(Refs, DestroyingAComponentKillsOnlyItsRefs) {
  SceneObject& o = engine.CreateObject("O");
  Ref<Probe> probe(AddProbe(o, journal));
  Ref<SceneObject> object(o);
  engine.Destroy(*probe);
  Step();
  EXPECT_FALSE(probe);
  EXPECT_TRUE(object);
}

TEST_F(Refs, RefsCompareByTarget) {
  SceneObject& a = engine.CreateObject("A");
  SceneObject& b = engine.CreateObject("B");
  EXPECT_EQ(Ref<SceneObject>(a), Ref<SceneObject>(&a));
  EXPECT_FALSE(Ref<SceneObject>(a) == Ref<SceneObject>(b));
  EXPECT_TRUE(Ref<SceneObject>(a) == &a);
  Ref<SceneObject> dead(b);
  engine.Destroy(b);
  Step();
  EXPECT_EQ(dead, Ref<SceneObject>()) << "a dead reference equals an empty one";
}

// A component that registers itself the way the game's directors do: in
// Awake, when the registered instance is empty or refers to a destroyed one.
struct Director : platform::Component {
  // Static, so it outlives the engine of any one test. The test that uses it resets it at both
  // ends to keep state from leaking into or out of it.
  static inline Ref<Director> instance;
  void Awake() override {
    // A dead ref tests false just like an empty one, so a Director in a new scene takes over
    // without anyone clearing the old entry. While the registered one lives, a second Director
    // does not replace it.
    if (!instance) instance = Ref<Director>(this);
  }
};

TEST_F(Refs, RegisteredInstanceGoesFalseOnASceneLoadAndTheNewSceneRegistersItsOwn) {
  Director::instance.Reset();
  engine.SetBuildList({"SampleScene"});
  engine.SetSceneBuilder([](platform::Engine& e, const std::string&) {
    e.CreateObject("GameManager").AddComponent<Director>();
  });
  engine.LoadSceneNow("SampleScene");
  Director* first = Director::instance.TryGet();
  ASSERT_NE(first, nullptr);

  engine.LoadScene("SampleScene");
  EXPECT_EQ(Director::instance.TryGet(), first) << "the load waits for the end of the frame";
  Step();

  ASSERT_TRUE(Director::instance);
  // The new Director could be allocated at the old one's address, so comparing with first would
  // prove nothing. The engine is asked for the live one instead.
  EXPECT_EQ(engine.FindObjectOfType<Director>(), Director::instance.TryGet());
  Director::instance.Reset();
}

TEST_F(Refs, RefToAnObjectKeptAcrossLoadsStaysTrue) {
  engine.SetBuildList({"A", "B"});
  engine.SetSceneBuilder([](platform::Engine& e, const std::string& name) { e.CreateObject("In" + name); });
  engine.LoadSceneNow("A");
  SceneObject& keeper = engine.CreateObject("Ads");
  engine.KeepAcrossSceneLoads(keeper);
  Ref<SceneObject> kept(keeper);
  Ref<SceneObject> scene_object(*engine.Find("InA"));
  // Index 1 is "B" in the build list. The load removes InA with its scene, while Ads has already
  // been moved out of it.
  engine.LoadScene(1);
  Step();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(scene_object);
  EXPECT_NE(engine.Find("InB"), nullptr);
}

TEST(CheckedAccess, AtNamesTheArrayTheIndexAndTheSize) {
  std::vector<int> levels{1, 2, 3};
  EXPECT_EQ(platform::At(levels, 2, "Levels"), 3);
  const std::vector<int>& read_only = levels;
  EXPECT_EQ(platform::At(read_only, 0, "Levels"), 1);
  // 3 is the first index past the end. The index is signed, so -1 is reported as -1 and not as a
  // huge unsigned number.
  for (long long bad : {3LL, -1LL, 24LL}) {
    try {
      platform::At(levels, bad, "Levels");
      FAIL() << bad;
    } catch (const SceneDataError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Levels[" + std::to_string(bad) + "] is past the end (size 3)");
    }
  }
}

TEST_F(Refs, ChildPastTheEndThrowsNamingTheObject) {
  SceneObject& piece = engine.CreateObject("Field");
  engine.CreateChild(piece, "Tile");
  EXPECT_EQ(piece.child(0).name(), "Tile");
  // The object and its transform expose the same children in the same order, so either route leads
  // to the same Transform.
  EXPECT_EQ(&piece.transform().child(0), &piece.child(0).transform());
  try {
    piece.child(3);
    FAIL();
  } catch (const SceneDataError& e) {
    EXPECT_EQ(std::string(e.what()), "\"Field\" has no child 3 (it has 1)");
  }
  EXPECT_THROW(piece.transform().child(-1), SceneDataError);
}

}  // namespace
