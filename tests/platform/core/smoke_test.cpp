/*
 * Takes one component through frame updates, a one-second sequence and a delayed call by
 * registered name, in one test whose parts build on the state left by the part before.
 */
#include <gtest/gtest.h>
#include "platform/engine.h"
using namespace platform;
namespace {
struct Counter : Component {
  int updates = 0;
  int value = 0;
  void Update() override { ++updates; }
  Sequence Run() { value = 1; co_await Wait(1.0f); value = 2; }
  void Ping() { value = 99; }
  static void Describe(Fields<Counter>& f) { f.field("value", &Counter::value).call("Ping", &Counter::Ping); }
};
FARM_REGISTER_TYPE(Counter);
}
TEST(Smoke, Basics) {
  Engine e;
  auto& o = e.CreateObject("a");
  auto& c = o.AddComponent<Counter>();
  e.StepFrames(3, 0.1f);
  EXPECT_EQ(c.updates, 3);
  c.StartSequence(c.Run());
  EXPECT_EQ(c.value, 1);
  e.StepFrames(10, 0.1f);
  EXPECT_EQ(c.value, 2);
  // Five frames of 0.1 s reach the delay, and 99 replaces the 2 left by the sequence.
  c.Invoke("Ping", 0.5f);
  e.StepFrames(5, 0.1f);
  EXPECT_EQ(c.value, 99);
}
