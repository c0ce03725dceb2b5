// The callback boundary: a fault in scene data inside a callback is logged as
// one error line naming the component, its object and the fault, and the
// frame goes on with the next callback.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::Ref;
using platform::SceneObject;
using Events = std::vector<std::string>;

class FaultBoundary : public farmtest::EngineFixture {
 protected:
  Journal journal;
  Ref<SceneObject> missing;  // a scene field nobody filled in
  std::vector<int> three{1, 2, 3};
};

TEST_F(FaultBoundary, ThrowingUpdateLogsOneLineAndTheFrameGoesOn) {
  SceneObject& parent = engine.CreateObject("Levels");
  Probe& broken = AddProbe(engine.CreateChild(parent, "L3"), journal);
  Probe& next = AddProbe(engine.CreateObject("Next"), journal);
  // Using the empty reference throws inside Update; the rest of that hook is lost, but not the
  // component's LateUpdate in the same frame.
  broken.on_update = [&] { missing->SetActive(true); };
  Step();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0],
            "SceneDataError in Probe.Update on \"Levels/L3\": missing reference to platform::SceneObject");
  EXPECT_EQ(next.updates, 1);
  EXPECT_EQ(journal.Only("LateUpdate"), (Events{"L3.LateUpdate", "Next.LateUpdate"}));
  Step(2);
  // One error from the first step and two from these: a repeated fault is neither muted nor a
  // reason to switch the component off.
  EXPECT_EQ(Errors().size(), 3u) << "one line a frame, and the component is still updated";
  EXPECT_EQ(broken.updates, 3);
}

TEST_F(FaultBoundary, IndexPastTheEndOfASceneArrayIsTreatedAlike) {
  Probe& p = AddProbe(engine.CreateObject("GameManager"), journal);
  // Both hooks fault within the single step below, so a failed Start does not keep Update from
  // running in the same frame.
  p.on_start = [&] { three.at(5); };
  p.on_update = [&] { platform::At(three, 3, "Levels"); };
  Step();
  ASSERT_EQ(Errors().size(), 2u);
  // Only the start of this line is compared, because the rest is the standard library's own
  // wording for at(). The text from platform::At is fixed, so the next check compares all of it.
  // Index 3 is the first one past the end of three elements.
  EXPECT_EQ(Errors()[0].rfind("SceneDataError in Probe.Start on \"GameManager\": ", 0), 0u) << Errors()[0];
  EXPECT_EQ(Errors()[1], "SceneDataError in Probe.Update on \"GameManager\": Levels[3] is past the end (size 3)");
}

struct CallbackCase {
  const char* callback;
  // A plain function pointer, so the lambdas in the table cannot capture; the fault to plant is
  // passed in as the second argument.
  void (*arm)(Probe&, const std::function<void()>&);
  friend std::ostream& operator<<(std::ostream& out, const CallbackCase& c) { return out << c.callback; }
};

class EveryCallback : public FaultBoundary, public ::testing::WithParamInterface<CallbackCase> {};

