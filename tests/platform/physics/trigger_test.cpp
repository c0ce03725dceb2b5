// Trigger enter and leave, step by step: driving through, switching a
// trigger off or on while something is inside, who hears the callbacks, and
// which pairs never touch.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace physicstest {
namespace {

using Lines = std::vector<std::string>;

class Triggers : public PhysicsFixture {
 protected:
  // A trigger at the origin and a floating box coming at it along +x at 5 m/s.
  SceneObject* trigger = nullptr;
  SceneObject* box = nullptr;

  void DriveSetup() {
    trigger = &StaticBox("Trigger", {0, 0, 0}, {1, 1, 1}, true);
    box = &BodyBox("Box", {-3, 0, 0});
    box->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    Listen(*trigger);
    Listen(*box);
  }

  // Steps until the journal has something or the limit passes; the steps taken.
  int StepUntilNews(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Step();
      if (!journal.empty()) return i;
    }
    return -1;
  }
  float BoxX() const { return box->transform().position().x; }
};

TEST_F(Triggers, BoxDrivingThroughRaisesEnterThenExitOnBothObjects) {
  DriveSetup();
  EXPECT_GT(StepUntilNews(100), 0);
  // The faces meet at x = -1. Contacts are found at the start of a step and
  // told after it, so the box has gone on by up to two steps of 0.1 m.
  EXPECT_NEAR(BoxX(), -0.85f, 0.1f);
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box", "Box enter Trigger"}));

  EXPECT_GT(StepUntilNews(100), 0);
  EXPECT_NEAR(BoxX(), 1.15f, 0.1f);
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger exit Box", "Box exit Trigger"}));

  Step(30);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Triggers, StayingInsideRaisesNothingMore) {
  DriveSetup();
  box->transform().SetLocalPosition({0, 0, 0});
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box", "Box enter Trigger"}));
  Step(20);
  EXPECT_TRUE(journal.empty());
}

// Each way of taking one side away while the box is inside raises the leave at
// once, on both objects, and nothing more afterwards.
struct Removal {
  const char* name;
  std::function<void(Triggers&, SceneObject& trigger, SceneObject& box)> act;
  bool at_once;  // false: at the end of the frame (a destroy)
};

