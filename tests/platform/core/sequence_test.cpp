// Timed sequences: run at once to the first wait, wait in scaled game time,
// end with their owner or when its object becomes inactive.

#include <gtest/gtest.h>

#include <ostream>
#include <memory>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::Sequence;
using platform::Time;

// What a sequence saw, kept outside it so the test can read it.
struct Trace {
  // Entry i of steps and entry i of frames belong to the same Mark call, so the tests can index
  // one by the other.
  std::vector<std::string> steps;
  std::vector<int64_t> frames;  // the frame of each step
  int checks = 0;               // wait-until condition tests
  bool flag = false;
  bool frame_freed = false;     // the coroutine's locals were destroyed
  void Mark(const std::string& step) {
    steps.push_back(step);
    frames.push_back(Time::frameCount());
  }
};

// Sets a flag when the coroutine frame that holds it is destroyed.
struct FreedMarker {
  // The Trace must outlive the coroutine frame, because the destructor writes through this
  // pointer.
  Trace* trace;
  ~FreedMarker() { trace->frame_freed = true; }
};

// The marker is a local, so it goes when the body runs to its end as well as when the sequence is
// dropped during the wait. A set frame_freed proves an early end only while "end" is missing from
// the steps.
Sequence WaitThenMark(Trace* t, float seconds) {
  FreedMarker marker{t};
  t->Mark("begin");
  co_await platform::Wait(seconds);
  t->Mark("end");
}

Sequence TwoWaits(Trace* t) {
  t->Mark("a");
  co_await platform::Wait(1.0f);
  t->Mark("b");
  co_await platform::Wait(1.0f);
  t->Mark("c");
}

Sequence UntilFlag(Trace* t) {
  t->Mark("begin");
  // The condition counts its own calls, so a test can tell how often the engine asked, not just
  // when the wait ended.
  co_await platform::WaitUntil([t] {
    ++t->checks;
    return t->flag;
  });
  t->Mark("end");
}

// The mark comes before the wait, so a count of 3 gives ticks on the starting frame and the two
// after it; a third resume just leaves the loop.
Sequence EveryFrame(Trace* t, int count) {
  for (int i = 0; i < count; ++i) {
    t->Mark("tick");
    co_await platform::NextFrame();
  }
}

class Sequences : public farmtest::EngineFixture {
 protected:
  Journal journal;
  Trace trace;
  Probe& Owner(const std::string& name = "Owner") { return AddProbe(engine.CreateObject(name), journal); }
};

TEST_F(Sequences, StartingRunsTheFirstStepAtOnce) {
  Probe& p = Owner();
  p.StartSequence(TwoWaits(&trace));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"a"}));
}

struct WaitCase {
  const char* what;
  float frame_time;
  float seconds;
  int64_t frames_later;  // the first frame whose game time is at least start + seconds
  friend std::ostream& operator<<(std::ostream& out, const WaitCase& c) { return out << c.what; }
};

class WaitTiming : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

// The two extra steps let a late resume still happen, so it shows up as a wrong frame number and
// not just as a missing step. Starting after three frames makes the difference from start matter,
// not the absolute frame.
TEST_P(WaitTiming, ResumesOnTheFirstFrameAtOrPastTheDueTime) {
  const WaitCase& c = GetParam();
  frame_time = c.frame_time;
  Probe& p = Owner();
  Step(3);
  p.StartSequence(WaitThenMark(&trace, c.seconds));
  const int64_t start = Time::frameCount();
  Step(static_cast<int>(c.frames_later) + 2);
  ASSERT_EQ(trace.steps.size(), 2u) << c.what;
  EXPECT_EQ(trace.frames[1] - start, c.frames_later) << c.what;
}

// The product of 100 and 0.02f is about 1.99999996, so an exact comparison with 2 would resume on
// frame 101. The table asks for 100, and for 3000 in the minute-long row, where the shortfall is
// larger.
INSTANTIATE_TEST_SUITE_P(
    Table, WaitTiming,
    ::testing::Values(WaitCase{"2 s at 50 fps, where 100 x 0.02f falls short of 2", 0.02f, 2.0f, 100},
                      WaitCase{"2 s at 60 fps", 1.0f / 60.0f, 2.0f, 120},
                      WaitCase{"a minute at 50 fps does not slip a frame", 0.02f, 60.0f, 3000},
                      WaitCase{"half a second at 30 fps", 1.0f / 30.0f, 0.5f, 15},
                      WaitCase{"less than a frame waits one frame", 1.0f / 60.0f, 0.01f, 1},
                      WaitCase{"zero still yields to the next frame", 1.0f / 60.0f, 0.0f, 1},
                      WaitCase{"0.25 s at 60 fps rounds up to 15 frames", 1.0f / 60.0f, 0.25f, 15}));

