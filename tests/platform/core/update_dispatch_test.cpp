// How the Update pass reaches components: neighbours of one type in one run
// with their own function called directly, everything else one by one, and
// either way in the order they joined, with the lifecycle rules kept.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::SceneObject;
using Events = std::vector<std::string>;

// Keeps its callbacks private, as game classes often do: updated through the virtual call.
class Hidden : public platform::Component {
 public:
  Journal* journal = nullptr;

 private:
  void Update() override { journal->Add(sceneObject().name(), "Update"); }
  void LateUpdate() override { journal->Add(sceneObject().name(), "LateUpdate"); }
};

// Takes Probe's Update as its own, under a type of its own.
class InheritedProbe : public Probe {};

class UpdateDispatch : public farmtest::EngineFixture {
 protected:
  Journal journal;
  Probe& ProbeOn(const std::string& name) { return AddProbe(engine.CreateObject(name), journal); }
  void HiddenOn(const std::string& name) {
    engine.CreateObject(name).AddComponent<Hidden>().journal = &journal;
  }
  InheritedProbe& InheritedOn(const std::string& name) {
    SceneObject& object = engine.CreateObject(name);
    auto probe = std::make_unique<InheritedProbe>();
    probe->Setup(name, journal);
    InheritedProbe& ref = *probe;
    object.AddComponent(std::move(probe), &platform::TypeInfoFor<InheritedProbe>());
    return ref;
  }
};

TEST_F(UpdateDispatch, MixedTypesAreUpdatedInTheOrderTheyJoined) {
  ProbeOn("A");
  ProbeOn("B");
  HiddenOn("C");
  InheritedOn("D");
  ProbeOn("E");
  HiddenOn("F");
  Step();
  const Events order{"A.Update", "B.Update", "C.Update", "D.Update", "E.Update", "F.Update"};
  EXPECT_EQ(journal.Only("Update"), order);
  EXPECT_EQ(journal.Only("LateUpdate"),
            (Events{"A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate", "E.LateUpdate", "F.LateUpdate"}));
}

TEST_F(UpdateDispatch, AFaultInARunIsLoggedAndTheRunGoesOn) {
  ProbeOn("A");
  Probe& b = ProbeOn("B");
  Probe& c = ProbeOn("C");
  b.on_update = [] { throw std::runtime_error("the tractor has no wheels"); };
  Step();
  Step();
  EXPECT_EQ(c.updates, 2);
  EXPECT_EQ(journal.Only("Update"), (Events{"A.Update", "B.Update", "C.Update", "A.Update", "B.Update", "C.Update"}));
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors().front().find("Update"), std::string::npos) << Errors().front();
  EXPECT_NE(Errors().front().find("the tractor has no wheels"), std::string::npos) << Errors().front();
}

TEST_F(UpdateDispatch, ARunSkipsAComponentAnEarlierOneDisabled) {
  Probe& a = ProbeOn("A");
  Probe& b = ProbeOn("B");
  Probe& c = ProbeOn("C");
  Step();
  a.on_update = [&] { b.sceneObject().SetActive(false); };
  Step();
  EXPECT_EQ(b.updates, 1);
  EXPECT_EQ(c.updates, 2);
}

TEST_F(UpdateDispatch, ComponentsMovingToTheEndDuringARunAreUpdatedOnceEvenWhenTheListMoves) {
  Probe& a = ProbeOn("A");
  Probe& b = ProbeOn("B");
  std::vector<Probe*> later;
  for (int i = 0; i < 200; ++i) later.push_back(&ProbeOn("J" + std::to_string(i)));
  Step();  // all start
  // Each one leaves its place and joins the end: the list outgrows its
  // storage while A's run still has B to do.
  bool armed = true;
  a.on_update = [&] {
    if (!armed) return;
    armed = false;
    for (Probe* j : later) {
      j->sceneObject().SetActive(false);
      j->sceneObject().SetActive(true);
    }
  };
  Step();
  EXPECT_EQ(a.updates, 2);
  EXPECT_EQ(b.updates, 2);
  for (Probe* j : later) EXPECT_EQ(j->updates, 2) << j->label;
  Step();
  for (Probe* j : later) EXPECT_EQ(j->updates, 3) << j->label;
  EXPECT_TRUE(Errors().empty());
}

// A component off the pass is skipped until it is put back; put back, it is
// updated after the others (the end of the pass), once a frame, and being
// off the pass outlasts a disable and an enable. LateUpdate is not paused.
TEST_F(UpdateDispatch, APausedComponentSkipsFramesUntilPutBackAndThenJoinsTheEnd) {
  struct Case {
    const char* name;
    // Hooks for the second frame, taken off before the third.
    std::function<void(Probe& a, Probe& b, Probe& c)> second_frame;
    int b_updates_after_three_frames;
    Events third_frame_order;
  };
  const std::vector<Case> cases = {
      {"paused by itself in its turn",
       [](Probe&, Probe& b, Probe&) { b.on_update = [&b] { b.SetUpdatesPaused(true); }; },
       2,
       {"A.Update", "C.Update"}},
      {"paused by another before its turn",
       [](Probe& a, Probe& b, Probe&) { a.on_update = [&b] { b.SetUpdatesPaused(true); }; },
       1,
       {"A.Update", "C.Update"}},
      {"paused and put back by another before its turn",
       [](Probe& a, Probe& b, Probe&) {
         a.on_update = [&b] {
           b.SetUpdatesPaused(true);
           b.SetUpdatesPaused(false);
         };
       },
       3,
       {"A.Update", "C.Update", "B.Update"}},
      {"paused in its turn and put back by a later one",
       [](Probe&, Probe& b, Probe& c) {
         b.on_update = [&b] { b.SetUpdatesPaused(true); };
         c.on_update = [&b] { b.SetUpdatesPaused(false); };
       },
       3,
       {"A.Update", "C.Update", "B.Update"}},
      {"kept off across a disable and an enable",
       [](Probe& a, Probe& b, Probe&) {
         a.on_update = [&b] {
           b.SetUpdatesPaused(true);
           b.SetEnabled(false);
           b.SetEnabled(true);
         };
       },
       1,
       {"A.Update", "C.Update"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    journal.Clear();
    Probe& a = ProbeOn("A");
    Probe& b = ProbeOn("B");
    Probe& c = ProbeOn("C");
    Step();
    test.second_frame(a, b, c);
    Step();
    for (Probe* p : {&a, &b, &c}) p->on_update = nullptr;
    journal.Clear();
    Step();
    EXPECT_EQ(b.updates, test.b_updates_after_three_frames);
    EXPECT_EQ(journal.Only("Update"), test.third_frame_order);
    EXPECT_EQ(journal.Only("LateUpdate").size(), 3u);
    for (Probe* p : {&a, &b, &c}) engine.Destroy(p->sceneObject());
    Step();
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UpdateDispatch, AComponentPausedBeforeItStartsStartsAndWaitsOffThePass) {
  Probe& a = ProbeOn("A");
  a.SetUpdatesPaused(true);
  Step(3);
  EXPECT_EQ(journal.Only("Start"), (Events{"A.Start"}));
  EXPECT_EQ(a.updates, 0);
  a.SetUpdatesPaused(false);
  Step();
  EXPECT_EQ(a.updates, 1);
}

}  // namespace
