// The window's driving view of the shipped vehicles: it looks the way the
// vehicle heads, through a turn and as soon as the turn ends, and keeps the
// vehicle in sight.

#include <gtest/gtest.h>

#include <cmath>

#include "app/render/game_view.h"
#include "content/shipped_vehicle_rig.h"
#include "platform/core/trig.h"
#include "platform/kits/kits.h"

namespace {

using farmtest::kFrameTime;
using farmtest::ShippedVehicle;

float Heading(const glm::vec3& direction) { return glm::degrees(platform::trig::Atan2(direction.x, direction.z)); }

float DegreesBetween(float from, float to) {
  float d = to - from;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return std::fabs(d);
}

class DrivingView : public farmtest::ShippedVehicleTrack {
 protected:
  farmapp::window::GameView view;

  // How far the view's heading is from the vehicle's this frame, in degrees.
  float Off(platform::VehicleController& car) {
    const std::optional<farmapp::window::ViewPoint> seen = view.View(engine);
    EXPECT_TRUE(seen);
    if (!seen) return 180.0f;
    return DegreesBetween(Heading(car.transform().forward()), Heading(seen->forward));
  }
};

TEST_P(DrivingView, LooksTheWayTheVehicleHeads) {
  platform::VehicleController& car = TakeTheWheel();
  float worst_turning = 0.0f, worst_after = 0.0f;
  car.SetInputs(0.4f, 0.0f, 0.0f);
  StepSeconds(3.0);
  for (double t = 0.0; t < 3.0; t += kFrameTime) {
    car.SetInputs(0.3f, 0.0f, 1.0f);
    Step();
    worst_turning = std::max(worst_turning, Off(car));
  }
  for (double t = 0.0; t < 2.0; t += kFrameTime) {
    car.SetInputs(0.3f, 0.0f, 0.0f);
    Step();
    if (t > 0.3) worst_after = std::max(worst_after, Off(car));
  }
  EXPECT_LE(worst_turning, 3.0f);
  EXPECT_LE(worst_after, 1.0f);
}

// The vehicle followed is what the view keeps in sight, from where the
// view's eye is (after the window's own framing of a tow).
TEST_P(DrivingView, KeepsTheVehicleInSight) {
  platform::VehicleController& car = TakeTheWheel();
  const std::optional<farmapp::window::ViewPoint> seen = view.View(engine);
  ASSERT_TRUE(seen);
  ASSERT_TRUE(seen->sightline);
  EXPECT_EQ(seen->sightline->subject_object, &car.sceneObject());
  EXPECT_EQ(seen->sightline->subject, car.transform().position());
  EXPECT_EQ(seen->sightline->eye, seen->eye);
}

INSTANTIATE_TEST_SUITE_P(ShippedVehicles, DrivingView,
                         ::testing::Values(ShippedVehicle{"tractor", 0, {}},
                                           ShippedVehicle{"tractor, trolley of hay", 14, {"Trolley/Hay"}},
                                           ShippedVehicle{"harvester", 4, {}, 12.0f}),
                         farmtest::RigName);

}  // namespace