// The first 50 frames use 50 x 0.02 = 1 game second. At half scale a frame is worth 0.01, so the
// second that is left takes 100 frames and the end comes 150 after the start.
TEST_F(Sequences, ChangingTheTimeScaleStretchesWhatIsLeftOfAWait) {
  frame_time = 0.02f;
  Probe& p = Owner();
  Step();
  p.StartSequence(WaitThenMark(&trace, 2.0f));
  const int64_t start = Time::frameCount();
  Step(50);  // one game second at scale 1
  Time::SetTimeScale(0.5f);
  Step(99);
  EXPECT_EQ(trace.steps.size(), 1u) << "one game second left takes 100 frames at half scale";
  Step();
  ASSERT_EQ(trace.steps.size(), 2u);
  EXPECT_EQ(trace.frames[1] - start, 150);
}

// The slow stretch still counts: 1 s before it, 1000 x 0.02 x 0.001 = 0.02 s during it, and 49 x
// 0.02 = 0.98 s after it make the 2 s. That is why 49 frames are enough at the end, not 50.
TEST_F(Sequences, PausedTimeScaleHoldsAWaitAndResumingReleasesIt) {
  frame_time = 0.02f;
  Probe& p = Owner();
  p.StartSequence(WaitThenMark(&trace, 2.0f));
  Step(50);
  Time::SetTimeScale(0.001f);  // the pause panel's scale
  Step(1000);                  // 20 real seconds are 0.02 game seconds
  EXPECT_EQ(trace.steps.size(), 1u);
  Time::SetTimeScale(1.0f);
  Step(49);
  EXPECT_EQ(trace.steps.size(), 2u);
}

// One test inside StartSequence and five in the frames make 6. The frame after the flag is set
// makes the seventh, and a finished sequence asks no more.
TEST_F(Sequences, WaitUntilTestsAtOnceThenOnceAFrame) {
  Probe& p = Owner();
  p.StartSequence(UntilFlag(&trace));
  EXPECT_EQ(trace.checks, 1);
  Step(5);
  EXPECT_EQ(trace.checks, 6);
  trace.flag = true;
  Step();
  EXPECT_EQ(trace.checks, 7);
  EXPECT_EQ(trace.steps.back(), "end");
  Step(3);
  EXPECT_EQ(trace.checks, 7);
}

// A condition that already holds does not suspend the coroutine, so both marks are made inside
// StartSequence without a Step.
TEST_F(Sequences, WaitUntilOnAConditionThatHoldsDoesNotWait) {
  trace.flag = true;
  Owner().StartSequence(UntilFlag(&trace));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(Sequences, NextFrameResumesOnceAFrame) {
  Probe& p = Owner();
  p.StartSequence(EveryFrame(&trace, 3));
  Step(5);
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{0, 1, 2}));
}

// A wait of zero is due at once, so just the rule of at least one frame keeps "end" out of the
// frame whose Update started the sequence. The marks fall on frames 1 and 2.
TEST_F(Sequences, SequenceStartedInUpdateDoesNotTakeASecondStepThatFrame) {
  Probe& p = Owner();
  p.on_update = [&] {
    if (p.updates == 1) p.StartSequence(WaitThenMark(&trace, 0.0f));
  };
  Step();
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin"}));
  Step();
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2}));
}

// ---- ending ---------------------------------------------------------------

TEST_F(Sequences, DeactivatingTheOwnersObjectEndsItForGood) {
  Probe& p = Owner();
  p.StartSequence(WaitThenMark(&trace, 0.5f));
  // The wait must still be running after these frames, since a sequence that had finished would
  // have set frame_freed by itself.
  Step(5);
  p.sceneObject().SetActive(false);
  EXPECT_TRUE(trace.frame_freed) << "its locals are destroyed at once";
  p.sceneObject().SetActive(true);
  StepSeconds(2.0);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"begin"}));
}

// No frame runs between the two SetActive calls. A check of the active state at the next frame
// would find the child active again and miss that it had been off.
TEST_F(Sequences, DeactivatingAnAncestorEndsIt) {
  platform::SceneObject& parent = engine.CreateObject("Parent");
  Probe& p = AddProbe(engine.CreateChild(parent, "Child"), journal);
  p.StartSequence(WaitThenMark(&trace, 0.5f));
  parent.SetActive(false);
  parent.SetActive(true);
  StepSeconds(1.0);
  EXPECT_EQ(trace.steps.size(), 1u);
}

TEST_F(Sequences, DisablingTheComponentAloneDoesNotEndIt) {
  Probe& p = Owner();
  p.StartSequence(WaitThenMark(&trace, 0.5f));
  p.SetEnabled(false);
  StepSeconds(1.0);
  EXPECT_EQ(trace.steps.size(), 2u);
}

// The start gives one tick, two frames give two more, and the frame in which the object is
// destroyed gives the fourth. The count of 100 keeps the loop from running out by itself.
TEST_F(Sequences, DestroyingTheOwnerEndsItAtTheEndOfTheFrame) {
  Probe& p = Owner();
  p.StartSequence(EveryFrame(&trace, 100));
  Step(2);
  engine.Destroy(p.sceneObject());
  Step();  // the frame runs on, the sequence with it, and the object goes at its end
  EXPECT_EQ(trace.steps.size(), 4u);
  Step(5);
  EXPECT_EQ(trace.steps.size(), 4u);
}