class TriggerRemoval : public Triggers, public ::testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemoval, RaisesLeaveWhileInside) {
  DriveSetup();
  box->transform().SetLocalPosition({0, 0, 0});
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Step();
  TakeJournal();
  GetParam().act(*this, *trigger, *box);
  if (!GetParam().at_once) {
    EXPECT_TRUE(journal.empty());
    Step();
  }
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger exit Box", "Box exit Trigger"}));
  Step(5);
  EXPECT_TRUE(journal.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerRemoval,
    ::testing::Values(
        Removal{"TriggerColliderDisabled",
                [](Triggers&, SceneObject& t, SceneObject&) { t.GetComponent<BoxCollider>()->SetEnabled(false); },
                true},
        Removal{"TriggerObjectDeactivated", [](Triggers&, SceneObject& t, SceneObject&) { t.SetActive(false); }, true},
        Removal{"BoxColliderDisabled",
                [](Triggers&, SceneObject&, SceneObject& b) { b.GetComponent<BoxCollider>()->SetEnabled(false); },
                true},
        Removal{"BoxObjectDeactivated", [](Triggers&, SceneObject&, SceneObject& b) { b.SetActive(false); }, true},
        Removal{"BoxDestroyed", [](Triggers&, SceneObject&, SceneObject& b) { platform::Destroy(b); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Triggers, ASceneLoadEndsContactsWithoutExits) {
  // The game's exit handlers would reach into a level that is half torn down.
  engine.SetSceneBuilder([this](platform::Engine&, const std::string& name) {
    if (name == "Field") DriveSetup();
  });
  engine.LoadSceneNow("Field");
  box->transform().SetLocalPosition({0, 0, 0});
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box", "Box enter Trigger"}));
  engine.LoadSceneNow("Empty");
  Step(3);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Triggers, SwitchingOnATriggerAroundABoxRaisesEnterOnTheNextStep) {
  DriveSetup();
  box->transform().SetLocalPosition({0, 0, 0});
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  trigger->SetActive(false);
  Step(3);
  EXPECT_TRUE(journal.empty());
  trigger->SetActive(true);
  EXPECT_TRUE(journal.empty());
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box", "Box enter Trigger"}));
}

TEST_F(Triggers, ExitRaisedFromTheEnterCallbackIsNotFollowedByAStaleEnter) {
  // A field tile switches itself off when the tool touches it.
  DriveSetup();
  trigger->GetComponent<ContactProbe>()->on_enter = [this](Collider&) {
    trigger->GetComponent<BoxCollider>()->SetEnabled(false);
  };
  StepUntilNews(100);
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box", "Trigger exit Box", "Box exit Trigger"}));
  Step(60);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Triggers, KinematicBodyMovedByItsTransformRaisesEnterAndExit) {
  trigger = &StaticBox("Trigger", {0, 0, 0}, {1, 1, 1}, true);
  box = &BodyBox("Walker", {-3, 0, 0});
  box->GetComponent<Rigidbody>()->SetKinematic(true);
  Listen(*trigger);
  for (int i = 0; i < 60 && journal.empty(); ++i) {
    box->transform().Translate({0.1f, 0, 0}, platform::Space::World);
    Step();
  }
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Walker"}));
  for (int i = 0; i < 60 && journal.empty(); ++i) {
    box->transform().Translate({0.1f, 0, 0}, platform::Space::World);
    Step();
  }
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger exit Walker"}));
}

TEST_F(Triggers, ChildColliderOfABodyIsHeardOnTheChildAndOnTheBodyObject) {
  // The vehicle's tool trigger sits on a child; the vehicle hears it too.
  trigger = &StaticBox("Tile", {0, 0, 0}, {1, 1, 1}, true);
  box = &BodyBox("Vehicle", {0, 0, -4});
  SceneObject& tool = engine.CreateChild(*box, "Tool");
  tool.transform().SetLocalPosition({0, 0, 1});
  tool.AddComponent<BoxCollider>().SetTrigger(true);
  Listen(*box);
  Listen(tool);
  box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
  StepUntilNews(100);
  // The tool (a trigger) meets the tile (a trigger) before the body's own box does.
  EXPECT_EQ(TakeJournal(), (Lines{"Tool enter Tile", "Vehicle enter Tile"}));
}

TEST_F(Triggers, TwoStaticCollidersNeverTouch) {
  SceneObject& a = StaticBox("A", {0, 0, 0}, {1, 1, 1}, true);
  SceneObject& b = StaticBox("B", {0.2f, 0, 0}, {1, 1, 1}, false);
  SceneObject& c = StaticBox("C", {0, 0.2f, 0}, {1, 1, 1}, true);
  Listen(a);
  Listen(b);
  Listen(c);
  Step(5);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Triggers, EntersOfOneStepComeInColliderOrder) {
  SceneObject& first = StaticBox("First", {1, 0, 0}, {1, 1, 1}, true);
  SceneObject& second = StaticBox("Second", {-1, 0, 0}, {1, 1, 1}, true);
  box = &BodyBox("Box", {0, 0, 0});
  box->GetComponent<BoxCollider>()->SetSize({2.5f, 1, 1});
  Listen(first);
  Listen(second);
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"First enter Box", "Second enter Box"}));
}

TEST_F(Triggers, ShapeFollowsSizeAndCentreChanges) {
  trigger = &StaticBox("Trigger", {0, 0, 0}, {1, 1, 1}, true);
  box = &BodyBox("Box", {3, 0, 0});
  Listen(*trigger);
  Step(2);
  EXPECT_TRUE(journal.empty());
  trigger->GetComponent<BoxCollider>()->SetCenter({2.5f, 0, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box"}));
  trigger->GetComponent<BoxCollider>()->SetCenter({0, 0, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger exit Box"}));
  trigger->GetComponent<BoxCollider>()->SetSize({7, 1, 1});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box"}));
}

// Static colliders are only looked at again when something above them
// moved; this walks one through each kind of move.
TEST_F(Triggers, AStaticTriggerFollowsTheObjectsAboveIt) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& holder = engine.CreateChild(root, "Holder");
  trigger = &engine.CreateChild(holder, "Trigger");
  auto& shape = trigger->AddComponent<BoxCollider>();
  shape.SetTrigger(true);
  holder.transform().SetLocalPosition({10, 0, 0});
  box = &BodyBox("Box", {0, 0, 0});
  Listen(*trigger);
  Step(2);
  EXPECT_TRUE(journal.empty());

  holder.transform().SetLocalPosition({0, 0, 0});  // its parent brings it round the box
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box"}));

  engine.CreateChild(root, "Newcomer");  // the tree grows, then its root moves it away
  root.transform().SetLocalPosition({0, 0, 10});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger exit Box"}));

  StaticBox("Elsewhere", {50, 0, 0}, {1, 1, 1}, false).transform().SetLocalPosition({60, 0, 0});
  Step(3);  // moves in other trees leave it where it is
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(trigger->transform().position(), glm::vec3(0, 0, 10));

  // Moved into another tree, it follows that tree and no longer its old one.
  SceneObject& carrier = engine.CreateObject("Carrier");
  carrier.transform().SetLocalPosition({0, 0, 10});
  carrier.AddChild(holder.DetachChild(*trigger));
  Step();
  EXPECT_TRUE(journal.empty());
  root.transform().SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_TRUE(journal.empty()) << "the old tree still moved it";
  carrier.transform().SetLocalPosition({0, 0, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box"}));
}

// A static collider moved and destroyed in one frame: the world must not
// look for it at the next step.
TEST_F(Triggers, AStaticColliderMovedAndDestroyedInOneFrameIsForgotten) {
  SceneObject& holder = engine.CreateObject("Holder");
  SceneObject& doomed = engine.CreateChild(holder, "Doomed");
  doomed.AddComponent<BoxCollider>().SetTrigger(true);
  trigger = &StaticBox("Trigger", {10, 0, 0}, {1, 1, 1}, true);
  box = &BodyBox("Box", {0, 0, 0});
  Listen(*trigger);
  Step(2);
  holder.transform().SetLocalPosition({5, 0, 0});
  platform::Destroy(holder);
  trigger->transform().SetLocalPosition({0, 0, 0});
  Step(2);
  EXPECT_EQ(TakeJournal(), (Lines{"Trigger enter Box"}));
}

TEST_F(Triggers, SphereAndCapsuleTriggersUseTheirShapes) {
  // The bounding boxes overlap in both places; only the shapes tell them apart.
  SceneObject& ball = engine.CreateObject("Ball");
  ball.AddComponent<platform::SphereCollider>().SetRadius(1.0f);
  ball.GetComponent<platform::SphereCollider>()->SetTrigger(true);
  SceneObject& pill = engine.CreateObject("Pill");
  pill.transform().SetLocalPosition({10, 0, 0});
  auto& capsule = pill.AddComponent<platform::CapsuleCollider>();
  capsule.SetTrigger(true);
  capsule.SetRadius(0.5f);
  capsule.SetHeight(4.0f);  // reaches y = +-2
  Listen(ball);
  Listen(pill);
  box = &BodyBox("Box", {1.1f, 1.1f, 0});  // corner at (0.6, 0.6): 0.85 from the centre
  SceneObject& high = BodyBox("High", {10, 2.3f, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Ball enter Box", "Pill enter High"}));
  box->transform().SetLocalPosition({1.3f, 1.3f, 0});  // corner 1.13 away, inside the ball's bounds
  high.transform().SetLocalPosition({10, 2.6f, 0});
  Step();
  EXPECT_EQ(TakeJournal(), (Lines{"Ball exit Box", "Pill exit High"}));
}

}  // namespace
}  // namespace physicstest
