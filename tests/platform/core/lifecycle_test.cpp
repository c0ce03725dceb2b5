// The order of a component's life: Awake, OnEnable, Start, Update,
// LateUpdate, OnDisable, OnDestroy, and how activation and destruction raise them.

#include <gtest/gtest.h>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::SceneObject;
using Events = std::vector<std::string>;

class Lifecycle : public farmtest::EngineFixture {
 protected:
  Journal journal;
  bool armed = true;  // for hooks that act once; outlives the test body, as hooks do

  SceneObject& Object(const std::string& name, SceneObject* parent = nullptr) {
    return parent ? engine.CreateChild(*parent, name) : engine.CreateObject(name);
  }
  // On an active object the probe wakes at once, so Awake and OnEnable are in the journal before
  // the test goes on; tests that look only at later events clear it.
  Probe& ProbeOn(const std::string& name, SceneObject* parent = nullptr) {
    return AddProbe(Object(name, parent), journal);
  }
  // An object made inactive before its probe is added.
  Probe& InactiveProbe(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject& o = Object(name, parent);
    // Comes before AddProbe, which would otherwise raise Awake and OnEnable on the spot.
    o.SetActive(false);
    return AddProbe(o, journal);
  }
};

TEST_F(Lifecycle, SceneLoadRaisesAwakeThenOnEnablePerComponentInHierarchyOrder) {
  engine.SetSceneBuilder([this](platform::Engine& e, const std::string&) {
    SceneObject& a = e.CreateObject("A");
    SceneObject& b = e.CreateObject("B");
    AddProbe(e.CreateChild(b, "B1"), journal);  // added first, woken last
    AddProbe(b, journal);
    AddProbe(a, journal);
    SceneObject& a2 = e.CreateChild(a, "A2");
    AddProbe(a2, journal);
    // Switched off after its probe was added, yet A2 never wakes: nothing is raised until the
    // builder has returned. A21 is silent too, held inactive by its parent although its own flag
    // is on.
    a2.SetActive(false);
    AddProbe(e.CreateChild(a2, "A21"), journal);
  });
  engine.LoadSceneNow("Scene");

  EXPECT_EQ(journal.events, (Events{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "B1.Awake", "B1.OnEnable"}));
  journal.Clear();
  Step();
  EXPECT_EQ(journal.Only("Start"), (Events{"A.Start", "B.Start", "B1.Start"}));
}