Sequence DestroySelfThenWait(Trace* t, platform::SceneObject* self) {
  FreedMarker marker{t};
  t->Mark("destroying");
  // Destroying is put off to the end of the frame, so the coroutine goes on to its wait. It must
  // not use self after that wait.
  platform::Destroy(*self);
  co_await platform::Wait(0.1f);
  t->Mark("after");
}

TEST_F(Sequences, SequenceThatDestroysItsOwnObjectNeverResumes) {
  Probe& p = Owner();
  p.StartSequence(DestroySelfThenWait(&trace, &p.sceneObject()));
  // The object goes at the end of this frame, and p with it, so the checks below read just the
  // trace.
  Step();
  EXPECT_TRUE(trace.frame_freed);
  Step(20);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"destroying"}));
}

// Deactivation comes from inside the running coroutine, whose frame cannot be destroyed under its
// own feet; the end has to wait until it suspends.
Sequence DeactivateSelfMidStep(Trace* t, platform::SceneObject* self) {
  t->Mark("before");
  self->SetActive(false);
  t->Mark("rest of the step");  // runs: the sequence ends at its next wait
  co_await platform::NextFrame();
  t->Mark("never");
}

TEST_F(Sequences, DeactivatingItsOwnObjectEndsItAtItsNextWait) {
  Probe& p = Owner();
  p.StartSequence(DeactivateSelfMidStep(&trace, &p.sceneObject()));
  // Turning the object on again before the next frame must not save a sequence that was marked to
  // end.
  p.sceneObject().SetActive(true);
  Step(3);
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"before", "rest of the step"}));
}

// The inner sequence runs to its first wait within the outer one's step, then control returns
// here. Its owner is other, so its life hangs on that object and not on the caller.
Sequence StartsAnother(Trace* t, Probe* other, Trace* inner) {
  t->Mark("outer begin");
  other->StartSequence(TwoWaits(inner));
  t->Mark("outer after start");
  co_await platform::Wait(0.5f);
  t->Mark("outer end");
}

// The inner sequence needs two waits of 1 s, and 0.6 + 2.0 s covers them. It has therefore
// finished before its Trace, a local of this test, goes away.
TEST_F(Sequences, SequenceStartedFromASequenceRunsOnItsOwn) {
  Trace inner;
  Probe& a = Owner("A");
  Probe& b = Owner("B");
  a.StartSequence(StartsAnother(&trace, &b, &inner));
  EXPECT_EQ(inner.steps, (std::vector<std::string>{"a"})) << "the inner one ran to its first wait at once";
  EXPECT_EQ(trace.steps.back(), "outer after start");
  StepSeconds(0.6);
  EXPECT_EQ(trace.steps.back(), "outer end");
  a.sceneObject().SetActive(false);
  StepSeconds(2.0);
  EXPECT_EQ(inner.steps, (std::vector<std::string>{"a", "b", "c"})) << "ending the outer one leaves the inner";
}

TEST_F(Sequences, SequenceOnAnInactiveObjectIsNotStarted) {
  Probe& p = Owner("Asleep");
  p.sceneObject().SetActive(false);
  // Calling the coroutine function only builds the sequence; the empty trace shows that its body
  // does not run until StartSequence accepts it.
  p.StartSequence(WaitThenMark(&trace, 0.1f));
  EXPECT_TRUE(trace.steps.empty());
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("\"Asleep\""), std::string::npos);
}

TEST_F(Sequences, StopAllSequencesEndsEveryOneOfTheComponent) {
  Trace other;
  Probe& p = Owner();
  p.StartSequence(WaitThenMark(&trace, 0.5f));
  p.StartSequence(WaitThenMark(&other, 0.5f));
  p.StopAllSequences();
  StepSeconds(1.0);
  EXPECT_EQ(trace.steps.size(), 1u);
  EXPECT_EQ(other.steps.size(), 1u);
}

TEST_F(Sequences, ManySequencesOfOneOwnerRunSideBySide) {
  Probe& p = Owner();
  // The vector gets its full size first, because the sequences hold pointers to its elements and
  // growth would move them.
  std::vector<Trace> traces(5);
  for (int i = 0; i < 5; ++i) p.StartSequence(WaitThenMark(&traces[i], 0.1f * static_cast<float>(i + 1)));
  StepSeconds(0.35);
  int ended = 0;
  for (const Trace& t : traces) ended += t.steps.size() == 2 ? 1 : 0;
  EXPECT_EQ(ended, 3);
  // The waits of 0.1, 0.2 and 0.3 s are over by 0.35 s, while those of 0.4 and 0.5 s still hold
  // frames whose markers write to a trace when destroyed.
  p.StopAllSequences();  // the traces live on this stack
}

}  // namespace
