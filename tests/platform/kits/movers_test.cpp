// The small movers: the spline mover on animals and people, the part that
// spins in place, the driving camera and the walking character.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/kits/kits_fixture.h"
#include "platform/render/render.h"

namespace kitstest {
namespace {

using platform::SplineMover;

constexpr float kTol = 1e-3f;

class Movers : public KitsFixture {
 protected:
  Movers() { frame_time = 0.1f; }  // 1 m a frame at 10 m/s
  SplineMover& Mover(std::vector<glm::vec3> path, float speed) {
    auto& m = Spawn<SplineMover>("Cow");
    m.positions = std::move(path);
    m.speed = speed;
    return m;
  }
  glm::vec3 At(const SplineMover& m) { return m.transform().position(); }
};

TEST_F(Movers, SplineMoverWalksThePathAtItsSpeedAroundCorners) {
  auto& cow = Mover({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}}, 10.0f);
  cow.loop = false;
  Step(5);  // it starts on the first point: 4 m along x, then 1 m along z
  EXPECT_NEAR(glm::distance(At(cow), glm::vec3(4, 0, 1)), 0.0f, kTol);
  EXPECT_NEAR(cow.distanceTravelled(), 5.0f, kTol);
  // It faces the way it goes: +z here.
  EXPECT_NEAR(cow.transform().forward().z, 1.0f, kTol);
  Step(10);
  EXPECT_NEAR(glm::distance(At(cow), glm::vec3(4, 0, 4)), 0.0f, kTol);  // stays at the end
}

TEST_F(Movers, SplineMoverLoopsBackToTheFirstPoint) {
  auto& cow = Mover({{0, 0, 0}, {2, 0, 0}}, 10.0f);
  Step(3);  // out to 2 and 1 m of the way back
  EXPECT_NEAR(cow.distanceTravelled(), 3.0f, kTol);
  EXPECT_NEAR(At(cow).x, 1.0f, kTol);
  EXPECT_NEAR(cow.transform().forward().x, -1.0f, kTol);
}

TEST_F(Movers, SplineMoverPingPongsBetweenTheEnds) {
  auto& cow = Mover({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 10.0f);
  cow.pingPong = true;
  Step(6);  // 0 -> 4 -> 2
  EXPECT_NEAR(At(cow).x, 2.0f, kTol);
  EXPECT_NEAR(cow.transform().forward().x, -1.0f, kTol);
}

TEST_F(Movers, PauseAndDisableStopItWhereItIs) {
  auto& cow = Mover({{0, 0, 0}, {100, 0, 0}}, 10.0f);
  Step(3);
  cow.Pause();
  const glm::vec3 paused_at = At(cow);
  Step(5);
  EXPECT_EQ(At(cow), paused_at);
  EXPECT_TRUE(cow.CallOperation("Resume"));
  Step(1);
  EXPECT_NEAR(At(cow).x, paused_at.x + 1.0f, kTol);
  cow.SetEnabled(false);
  Step(5);
  EXPECT_NEAR(At(cow).x, paused_at.x + 1.0f, kTol);
}

TEST_F(Movers, SplineMoverFollowsPointObjectsAndReportsAMissingOne) {
  auto& cow = Spawn<SplineMover>("Cow");
  SceneObject& a = engine.CreateObject("A");
  a.transform().SetLocalPosition({0, 0, 3});
  SceneObject* b = &engine.CreateObject("B");
  cow.points = {platform::Ref<platform::Transform>(&a.transform()),
                platform::Ref<platform::Transform>(&b->transform())};
  cow.speed = 10.0f;
  Step(2);
  EXPECT_NEAR(At(cow).z, 2.0f, kTol);
  platform::Destroy(*b);
  Step(2);  // gone at the end of the first of these frames
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("missing reference"), std::string::npos);
}

TEST_F(Movers, RotateInPlaceSpinsWhileEnabled) {
  auto& wheel = Spawn<platform::RotateInPlace>("Reel");
  wheel.axis = {0, 1, 0};
  wheel.degreesPerSecond = 90.0f;
  Step(5);
  EXPECT_NEAR(wheel.transform().localEulerAngles().y, 45.0f, kTol);
  wheel.SetEnabled(false);
  Step(5);
  EXPECT_NEAR(wheel.transform().localEulerAngles().y, 45.0f, kTol);
}

TEST_F(Movers, FollowCameraSitsBehindTheTargetsHeadingAndLooksAtIt) {
  SceneObject& tractor = engine.CreateObject("Tractor");
  tractor.transform().SetLocalPosition({10, 0, 10});
  tractor.transform().SetLocalEulerAngles({10, 90, 5});  // facing +x, a little tipped
  auto& cam = Spawn<platform::FollowCamera>("KartCam");
  cam.target = platform::Ref<platform::Transform>(&tractor.transform());
  cam.smoothing = 0.0f;
  Step();
  EXPECT_NEAR(glm::distance(cam.transform().position(), glm::vec3(2, 4, 10)), 0.0f, kTol);
  const glm::vec3 to_target = glm::normalize(glm::vec3(10, 0, 10) - cam.transform().position());
  EXPECT_NEAR(glm::dot(cam.transform().forward(), to_target), 1.0f, kTol);
}

TEST_F(Movers, FollowCameraEasesTowardsItsPlace) {
  SceneObject& tractor = engine.CreateObject("Tractor");
  auto& cam = Spawn<platform::FollowCamera>("KartCam");
  cam.target = platform::Ref<platform::Transform>(&tractor.transform());
  Step();
  const float first = glm::distance(cam.transform().position(), glm::vec3(0, 4, -8));
  EXPECT_GT(first, 0.5f);
  Step(20);
  EXPECT_LT(glm::distance(cam.transform().position(), glm::vec3(0, 4, -8)), 0.01f);
}

class Walker : public KitsFixture {
 protected:
  platform::ThirdPersonController* walker = nullptr;
  SceneObject* camera = nullptr;
  void SetUp() override {
    Road();
    SceneObject& person = engine.CreateObject("Player");
    person.transform().SetLocalPosition({0, 1.0f, 0});
    person.AddComponent<platform::CapsuleCollider>();
    auto& rb = person.AddComponent<Rigidbody>();
    rb.mass = 70.0f;
    rb.SetConstraints(platform::RigidbodyConstraints::FreezeRotation);
    walker = &person.AddComponent<platform::ThirdPersonController>();
    camera = &engine.CreateObject("THpsCam");
    camera->SetTag("MainCamera");
    camera->AddComponent<platform::Camera>();
    StepSeconds(0.5);
  }
  glm::vec3 Feet() { return walker->transform().position(); }
};

TEST_F(Walker, WalksAlongTheCamerasGroundAxes) {
  // The camera looks down at the character from behind and to the left,
  // heading 90 degrees: its ground forward is +x, its right is -z.
  camera->transform().SetLocalEulerAngles({30, 90, 0});
  walker->verticalInput = 1.0f;
  StepSeconds(1.0);
  EXPECT_NEAR(Feet().x, 4.0f, 0.2f);
  EXPECT_NEAR(Feet().z, 0.0f, 0.05f);
  EXPECT_NEAR(Feet().y, 1.0f, 0.05f);
  walker->verticalInput = 0.0f;
  walker->horizontalInput = 1.0f;
  StepSeconds(1.0);
  EXPECT_NEAR(Feet().z, -4.0f, 0.2f);
  // It turned to face the way it walks, and stays upright.
  EXPECT_NEAR(walker->transform().forward().z, -1.0f, 0.01f);
  EXPECT_NEAR(walker->transform().up().y, 1.0f, 1e-4f);
}

TEST_F(Walker, StandsStillWithoutInputOrWhileKinematic) {
  StepSeconds(1.0);
  EXPECT_NEAR(Feet().x, 0.0f, 0.01f);
  walker->sceneObject().GetComponent<Rigidbody>()->SetKinematic(true);
  walker->verticalInput = 1.0f;
  StepSeconds(1.0);
  EXPECT_EQ(Feet(), glm::vec3(0, Feet().y, 0));
}

}  // namespace
}  // namespace kitstest