// Takes one object through its whole life so that whichever hook is armed gets its turn.
// Activation raises Awake and OnEnable, the two frames raise Start and LateUpdate, deactivation
// raises OnDisable, and the last frame carries out the destruction with OnDestroy.
TEST_P(EveryCallback, IsGuarded) {
  const CallbackCase& c = GetParam();
  SceneObject& o = engine.CreateObject("O");
  // Inactive before the probe is added, since on an active object Awake and OnEnable would have
  // run before the hook could be armed.
  o.SetActive(false);
  Probe& p = AddProbe(o, journal);
  c.arm(p, [this] { missing->name(); });
  Probe& bystander = AddProbe(engine.CreateObject("Bystander"), journal);
  o.SetActive(true);
  Step(2);
  // This raises OnDisable straight from the test body, outside a frame, so the guard has to cover
  // direct calls as well as the frame's own phases.
  o.SetActive(false);
  engine.Destroy(o);
  Step();
  // At least one, not exactly one: an armed LateUpdate faults in both of the frames the object is
  // active for.
  ASSERT_GE(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(std::string("Probe.") + c.callback + " on \"O\""), std::string::npos) << Errors()[0];
  // Two frames before the destruction and one after it; the bystander missed none.
  EXPECT_EQ(bystander.updates, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryCallback,
    ::testing::Values(CallbackCase{"Awake", [](Probe& p, const std::function<void()>& f) { p.on_awake = f; }},
                      CallbackCase{"OnEnable", [](Probe& p, const std::function<void()>& f) { p.on_enable = f; }},
                      CallbackCase{"Start", [](Probe& p, const std::function<void()>& f) { p.on_start = f; }},
                      CallbackCase{"LateUpdate",
                                   [](Probe& p, const std::function<void()>& f) { p.on_late_update = f; }},
                      CallbackCase{"OnDisable", [](Probe& p, const std::function<void()>& f) { p.on_disable = f; }},
                      CallbackCase{"OnDestroy",
                                   [](Probe& p, const std::function<void()>& f) { p.on_destroy = f; }}));

TEST_F(FaultBoundary, AFaultInAwakeStillEnablesTheComponent) {
  SceneObject& o = engine.CreateObject("O");
  o.SetActive(false);
  Probe& p = AddProbe(o, journal);
  p.on_awake = [this] { missing->name(); };
  o.SetActive(true);
  Step();
  EXPECT_EQ(journal.events.front(), "O.Awake");
  // An update needs the component enabled and started, so one update shows that the fault cost
  // only the rest of Awake.
  EXPECT_EQ(p.updates, 1);
}

// The reference is taken by value and so lives in the coroutine across the wait. The caller's int
// is only pointed to and must outlive the sequence.
platform::Sequence FaultySequence(Ref<SceneObject> panel, int* reached) {
  *reached = 1;
  co_await platform::Wait(0.1f);
  panel->SetActive(true);
  *reached = 2;
}

// Never finishes by itself; it runs until its owner stops it or goes away, and count must stay
// valid until then.
platform::Sequence Counter(int* count) {
  for (;;) {
    ++*count;
    co_await platform::NextFrame();
  }
}

TEST_F(FaultBoundary, AFaultInASequenceEndsThatSequenceOnly) {
  int reached = 0;
  int ticks = 0;
  Probe& p = AddProbe(engine.CreateObject("CheckPoint"), journal);
  SceneObject& panel = engine.CreateObject("Panel");
  p.StartSequence(FaultySequence(Ref<SceneObject>(panel), &reached));
  p.StartSequence(Counter(&ticks));
  // The panel goes at the end of the first frame, while FaultySequence is still in its 0.1 s wait,
  // so the reference is already empty when the sequence resumes.
  engine.Destroy(panel);
  StepSeconds(0.5);
  EXPECT_EQ(reached, 1);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0],
            "SceneDataError in Probe.sequence on \"CheckPoint\": missing reference to platform::SceneObject");
  EXPECT_GT(ticks, 20) << "the other sequence of the same owner runs on";
  // Counter writes to a local of this test, and the engine belongs to the fixture, which outlives
  // the test body.
  p.StopAllSequences();
}

platform::Sequence FaultyCondition(Ref<SceneObject> panel, int* reached) {
  // Capturing by reference holds here because panel is the coroutine's own parameter and lives as
  // long as the suspended sequence.
  co_await platform::WaitUntil([&panel] { return panel->activeSelf(); });
  *reached = 1;
}

TEST_F(FaultBoundary, AFaultInAWaitUntilConditionEndsTheSequence) {
  int reached = 0;
  Probe& p = AddProbe(engine.CreateObject("O"), journal);
  SceneObject& panel = engine.CreateObject("Panel");
  // Inactive, so the condition is false and the sequence keeps waiting for as long as the panel
  // exists.
  panel.SetActive(false);
  p.StartSequence(FaultyCondition(Ref<SceneObject>(panel), &reached));
  engine.Destroy(panel);
  Step(5);
  EXPECT_EQ(reached, 0);
  // One error over five frames: the condition is not polled again after it has thrown.
  EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(FaultBoundary, AFaultInAScheduledCallIsLogged) {
  struct Loader : platform::Component {
    Ref<SceneObject> screen;
    void LateInvoke() { screen->SetActive(false); }
    // Registers the method under the name that Invoke looks it up by.
    static void Describe(platform::Fields<Loader>& f) { f.call("LateInvoke", &Loader::LateInvoke); }
  };
  auto& l = engine.CreateObject("Loading").AddComponent<Loader>();
  l.Invoke("LateInvoke", 0.1f);
  StepSeconds(0.2);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find(".Invoke on \"Loading\""), std::string::npos) << Errors()[0];
}

}  // namespace
