// Scheduled calls of a component's own named operations.

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/probe.h"
#include "support/engine_fixture.h"

namespace {

using coretest::AddProbe;
using coretest::Journal;
using coretest::Probe;
using Events = std::vector<std::string>;

class Invokes : public farmtest::EngineFixture {
 protected:
  Journal journal;
  // Built from journal in a member initializer, so journal has to be declared before it. Adding
  // the probe already raises Awake and OnEnable, which SetUp then clears.
  Probe& probe = AddProbe(engine.CreateObject("P"), journal);
  void SetUp() override {
    frame_time = 0.02f;
    journal.Clear();
  }
  // Leaves out the life cycle entries that every step adds, so the tests compare scheduled calls
  // alone.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& e : journal.events) {
      if (e.ends_with(".Ping") || e.ends_with(".Pong")) out.push_back(e);
    }
    return out;
  }
};

TEST_F(Invokes, RunsOnceAfterItsDelayInScaledGameTime) {
  probe.Invoke("Ping", 6.0f);
  EXPECT_TRUE(probe.IsInvoking("Ping"));
  // 299 frames of 0.02 s; the next step reaches 6.00 s and makes the call due.
  StepSeconds(5.98);
  EXPECT_TRUE(Calls().empty());
  Step();
  EXPECT_EQ(Calls(), (Events{"P.Ping"}));
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  StepSeconds(10.0);
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(Invokes, TimeScaleStretchesTheDelay) {
  engine.SetTimeScale(0.5f);
  probe.Invoke("Ping", 1.0f);
  // Each frame brings 0.01 s at half scale, so 99 frames reach 0.99 s and the hundredth reaches
  // the delay.
  Step(99);
  EXPECT_TRUE(Calls().empty());
  Step();
  EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(Invokes, CancelInvokeByNameLeavesTheOthers) {
  probe.Invoke("Ping", 1.0f);
  probe.Invoke("Ping", 2.0f);
  probe.Invoke("Pong", 1.0f);
  // Takes out both pending Pings, not just the next one due.
  probe.CancelInvoke("Ping");
  EXPECT_FALSE(probe.IsInvoking("Ping"));
  StepSeconds(3.0);
  EXPECT_EQ(Calls(), (Events{"P.Pong"}));
}

TEST_F(Invokes, CancelInvokeWithoutANameCancelsEveryOne) {
  probe.Invoke("Ping", 1.0f);
  probe.Invoke("Pong", 1.0f);
  probe.CancelInvoke();
  StepSeconds(2.0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, CallsDueInOneFrameRunInDueOrderThenInTheOrderMade) {
  // All three fall due within one 0.02 s frame. This call was made first but is due last, so it
  // gives the final Pong; the two due at 0.01 s keep the order they were made in.
  probe.Invoke("Pong", 0.015f);
  probe.Invoke("Ping", 0.01f);
  probe.Invoke("Pong", 0.01f);
  Step();
  EXPECT_EQ(Calls(), (Events{"P.Ping", "P.Pong", "P.Pong"}));
}

TEST_F(Invokes, ACallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
  struct Canceller : platform::Component {
    Probe* other = nullptr;
    void Cancel() { other->CancelInvoke("Ping"); }
    static void Describe(platform::Fields<Canceller>& f) { f.call("Cancel", &Canceller::Cancel); }
  };
  auto& canceller = probe.sceneObject().AddComponent<Canceller>();
  canceller.other = &probe;
  // Both calls are due at the same time, so making this one first is what makes it run first. Ping
  // is then already due, and must still be dropped when its turn comes.
  canceller.Invoke("Cancel", 0.01f);
  probe.Invoke("Ping", 0.01f);
  Step();
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, ACallDueLaterInTheSameFrameIsStillPending) {
  struct Asker : platform::Component {
    Probe* other = nullptr;
    bool pending = false;
    void Ask() { pending = other->IsInvoking("Ping"); }
    static void Describe(platform::Fields<Asker>& f) { f.call("Ask", &Asker::Ask); }
  };
  auto& asker = probe.sceneObject().AddComponent<Asker>();
  asker.other = &probe;
  // Made before Ping with the same due time, so Ask runs while Ping is due but has not had its
  // turn.
  asker.Invoke("Ask", 0.01f);
  probe.Invoke("Ping", 0.01f);
  Step();
  EXPECT_TRUE(asker.pending);
  EXPECT_FALSE(probe.IsInvoking("Ping"));
}

TEST_F(Invokes, UnknownOperationWarnsAndSchedulesNothing) {
  probe.Invoke("NoSuchThing", 0.1f);
  EXPECT_FALSE(probe.IsInvoking("NoSuchThing"));
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("NoSuchThing"), std::string::npos);
}

TEST_F(Invokes, DestroyedComponentsCallsNeverRun) {
  probe.Invoke("Ping", 0.5f);
  // Takes effect at the end of the first frame, well before the call is due. The probe is gone
  // after the steps, so only the journal is read.
  engine.Destroy(probe.sceneObject());
  StepSeconds(1.0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(Invokes, CallsStillRunWhileTheObjectIsInactive) {
  probe.Invoke("Ping", 0.5f);
  probe.sceneObject().SetActive(false);
  StepSeconds(1.0);
  EXPECT_EQ(Calls(), (Events{"P.Ping"}));
}

TEST_F(Invokes, ACallThatSchedulesItselfAgainRepeats) {
  struct Repeater : platform::Component {
    int runs = 0;
    void Again() {
      ++runs;
      // Schedules from inside the running call, so the engine's list of calls can grow while it is
      // being worked through.
      Invoke("Again", 1.0f);
    }
    static void Describe(platform::Fields<Repeater>& f) { f.call("Again", &Repeater::Again); }
  };
  auto& r = engine.CreateObject("R").AddComponent<Repeater>();
  r.Invoke("Again", 1.0f);
  // Runs fall at about 1, 2 and 3 s. Stopping at 3.5 s lies midway to the fourth, so a slip of a
  // frame or so does not change the count.
  StepSeconds(3.5);
  EXPECT_EQ(r.runs, 3);
}

TEST_F(Invokes, InvokeFromAnotherThreadIsScheduledOnTheEnginesThread) {
  std::thread network([&] { probe.Invoke("Ping", 0.1f); });
  // Joined before the journal is read, so the request has been made by then; the empty list shows
  // that it did not run on the calling thread.
  network.join();
  EXPECT_TRUE(Calls().empty());
  StepSeconds(0.2);
  EXPECT_EQ(Calls(), (Events{"P.Ping"}));
}

TEST_F(Invokes, PostedWorkRunsAtTheStartOfTheNextFrame) {
  int64_t ran_in = -1;
  std::thread worker([&] { engine.Post([&] { ran_in = platform::Time::frameCount(); }); });
  worker.join();
  Step(2);
  // The frame counter has already moved to 1 when posted work runs. A 2 would mean that it ran a
  // frame late or was run again.
  EXPECT_EQ(ran_in, 1);
}

}  // namespace
