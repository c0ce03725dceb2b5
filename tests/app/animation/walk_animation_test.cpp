// The window's walk cycle, frame by frame at a fixed frame time.

#include <gtest/gtest.h>

#include <cmath>

#include "app/animation/walk_animation.h"
#include "platform/engine.h"

namespace {

using farmapp::window::Gait;
using farmapp::window::WalkAnimation;

constexpr float kStride = WalkAnimation::kPersonStride;
constexpr double kFrame = 1.0 / 30.0;
constexpr float kTwoPi = 6.2831853f;

class WalkCycle : public ::testing::Test {
 protected:
  // Draws one frame with the figure at `position`.
  Gait Frame(glm::vec3 position, const platform::SceneObject* figure = nullptr) {
    time_ += kFrame;
    walk_.BeginFrame(time_);
    const Gait gait = walk_.Step(figure ? *figure : farmer_, position, kStride);
    walk_.EndFrame();
    return gait;
  }
  // Walks along +z at `speed` metres a second for `frames` frames.
  Gait Walk(float speed, int frames) {
    Gait gait;
    for (int i = 0; i < frames; ++i) {
      z_ += speed * static_cast<float>(kFrame);
      gait = Frame({0.0f, 0.0f, z_});
    }
    return gait;
  }

  platform::Engine engine_;
  platform::SceneObject& farmer_ = engine_.CreateObject("Farmer");
  WalkAnimation walk_;
  double time_ = 0.0;
  float z_ = 0.0f;
};

TEST_F(WalkCycle, TheLegsKeepPaceWithTheGroundCovered) {
  Frame({0.0f, 0.0f, 0.0f});
  // Speeds of a stroll and a run: a quarter stride takes a quarter turn.
  for (const float speed : {1.2f, 4.0f}) {
    const float before = Walk(speed, 1).phase;
    const int frames = static_cast<int>(std::round(kStride * 0.25f / (speed * kFrame)));
    const float after = Walk(speed, frames).phase;
    const float covered = static_cast<float>(frames) * speed * static_cast<float>(kFrame);
    EXPECT_NEAR(std::fmod(after - before + kTwoPi, kTwoPi), covered / kStride * kTwoPi, 1e-3f) << speed;
  }
}

TEST_F(WalkCycle, SwingsInWhileWalkingAndComesToRestStanding) {
  Frame({0.0f, 0.0f, 0.0f});
  const Gait first = Walk(1.5f, 1);
  EXPECT_GT(first.amount, 0.0f);
  EXPECT_LT(first.amount, 0.5f);  // eased in, not snapped
  EXPECT_GT(Walk(1.5f, 30).amount, 0.95f);

  const Gait stopped = Walk(0.0f, 1);
  const Gait rested = Walk(0.0f, 60);
  EXPECT_LT(rested.amount, 0.05f);
  EXPECT_FLOAT_EQ(rested.phase, stopped.phase);  // standing still takes no steps
}

TEST_F(WalkCycle, TurningOnTheSpotIsNotWalking) {
  Frame({0.0f, 0.0f, 0.0f});
  // A few centimetres a second: the figure shuffles while it turns.
  EXPECT_LT(Walk(0.1f, 60).amount, 0.05f);
}

TEST_F(WalkCycle, AJumpAcrossTheLevelIsNoStep) {
  Frame({0.0f, 0.0f, 0.0f});
  const Gait before = Walk(1.5f, 10);
  const Gait after = Frame({100.0f, 0.0f, 50.0f});
  EXPECT_FLOAT_EQ(after.phase, before.phase);
}

TEST_F(WalkCycle, AFigureSeenAgainAfterAGapStartsWhereItIs) {
  Frame({0.0f, 0.0f, 0.0f});
  const Gait walked = Walk(1.5f, 10);
  platform::SceneObject& cow = engine_.CreateObject("Cow");
  // The farmer is hidden for a frame (only the cow is drawn) and moves on.
  Frame({5.0f, 0.0f, 5.0f}, &cow);
  const Gait back = Frame({1.0f, 0.0f, z_ + 1.0f});
  EXPECT_FLOAT_EQ(back.phase, 0.0f);  // forgotten while hidden: a fresh cycle, no leap
  EXPECT_LT(back.amount, walked.amount);
}

TEST_F(WalkCycle, UpAndDownIsNotWalking) {
  Frame({0.0f, 0.0f, 0.0f});
  Gait gait;
  for (int i = 1; i <= 30; ++i) gait = Frame({0.0f, static_cast<float>(i) * 0.1f, 0.0f});  // lifted on a ramp
  EXPECT_LT(gait.amount, 0.05f);
  EXPECT_FLOAT_EQ(gait.phase, 0.0f);
}

}  // namespace