TEST_F(Lifecycle, StartComesOnTheFirstFrameBeforeAnyUpdate) {
  ProbeOn("A");
  ProbeOn("B");
  journal.Clear();
  Step();
  // Each phase goes through all components before the next phase begins, so an Update can count on
  // every Start of that pass having run.
  EXPECT_EQ(journal.events, (Events{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  journal.Clear();
  Step();
  EXPECT_EQ(journal.events, (Events{"A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentActivatedByAnothersStartStartsLaterInTheSamePass) {
  Probe& later = InactiveProbe("Later");
  Probe& first = ProbeOn("First");
  ProbeOn("Second");
  // Activating Later adds a start while the starts are being worked through. It goes to the end,
  // after Second, so the pass has to notice entries added as it runs.
  first.on_start = [&] { later.sceneObject().SetActive(true); };
  journal.Clear();

  Step();

  EXPECT_EQ(journal.Only("Start"), (Events{"First.Start", "Second.Start", "Later.Start"}));
  EXPECT_EQ(later.updates, 1) << "started in the first pass, so it is updated in the first frame";
}

TEST_F(Lifecycle, InactiveObjectGetsAwakeOnlyWhenActivatedAndOnlyOnce) {
  Probe& p = InactiveProbe("Sleeper");
  Step(3);
  EXPECT_TRUE(journal.events.empty());

  p.sceneObject().SetActive(true);
  EXPECT_EQ(journal.events, (Events{"Sleeper.Awake", "Sleeper.OnEnable"}));
  Step();
  p.sceneObject().SetActive(false);
  p.sceneObject().SetActive(true);
  Step();

  // The second activation raises OnEnable alone; Awake and Start are spent once they have run.
  EXPECT_EQ(journal.events, (Events{"Sleeper.Awake", "Sleeper.OnEnable", "Sleeper.Start", "Sleeper.Update",
                                    "Sleeper.LateUpdate", "Sleeper.OnDisable", "Sleeper.OnEnable",
                                    "Sleeper.Update", "Sleeper.LateUpdate"}));
}

TEST_F(Lifecycle, ChildOfInactiveParentWakesWithTheParent) {
  Probe& parent = InactiveProbe("P");
  // C's own flag is on, but an inactive parent makes it inactive in the hierarchy, and that is
  // what decides whether it wakes.
  ProbeOn("C", &parent.sceneObject());
  EXPECT_TRUE(journal.events.empty());
  parent.sceneObject().SetActive(true);
  EXPECT_EQ(journal.events, (Events{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
}

TEST_F(Lifecycle, SetActiveRaisesOnEveryObjectWhoseActiveInHierarchyChangesInPreOrder) {
  Probe& p = ProbeOn("P");
  Probe& c1 = ProbeOn("C1", &p.sceneObject());
  ProbeOn("C11", &c1.sceneObject());
  Probe& c2 = InactiveProbe("C2", &p.sceneObject());
  journal.Clear();

  p.sceneObject().SetActive(false);
  // The parent comes before its children when disabling as well as when enabling. C2 is missing
  // from both lists because its state in the hierarchy never changes.
  EXPECT_EQ(journal.events, (Events{"P.OnDisable", "C1.OnDisable", "C11.OnDisable"}));
  EXPECT_FALSE(c1.sceneObject().activeInHierarchy());
  EXPECT_TRUE(c1.sceneObject().activeSelf());

  journal.Clear();
  p.sceneObject().SetActive(true);
  EXPECT_EQ(journal.events, (Events{"P.OnEnable", "C1.OnEnable", "C11.OnEnable"}));
  EXPECT_FALSE(c2.sceneObject().activeInHierarchy()) << "its own flag still holds it inactive";
}

TEST_F(Lifecycle, DeactivatingAChildUnderAnInactiveParentRaisesNothing) {
  Probe& p = ProbeOn("P");
  Probe& c = ProbeOn("C", &p.sceneObject());
  p.sceneObject().SetActive(false);
  journal.Clear();
  // C is already inactive through its parent, so only its own flag changes. That flag then keeps
  // it out when the parent comes back.
  c.sceneObject().SetActive(false);
  p.sceneObject().SetActive(true);
  EXPECT_EQ(journal.events, (Events{"P.OnEnable"}));
}

TEST_F(Lifecycle, ComponentThatDeactivatesItsObjectInOnEnableNeverStartsUntilActiveAgain) {
  SceneObject& o = Object("Shy");
  o.SetActive(false);
  Probe& p = AddProbe(o, journal);
  p.on_enable = [&] {
    // Acts on the first enabling only; otherwise the activation further down would be undone in
    // the same way.
    if (std::exchange(armed, false)) o.SetActive(false);
  };
  ProbeOn("Other");
  o.SetActive(true);
  Step(2);
  // The component was enabled for a moment, so a start may be waiting for it; it must not run
  // while the object is inactive.
  EXPECT_EQ(p.updates, 0);
  EXPECT_EQ(journal.Only("Start"), (Events{"Other.Start"}));

  o.SetActive(true);
  Step();
  EXPECT_EQ(p.updates, 1);
  // The missed Start was not used up: it comes in the first frame that finds the object active.
  EXPECT_EQ(journal.Only("Start"), (Events{"Other.Start", "Shy.Start"}));
}

TEST_F(Lifecycle, DeactivatingLaterComponentsInAwakeHoldsBackTheirAwake) {
  SceneObject& o = Object("O");
  o.SetActive(false);
  AddProbe(o, journal, [&](Probe& p) { p.on_awake = [&] { o.SetActive(false); }; });
  // Both probes sit on the same object, so the label is what tells their journal entries apart.
  AddProbe(o, journal, [](Probe& p) { p.label = "O2"; });
  o.SetActive(true);
  EXPECT_EQ(journal.events, (Events{"O.Awake"})) << "the object went inactive before O2's turn";
  journal.Clear();
  o.SetActive(true);
  // O has had its Awake and now gets only the OnEnable it missed, while O2 gets both. Each
  // component's progress is kept separately, not once for the object.
  EXPECT_EQ(journal.events, (Events{"O.OnEnable", "O2.Awake", "O2.OnEnable"}));
}

TEST_F(Lifecycle, ComponentThatDeactivatesItsObjectInStartIsNotUpdated) {
  Probe& p = ProbeOn("Quitter");
  p.on_start = [&] { p.sceneObject().SetActive(false); };
  Step(3);
  // Start and the first Update belong to the same frame, so the object's state has to be looked at
  // again between the two.
  EXPECT_EQ(p.updates, 0);
  EXPECT_EQ(journal.Only("OnDisable"), (Events{"Quitter.OnDisable"}));
}

TEST_F(Lifecycle, DisabledComponentGetsAwakeButNoEnableOrStartUntilEnabled) {
  SceneObject& o = Object("O");
  o.SetActive(false);
  Probe& p = AddProbe(o, journal);
  p.SetEnabled(false);
  o.SetActive(true);
  Step(2);
  // Awake follows the object's activity alone; OnEnable, Start and the updates also need the
  // component to be enabled.
  EXPECT_EQ(journal.events, (Events{"O.Awake"}));

  p.SetEnabled(true);
  Step();
  EXPECT_EQ(journal.events, (Events{"O.Awake", "O.OnEnable", "O.Start", "O.Update", "O.LateUpdate"}));
  p.SetEnabled(false);
  EXPECT_EQ(journal.events.back(), "O.OnDisable");
}

TEST_F(Lifecycle, AddingAComponentDuringPlayRaisesAwakeAndOnEnableAtOnceAndStartNextFrame) {
  Probe& host = ProbeOn("Host");
  Step();
  journal.Clear();
  host.on_update = [&] {
    // updates already counts the running call, so 2 means the second frame and just one component
    // is added. The label is set in the callback because the Awake entry, written during AddProbe,
    // already has to carry it.
    if (host.updates == 2) AddProbe(host.sceneObject(), journal, [](Probe& p) { p.label = "Added"; });
  };
  Step();
  // Added gets no LateUpdate in this frame: a component that has not started is left out of the
  // update phases.
  EXPECT_EQ(journal.events, (Events{"Host.Update", "Added.Awake", "Added.OnEnable", "Host.LateUpdate"}));
  journal.Clear();
  Step();
  EXPECT_EQ(journal.events,
            (Events{"Added.Start", "Host.Update", "Added.Update", "Host.LateUpdate", "Added.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentEnabledDuringUpdateWaitsForTheNextFramesStart) {
  Probe& late = InactiveProbe("Late");
  Probe& a = ProbeOn("A");
  // By the time Update runs, this frame's starts are over, so Late gets its Start and first Update
  // together in the second frame.
  a.on_update = [&] { late.sceneObject().SetActive(true); };
  Step();
  EXPECT_EQ(late.updates, 0);
  EXPECT_EQ(journal.Only("Start"), (Events{"A.Start"}));
  Step();
  EXPECT_EQ(late.updates, 1);
}

TEST_F(Lifecycle, ComponentDisabledAndEnabledAgainInOnePassIsUpdatedOnce) {
  Probe& a = ProbeOn("A");
  Probe& b = ProbeOn("B");
  Step();
  b.on_update = [&] {
    a.sceneObject().SetActive(false);
    a.sceneObject().SetActive(true);  // A joins the end of the list it already ran in
  };
  Step();
  // One update from each step. Going by the list alone, A would run a second time at its new
  // place, so having run this frame must be remembered apart from the position.
  EXPECT_EQ(a.updates, 2);
  EXPECT_EQ(b.updates, 2);
  Step();
  // A now stands behind B, whose hook moves it again before its turn; it still runs exactly once.
  EXPECT_EQ(a.updates, 3);
}

TEST_F(Lifecycle, ComponentDisabledAndEnabledAgainBeforeItsTurnIsStillUpdatedThatFrame) {
  Probe& a = ProbeOn("A");
  Probe& b = ProbeOn("B");
  Step();
  a.on_update = [&] {
    b.sceneObject().SetActive(false);
    b.sceneObject().SetActive(true);  // B moves to the end of the list, not yet run
  };
  Step();
  // The mirror case: one update from the first step and one from this step, so leaving and
  // rejoining the list does not cost B its turn.
  EXPECT_EQ(b.updates, 2);
}

TEST_F(Lifecycle, ReactivatingInOnDisableKeepsTheOtherComponentsEnabled) {
  SceneObject& o = Object("O");
  Probe& first = AddProbe(o, journal);
  Probe& second = AddProbe(o, journal, [](Probe& p) { p.label = "O2"; });
  first.on_disable = [&] {
    // Reactivates from inside the deactivation that is still going on, and only once, since
    // otherwise every later attempt to deactivate the object would be undone.
    if (std::exchange(armed, false)) o.SetActive(true);
  };
  Step();
  journal.Clear();

  o.SetActive(false);

  EXPECT_TRUE(o.activeInHierarchy());
  // No O2 entries: after the first component's hook, the outer deactivation must see that the
  // object is active again and stop before disabling the second.
  EXPECT_EQ(journal.events, (Events{"O.OnDisable", "O.OnEnable"}));
  Step();
  EXPECT_EQ(first.updates, 2);
  EXPECT_EQ(second.updates, 2);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameWithDisableThenDestroyOnTheSubtree) {
  Probe& killer = ProbeOn("Killer");
  Probe& victim = ProbeOn("Victim");
  ProbeOn("Child", &victim.sceneObject());
  Step();
  killer.on_update = [&] { engine.Destroy(victim.sceneObject()); };
  journal.Clear();

  Step();

  // The victim still finishes the frame it was destroyed in. Then the whole subtree is disabled
  // before the first OnDestroy, so no object is destroyed while a child of it is still enabled.
  EXPECT_EQ(journal.events, (Events{"Killer.Update", "Victim.Update", "Child.Update", "Killer.LateUpdate",
                                    "Victim.LateUpdate", "Child.LateUpdate", "Victim.OnDisable", "Child.OnDisable",
                                    "Victim.OnDestroy", "Child.OnDestroy"}));
  journal.Clear();
  // The hook refers to the victim, which no longer exists after the last step; left in place it
  // would use a dead reference in the next Update.
  killer.on_update = nullptr;
  Step();
  EXPECT_EQ(journal.events, (Events{"Killer.Update", "Killer.LateUpdate"}));
  EXPECT_EQ(engine.Find("Victim"), nullptr);
}

TEST_F(Lifecycle, DestroyingAnObjectThatNeverWokeRaisesNothing) {
  Probe& p = InactiveProbe("Never");
  engine.Destroy(p.sceneObject());
  // OnDestroy pairs with Awake, so an object that never woke goes without either.
  Step();
  EXPECT_TRUE(journal.events.empty());
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObjectAndTheOthers) {
  SceneObject& o = Object("O");
  Probe& doomed = AddProbe(o, journal);
  Probe& kept = AddProbe(o, journal, [](Probe& p) { p.label = "Kept"; });
  Step();
  journal.Clear();
  engine.Destroy(doomed);
  Step();
  EXPECT_EQ(journal.events, (Events{"O.Update", "Kept.Update", "O.LateUpdate", "Kept.LateUpdate", "O.OnDisable",
                                    "O.OnDestroy"}));
  // The doomed probe was added first and would be the one found if it were still attached.
  EXPECT_EQ(o.GetComponent<Probe>(), &kept);
  Step();
  EXPECT_EQ(kept.updates, 3);
}

TEST_F(Lifecycle, ChildAddedDuringDestroyCallbacksGoesWithItsParent) {
  Probe& p = ProbeOn("P");
  // The child joins the subtree while its parent is already being taken down. A list of the
  // subtree made before the OnDisable calls would miss it and leave it behind.
  p.on_disable = [&] { AddProbe(engine.CreateChild(p.sceneObject(), "Late"), journal); };
  engine.Destroy(p.sceneObject());
  Step();
  EXPECT_EQ(engine.Find("Late"), nullptr);
  Step(2);  // nothing of the freed child is left in the update lists (ASan would see it)
}

}  // namespace
