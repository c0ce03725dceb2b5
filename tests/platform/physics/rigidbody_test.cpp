// Bodies: gravity, resting on the ground, kinematic and frozen bodies,
// teleports, collisions, compound bodies from child colliders, scene values.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_fixture.h"

namespace physicstest {
namespace {

using Lines = std::vector<std::string>;
using platform::RigidbodyConstraints;

// Builds small scenes in code, lets the engine run and checks what rigid bodies do to their
// objects. The motion tests advance frames of 0.02 s with Step, then read transforms and
// velocities back; the rest read the contact journal, cast rays into the world or write a scene
// field directly. Exact comparisons stand where the simulation must leave a pose alone, tolerances
// where the solver settles a body. BodyBox makes 1 m cubes and the ground's top is at y = 0, so a
// cube at rest has its centre at 0.5.
class Bodies : public PhysicsFixture {};

TEST_F(Bodies, FallsUnderGravityAndRestsOnTheGround) {
  Ground();
  SceneObject& box = BodyBox("Box", {0, 3, 0}, true);
  Step(10);
  EXPECT_LT(box.transform().position().y, 3.0f);
  // Ten steps are 0.2 s, about -2 m/s of free fall, so -1 leaves a wide margin.
  EXPECT_LT(box.GetComponent<Rigidbody>()->velocity().y, -1.0f);
  Step(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(glm::length(box.GetComponent<Rigidbody>()->velocity()), 0.0f, 0.05f);
}

TEST_F(Bodies, WithoutGravityItKeepsItsVelocity) {
  SceneObject& box = BodyBox("Box", {0, 0, 0}, false);
  box.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Step(50);  // one second
  EXPECT_NEAR(box.transform().position().x, 1.0f, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 0.0f, 1e-6f);
}

TEST_F(Bodies, KinematicBodyHoldsStillAndIsNotPushed) {
  // Gravity is on, so holding still shows that kinematic overrides it as well as the ram's push.
  SceneObject& held = BodyBox("Held", {0, 3, 0}, true);
  Rigidbody& rb = *held.GetComponent<Rigidbody>();
  rb.SetKinematic(true);
  SceneObject& ram = BodyBox("Ram", {-3, 3, 0}, false, 50.0f);
  ram.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
  Step(60);
  EXPECT_EQ(held.transform().position(), glm::vec3(0, 3, 0));
  // Two 1 m cubes touch with centres 1 m apart, at x = -1; the 0.1 m on top allows for some
  // overlap. Unhindered, the ram would cover 7.2 m in these 60 steps and end at x = 4.2.
  EXPECT_LT(ram.transform().position().x, -0.9f);  // stopped by the kinematic box
}

TEST_F(Bodies, KinematicOffAgainFallsFromWhereItWasPut) {
  // A pick-up holds the vehicle kinematic, moves it, then lets it go.
  Ground();
  SceneObject& box = BodyBox("Box", {0, 0.5f, 0}, true);
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  Step(5);
  rb.SetKinematic(true);
  box.transform().SetLocalPosition({4, 2, 0});
  Step(20);
  // Compared exactly: while the body is kinematic, the pose set through the transform must come
  // back unchanged after 20 steps.
  EXPECT_EQ(box.transform().position(), glm::vec3(4, 2, 0));
  rb.SetKinematic(false);
  Step(100);
  EXPECT_NEAR(box.transform().position().x, 4.0f, 1e-3f);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, FreezeAllStopsAMovingBodyAndClearingLetsItGo) {
  Ground();
  SceneObject& box = BodyBox("Box", {0, 5, 0}, true);
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.SetVelocity({3, 0, 0});
  Step(10);
  rb.SetConstraints(RigidbodyConstraints::FreezeAll);
  // Read before any further step: the freeze itself has to clear the velocity, not the next
  // simulation step.
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  const glm::vec3 frozen_at = box.transform().position();
  Step(50);
  EXPECT_EQ(box.transform().position(), frozen_at);
  rb.SetConstraints(RigidbodyConstraints::None);
  Step(150);
  EXPECT_NEAR(box.transform().position().y, 0.5f, 0.05f);
  // The 3 m/s from before the freeze must not return: after clearing, the box drops straight down
  // from where it was held.
  EXPECT_NEAR(box.transform().position().x, frozen_at.x, 1e-3f);
}

TEST_F(Bodies, FreezeRotationKeepsItUprightWhenHitOffCentre) {
  SceneObject& box = BodyBox("Upright", {0, 0, 0});
  box.GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
  // Raised by 0.45 m, the ram overlaps the box's side by only 0.05 m at its top edge, so the hit
  // would tip a box that is free to turn.
  SceneObject& ram = BodyBox("Ram", {-3, 0.45f, 0});
  ram.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
  Step(60);
  EXPECT_GT(box.transform().position().x, 0.1f);
  const glm::quat q = box.transform().rotation();
  // q and -q are the same rotation, so the sign of w is dropped; a magnitude of 1 means no turn at
  // all.
  EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
}

TEST_F(Bodies, SettingTheTransformTeleportsTheBodyFromRest) {
  SceneObject& box = BodyBox("Box", {0, 0, 0});
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.SetVelocity({5, 0, 0});
  Step(5);
  box.transform().SetLocalPosition({20, 1, 0});
  box.transform().SetLocalEulerAngles({0, 90, 0});
  Step();
  // Exact, because a velocity that survived the teleport would already have carried the box 0.1 m
  // further in this one step.
  EXPECT_EQ(box.transform().position(), glm::vec3(20, 1, 0));
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  EXPECT_NEAR(box.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Bodies, MoveRotationTurnsWithoutStopping) {
  SceneObject& box = BodyBox("Box", {0, 0, 0});
  Rigidbody& rb = *box.GetComponent<Rigidbody>();
  rb.SetVelocity({5, 0, 0});
  Step(5);
  rb.MoveRotation(platform::Transform::QuatFromEuler({0, 45, 0}));
  Step();
  // Unlike a rotation written to the transform, which stops the body, MoveRotation must keep the 5
  // m/s.
  EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-4f);
  EXPECT_NEAR(box.transform().eulerAngles().y, 45.0f, 1e-3f);
}

TEST_F(Bodies, CollisionEnterReachesBothObjectsOnceWithTheOtherObject) {
  SceneObject& ground = Ground();
  SceneObject& box = BodyBox("Box", {0, 1.5f, 0}, true);
  Listen(ground);
  Listen(box);
  Step(100);
  // The box lands well within the 100 steps and then stays in contact, so a repeated enter would
  // show up as extra lines. The order is checked too: the ground, created first, hears it first.
  EXPECT_EQ(TakeJournal(), (Lines{"Ground hit Box", "Box hit Ground"}));
}

TEST_F(Bodies, KinematicAgainstStaticRaisesNoCollision) {
  SceneObject& wall = StaticBox("Wall", {0, 0, 0}, {1, 1, 1}, false);
  // The boxes overlap by half a metre from the start, so silence cannot come from a missed
  // contact.
  SceneObject& walker = BodyBox("Walker", {0.5f, 0, 0});
  walker.GetComponent<Rigidbody>()->SetKinematic(true);
  Listen(wall);
  Step(5);
  EXPECT_TRUE(journal.empty());
}

TEST_F(Bodies, ChildCollidersFormOneBodyThatRestsOnThem) {
  // A body whose only collider sits on a child 1 m below its origin.
  Ground();
  SceneObject& cart = engine.CreateObject("Cart");
  cart.transform().SetLocalPosition({0, 4, 0});
  SceneObject& base = engine.CreateChild(cart, "Base");
  base.transform().SetLocalPosition({0, -1, 0});
  base.AddComponent<BoxCollider>().SetSize({2, 0.5f, 2});
  cart.AddComponent<Rigidbody>();
  Step(200);
  // The base is 0.5 m thick and rests with its centre at 0.25; the cart's origin is 1 m above
  // that, at 1.25.
  EXPECT_NEAR(cart.transform().position().y, 1.25f, 0.05f);
  EXPECT_NEAR(base.transform().position().y, 0.25f, 0.05f);
}

TEST_F(Bodies, ScaledObjectsScaleTheirColliders) {
  Ground();
  SceneObject& crate = BodyBox("Crate", {0, 3, 0}, true);
  crate.transform().SetLocalScale({2, 2, 2});
  Step(200);
  // Scaled by 2, the cube is 2 m high and rests with its centre at 1.0 instead of 0.5.
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.05f);
}

TEST_F(Bodies, SceneValuesAreTakenOnAwake) {
  SceneObject& o = engine.CreateObject("Loaded");
  // Switched off before the component is added, so that the values are in place before the body
  // first wakes.
  o.SetActive(false);
  auto& rb = o.AddComponent<Rigidbody>();
  // What the scene loader writes before the object wakes.
  const platform::TypeInfo& info = platform::TypeInfoFor<Rigidbody>();
  ASSERT_NE(info.FindField("isKinematic"), nullptr);
  ASSERT_NE(info.FindField("constraints"), nullptr);
  rb.SetKinematic(true);
  rb.SetConstraints(RigidbodyConstraints::FreezeRotation);
  o.SetActive(true);
  EXPECT_TRUE(rb.isKinematic());
  EXPECT_EQ(rb.constraints(), RigidbodyConstraints::FreezeRotation);
}

TEST_F(Bodies, RaycastHitsSolidsOnlyAndNamesTheChildCollider) {
  Ground();
  StaticBox("Pad", {0, 1, 0}, {2, 0.2f, 2}, true);
  SceneObject& cart = engine.CreateObject("Cart");
  cart.transform().SetLocalPosition({5, 3, 0});
  cart.AddComponent<Rigidbody>().SetKinematic(true);
  SceneObject& roof = engine.CreateChild(cart, "Roof");
  roof.AddComponent<BoxCollider>();
  platform::RaycastHit hit;
  // No frame has run yet, so the ray must already see the colliders just built. It passes through
  // the Pad, a trigger, and meets the ground 10 m down.
  ASSERT_TRUE(world().Raycast({0, 10, 0}, {0, -1, 0}, 50.0f, hit));
  EXPECT_EQ(hit.collider->sceneObject().name(), "Ground");
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  ASSERT_TRUE(world().Raycast({5, 10, 0}, {0, -1, 0}, 50.0f, hit));
  // The body is on the cart, but the hit must name the child that owns the collider. The roof's
  // top is at 3 + 0.5 = 3.5.
  EXPECT_EQ(hit.collider->sceneObject().name(), "Roof");
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
  EXPECT_FALSE(world().Raycast({0, 10, 0}, {0, 1, 0}, 50.0f, hit));
}

TEST_F(Bodies, RaycastIsExactOnAWideGround) {
  // Wheels ride on these rays; a few centimetres off tips a vehicle.
  Ground(2000.0f);
  platform::RaycastHit hit;
  for (float x : {0.0f, 3.0f, 150.0f, 1500.0f}) {
    ASSERT_TRUE(world().Raycast({x, 2, -x}, {0, -1, 0}, 5.0f, hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-4f) << x;
  }
}

TEST_F(Bodies, BadConstraintsNameIsOneErrorLine) {
  engine.BeginBatch();
  SceneObject& o = engine.CreateObject("Odd");
  auto& rb = o.AddComponent<Rigidbody>();
  // The loader writes the scene string straight into the field.
  const platform::FieldInfo* field = platform::TypeInfoFor<Rigidbody>().FindField("constraints");
  ASSERT_NE(field, nullptr);
  platform::SceneValue value;
  value.kind = platform::SceneValue::Kind::String;
  value.text = "Frozen";
  // The reader needs a context, but a plain string refers to no object, child or asset, so each
  // lookup answers empty and deferred work is dropped.
  struct NoContext : platform::LoadContext {
    Target ResolvePath(const platform::SceneValue&) override { return {}; }
    std::vector<SceneObject*> ExpandChildren(const platform::SceneValue&) override { return {}; }
    std::shared_ptr<platform::Asset> ResolveAsset(const platform::SceneValue&) override { return nullptr; }
    void Defer(std::function<void()>) override {}
  } ctx;
  field->read(&rb, value, ctx);
  engine.EndBatch({&o});
  // An unknown name must be reported once, quoting the text, and leave the constraints at None.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Frozen"), std::string::npos);
  EXPECT_EQ(rb.constraints(), RigidbodyConstraints::None);
}

}  // namespace
}  // namespace physicstest
