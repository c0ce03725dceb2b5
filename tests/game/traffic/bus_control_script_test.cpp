// The bus: from its stop along its path to the last point, and the level
// completion 3 seconds after each stop contact.

#include <gtest/gtest.h>

#include <algorithm>

#include "game/level/game_manager.h"
#include "game/traffic/bus_control_script.h"
#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "support/engine_fixture.h"

namespace {

using glm::vec3;
using platform::Ref;
using platform::SceneObject;

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Tests drive the bus through a fixed cycle: Path lays out its points, Contact calls its trigger
// handler, and Step or StepSeconds runs frames. The bus is built by member initializers, so it
// exists before SetUp creates the director.
class BusTest : public farmtest::EngineFixture {
 protected:
  game::GameManager* director = nullptr;
  platform::AudioSource* music = nullptr;
  SceneObject& bus_object = engine.CreateObject("Bus");
  game::BusControlScript& bus = bus_object.AddComponent<game::BusControlScript>();

  void SetUp() override {
    // The director stays inactive: its own level setup is not under test here.
    SceneObject& holder = engine.CreateObject("GameManager");
    holder.SetActive(false);
    director = &holder.AddComponent<game::GameManager>();
    // Set by hand to this test's director. The pointer is static, so each SetUp replaces the one
    // left by the test before.
    game::GameManager::instance = director;
    music = &Spawn<platform::AudioSource>("BgSound");
    director->BgSound = music;
    director->TS = &engine.CreateObject("All Audio Sources");
    director->LevelCompPanal = &engine.CreateObject("LevelCompPanal");
    director->LevelCompPanal->SetActive(false);
    // At 60 frames a second this is about 0.083 units a frame, less than the 0.1 reach set below,
    // so a point cannot be jumped over between two frames.
    bus.Speed = 5;
    bus.Distence = 0.1f;
  }

  // Appends to the bus's list, so a second call would lengthen the path. A test that never calls
  // it leaves the path empty.
  void Path(std::initializer_list<vec3> points) {
    SceneObject& root = engine.CreateObject("BusPath");
    for (const vec3& p : points) {
      SceneObject& point = engine.CreateChild(root, "Point");
      point.transform().SetPosition(p);
      bus.MovToW.emplace_back(&point.transform());
    }
  }

  // Calls the handler directly instead of moving colliders into each other, so the bus's position
  // plays no part in the contact.
  void Contact(const std::string& tag) {
    SceneObject& other = engine.CreateObject("Trigger " + tag);
    other.SetTag(tag);
    auto& collider = other.AddComponent<platform::BoxCollider>();
    collider.SetTrigger(true);
    engine.Guard(bus, "OnTriggerEnter", [&] { bus.OnTriggerEnter(collider); });
  }

  // Each completion stops the music once.
  int CompletionCalls() {
    // Counts from the start of the test, so a second completion gives 2, not 1.
    int stops = 0;
    for (const auto& event : engine.Service<platform::AudioBackend>().events()) {
      if (event.kind == platform::AudioEvent::Kind::Stop && event.source == music->sceneObject().Path()) ++stops;
    }
    return stops;
  }

