// The frame loop: the order of its phases, fixed steps, and time.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using platform::Sequence;
using Events = std::vector<std::string>;

// Writes to the same journal as the probes, so the engine's phases and the component callbacks
// appear in one sequence whose order can be compared.
class RecordingSystem : public platform::EngineSystem {
 public:
  explicit RecordingSystem(Journal& journal) : journal_(journal) {}
  void BeginFrame() override { journal_.Add("sys", "BeginFrame"); }
  void FixedStep(float dt) override {
    journal_.Add("sys", "FixedStep");
    steps++;
    last_dt = dt;
  }
  void EndFrame() override { journal_.Add("sys", "EndFrame"); }
  void BeforeSceneUnload() override { journal_.Add("sys", "BeforeSceneUnload"); }
  int steps = 0;
  float last_dt = 0.0f;

 private:
  Journal& journal_;
};

// Waits before it notes anything, so starting it leaves no entry. It has no end of its own and
// stops with the component that owns it.
Sequence NoteEachFrame(Journal* journal) {
  for (;;) {
    co_await platform::NextFrame();
    journal->Add("seq", "Resume");
  }
}

class FrameLoop : public farmtest::EngineFixture {
 protected:
  Journal journal;
  RecordingSystem system{journal};
  void SetUp() override { engine.AddSystem(&system); }
  // The engine holds a pointer to a member of this fixture, so the system is taken out before the
  // base class tears down and the member is destroyed.
  void TearDown() override {
    engine.RemoveSystem(&system);
    EngineFixture::TearDown();
  }
};

TEST_F(FrameLoop, PhasesRunInTheDocumentedOrder) {
  frame_time = 0.02f;  // one fixed step a frame
  Probe& a = AddProbe(engine.CreateObject("A"), journal);
  Probe& b = AddProbe(engine.CreateObject("B"), journal);
  engine.SetBuildList({"First", "Next"});
  engine.SetSceneBuilder([this](platform::Engine& e, const std::string& name) {
    if (name == "Next") AddProbe(e.CreateObject("C"), journal);
  });
  // Prepared in a first frame that is not recorded. Ping is scheduled at 0.02 s and due at 0.03 s,
  // so it falls in the second frame, which ends at 0.04 s.
  a.on_start = [&] {
    a.StartSequence(NoteEachFrame(&journal));
    a.Invoke("Ping", 0.01f);
  };
  Step();
  // Set only after the first step, so that the destroy and the scene load are both asked for in
  // the recorded frame. Neither takes effect at once: B still gets its LateUpdate.
  a.on_update = [&] {
    engine.Destroy(b.sceneObject());
    engine.LoadScene("Next");
  };
  journal.Clear();

  Step();

  EXPECT_EQ(journal.events,
            (Events{"sys.BeginFrame", "sys.FixedStep", "A.Update", "B.Update", "seq.Resume", "A.Ping",
                    "A.LateUpdate", "B.LateUpdate", "sys.EndFrame",
                    // end of frame: delayed destroys first, then the scene load
                    "B.OnDisable", "B.OnDestroy", "sys.BeforeSceneUnload", "A.OnDisable", "A.OnDestroy",
                    "C.Awake", "C.OnEnable"}));
  journal.Clear();
  Step();
  // C woke at the end of the frame before but starts only here, ahead of the fixed step. No
  // seq.Resume appears, because the sequence went with A.
  EXPECT_EQ(journal.events,
            (Events{"sys.BeginFrame", "C.Start", "sys.FixedStep", "C.Update", "C.LateUpdate", "sys.EndFrame"}));
}

TEST_F(FrameLoop, StartRunsBeforeTheFramesFixedSteps) {
  frame_time = 0.02f;
  AddProbe(engine.CreateObject("A"), journal);
  // Drops the Awake and OnEnable that adding the probe raised.
  journal.Clear();
  Step();
  EXPECT_EQ(journal.events, (Events{"sys.BeginFrame", "A.Start", "sys.FixedStep", "A.Update", "A.LateUpdate",
                                    "sys.EndFrame"}));
}

// The expected count is the scaled time divided by the 0.02 s step, rounded down: 60 frames of
// 1/60 s make 1 s, which is 50 steps.
struct FixedStepCase {
  const char* what;
  float frame_time;
  float time_scale;
  int frames;
  int expected_steps;
  friend std::ostream& operator<<(std::ostream& out, const FixedStepCase& c) { return out << c.what; }
};

class FixedSteps : public FrameLoop, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedSteps, CountScaledGameTimeInSteps) {
  const FixedStepCase& c = GetParam();
  frame_time = c.frame_time;
  engine.SetTimeScale(c.time_scale);
  Step(c.frames);
  EXPECT_EQ(system.steps, c.expected_steps) << c.what;
  // With no steps run, last_dt still has its initial 0 and says nothing about the step length.
  if (c.expected_steps > 0) {
    EXPECT_FLOAT_EQ(system.last_dt, 0.02f) << "every step is of the fixed length";
  }
}

// At 30 fps, 50 steps over 30 frames means 20 frames with two steps and 10 with one. The paused
// row gathers 100 * 0.02 * 0.001 = 0.002 s, a tenth of a step. The one-second frame would owe 50
// steps but runs 8, which bounds the work a single long frame can cause.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedSteps,
    ::testing::Values(FixedStepCase{"one per frame at 50 fps", 0.02f, 1.0f, 50, 50},
                      FixedStepCase{"60 fps carries the remainder over", 1.0f / 60.0f, 1.0f, 60, 50},
                      FixedStepCase{"30 fps takes some frames two steps", 1.0f / 30.0f, 1.0f, 30, 50},
                      FixedStepCase{"half time scale halves the steps", 0.02f, 0.5f, 100, 50},
                      FixedStepCase{"paused: 0.001 scale barely moves", 0.02f, 0.001f, 100, 0},
                      FixedStepCase{"a one-second frame is capped at 8 steps", 1.0f, 1.0f, 1, 8}));

TEST_F(FrameLoop, DeltaTimeIsTheFrameTimeTimesTheScale) {
  frame_time = 0.02f;
  Step();
  EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.02f);
  platform::Time::SetTimeScale(0.5f);
  EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.02f) << "the running frame keeps its time";
  Step(10);
  EXPECT_FLOAT_EQ(platform::Time::deltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(platform::Time::unscaledDeltaTime(), 0.02f);
  // The first frame ran at full scale and the ten after it at half, giving 0.12 s of game time
  // against 0.22 s unscaled.
  EXPECT_NEAR(platform::Time::time(), 0.02 + 10 * 0.01, 1e-6);
  EXPECT_NEAR(engine.time().unscaledTime, 11 * 0.02, 1e-6);
  EXPECT_EQ(platform::Time::frameCount(), 11);
}

TEST_F(FrameLoop, StepGameSecondsStepsWholeFramesUntilTheTimeHasPassed) {
  frame_time = 0.02f;
  engine.SetTimeScale(0.5f);
  StepSeconds(1.0);
  // The second asked for is game time: at half scale a 0.02 s frame brings 0.01 s, so it takes 100
  // frames.
  EXPECT_EQ(platform::Time::frameCount(), 100);
  EXPECT_NEAR(platform::Time::time(), 1.0, 1e-6);
}

TEST_F(FrameLoop, StepGameSecondsStopsWhenTimeStandsStill) {
  engine.SetTimeScale(0.0f);
  StepSeconds(1.0);
  // At zero scale the target can never be reached. The helper gives up after one frame that
  // brought no time, where a plain loop would hang.
  EXPECT_EQ(platform::Time::frameCount(), 1);
}

}  // namespace