  vec3 BusAt() const { return bus_object.transform().position(); }
};

TEST_F(BusTest, DrivesFromItsStopToTheLastPointAndParks) {
  Path({{0, 0, 10}, {10, 0, 10}, {10, 0, 20}});
  Step(30);
  ExpectNear(BusAt(), vec3(0));  // waiting at the start

  Contact("BusStop");
  EXPECT_TRUE(bus.MoveToward);
  Step();
  ExpectNear(BusAt(), vec3(0, 0, 5.0f / 60.0f));
  ExpectNear(bus_object.transform().forward(), vec3(0, 0, 1));

  int previous = bus.Count;
  // The path is 30 units, about 6 seconds at speed 5. The limit of 480 frames ends the loop if the
  // bus never parks.
  for (int frame = 0; frame < 60 * 8 && bus.MoveToward; ++frame) {
    Step();
    EXPECT_LE(bus.Count - previous, 1) << "at most one point a frame";
    previous = bus.Count;
  }
  EXPECT_FALSE(bus.MoveToward);
  EXPECT_EQ(bus.Count, 2);
  // The bus parks once within Distence of the point, so the tolerance equals that reach.
  ExpectNear(BusAt(), vec3(10, 0, 20), 0.1f);
  // It turned for the last point from just short of the one before.
  ExpectNear(bus_object.transform().forward(), vec3(0, 0, 1), 0.02f);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(BusTest, LevelCompletesThreeSecondsAfterTheStopWhetherOrNotTheBusHasParked) {
  // 100 units take 20 seconds at speed 5, so the bus is still driving when the 3 seconds are up.
  Path({{0, 0, 100}});
  Contact("BusStop");
  StepSeconds(2.95);
  EXPECT_EQ(CompletionCalls(), 0);
  StepSeconds(0.1);
  EXPECT_EQ(CompletionCalls(), 1);
  EXPECT_TRUE(director->IsComp);
  EXPECT_TRUE(bus.MoveToward) << "still on its way";
}

TEST_F(BusTest, OtherTagsChangeNothing) {
  Path({{0, 0, 10}});
  // Differs from the real tag only in case, so the match must be case-sensitive.
  Contact("busstop");
  Contact("Player");
  StepSeconds(4.0);
  EXPECT_FALSE(bus.MoveToward);
  ExpectNear(BusAt(), vec3(0));
  EXPECT_EQ(CompletionCalls(), 0);
}

TEST_F(BusTest, SecondStopContactAfterParkingStepsOnceMoreAndCompletesAgain) {
  Path({{0, 0, 1}, {0, 0, 2}});
  Contact("BusStop");
  // Long enough for both the 2-unit drive and the first completion, so the second contact starts
  // with nothing pending.
  StepSeconds(3.5);
  ASSERT_FALSE(bus.MoveToward);
  const vec3 parked = BusAt();

  Contact("BusStop");
  EXPECT_TRUE(bus.MoveToward);
  Step();
  EXPECT_FALSE(bus.MoveToward) << "already within reach of the last point";
  EXPECT_EQ(bus.Count, 1);
  // The bus parked up to 0.1 short, which can be more or less than one 0.083 step; the minimum
  // covers the case where the step ends at the point.
  EXPECT_NEAR(BusAt().z, std::min(parked.z + 5.0f / 60.0f, 2.0f), 1e-4f) << "one more step towards the last point";

  StepSeconds(3.1);
  EXPECT_EQ(CompletionCalls(), 2) << "one per stop contact";
}

TEST_F(BusTest, SinglePathPointIsDrivenToWithoutAdvancing) {
  // 5 units from the origin (3-4-5 triangle), so about one second of driving.
  Path({{3, 0, 4}});
  Contact("BusStop");
  StepSeconds(2.0);
  EXPECT_FALSE(bus.MoveToward);
  EXPECT_EQ(bus.Count, 0);
  ExpectNear(BusAt(), vec3(3, 0, 4), 0.1f);
}

TEST_F(BusTest, PointsWithinReachAdvanceOneAFrame) {
  // Puts all three points within reach of the origin, so only the one-point-a-frame rule holds
  // Count back.
  bus.Distence = 1.0f;
  Path({{0, 0, 0.1f}, {0, 0, 0.2f}, {0, 0, 0.3f}});
  Contact("BusStop");
  Step();
  EXPECT_EQ(bus.Count, 1);
  EXPECT_TRUE(bus.MoveToward);
  Step();
  EXPECT_EQ(bus.Count, 2);
  EXPECT_FALSE(bus.MoveToward) << "the last point is within reach once it is current";
}

TEST_F(BusTest, EmptyPathIsOneFaultAndTheLevelStillCompletes) {
  Contact("BusStop");
  StepSeconds(3.1);
  // About 186 frames run, yet one error is logged: the fault also ends the movement, so it does
  // not repeat every frame.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_FALSE(bus.MoveToward);
  ExpectNear(BusAt(), vec3(0));
  EXPECT_EQ(CompletionCalls(), 1);
}

TEST_F(BusTest, FirstStartedBusIsRegisteredUntilItIsGone) {
  Step();
  EXPECT_EQ(game::BusControlScript::inst, &bus);
  auto& second = Spawn<game::BusControlScript>("Second bus");
  Step();
  EXPECT_EQ(game::BusControlScript::inst, &bus);

  // The fixture's bus reference is dangling once the object is gone, so nothing below may use it.
  engine.Destroy(bus_object);
  Step();
  EXPECT_FALSE(game::BusControlScript::inst);
  auto& third = Spawn<game::BusControlScript>("Third bus");
  Step();
  EXPECT_EQ(game::BusControlScript::inst, &third) << "a bus that started earlier does not register again";
  (void)second;
}

}  // namespace
