// The posts the window draws at the road's sides where the next gate stands,
// and the ring round a pick-up that lights up with the vehicle inside it,
// read from the shipped gameplay scene as a level plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/window/goal_beacons.h"
#include "content/shipped_vehicle_rig.h"
#include "game/route/my_path_manager.h"
#include "game/route/next_goal.h"
#include "platform/kits/kits.h"

namespace {

using farmapp::window::BeaconMark;
using farmapp::window::GoalBeaconMarks;

struct Seen {
  std::vector<glm::vec3> posts;  // where each post's top stands (the tallest marks)
  std::vector<glm::vec4> ring;   // the colours of the flat marks round the gate
};

Seen Read(const std::vector<BeaconMark>& marks) {
  Seen seen;
  for (const BeaconMark& mark : marks) {
    const float height = glm::length(glm::vec3(mark.model[1]));
    const glm::vec3 centre(mark.model[3]);
    if (height > 5.0f) seen.posts.push_back(centre + glm::vec3(0.0f, 0.5f * height, 0.0f));
    if (height < 0.1f) seen.ring.push_back(mark.colour);
  }
  return seen;
}

class GoalBeacons : public farmtest::ShippedVehicleTrack {
 protected:
  game::MyPathManager& route() { return *game::MyPathManager::_instance; }

  // The gate that is the route's checkpoint `index`, made the next goal.
  const platform::Transform& AimAt(size_t index) {
    route().Target = route().CkManagerChilds.at(index);
    return *route().Target;
  }

  void PutVehicle(platform::VehicleController& car, glm::vec3 at) {
    auto& body = *car.sceneObject().GetComponent<platform::Rigidbody>();
    body.SetKinematic(true);
    car.transform().SetPosition(at);
    Step();
  }
};

TEST_P(GoalBeacons, StandAtBothSidesOfEveryGateOnTheWay) {
  TakeTheWheel();
  int gates = 0;
  for (size_t i = 0; i < route().CkManagerChilds.size(); ++i) {
    const platform::Transform& gate = AimAt(i);
    const game::GoalKind kind = game::FindNextGoal().kind;
    SCOPED_TRACE(gate.sceneObject().name());
    const Seen seen = Read(GoalBeaconMarks(0.0));
    if (kind == game::GoalKind::Field || kind == game::GoalKind::Vehicle) {
      EXPECT_TRUE(seen.posts.empty()) << "the field has its own stakes, the walk to the vehicle its ring";
      continue;
    }
    ++gates;
    ASSERT_EQ(seen.posts.size(), 2u);
    for (const glm::vec3& top : seen.posts) {
      EXPECT_GE(top.y, 9.0f) << "too low to show over a hedge from down the road";
      // On the verge: outside the gate's 10 m across the road, and in line with it.
      const glm::vec3 from_gate = top - gate.position();
      EXPECT_GT(std::fabs(glm::dot(from_gate, gate.right())), 5.0f);
      EXPECT_LT(std::fabs(glm::dot(from_gate, gate.forward())), 0.01f);
    }
    EXPECT_EQ(seen.ring.empty(), kind != game::GoalKind::PickUp) << game::GoalKindName(kind);
  }
  EXPECT_GE(gates, 2) << "the route's pick-up and finish at least";
}

// The levels that start at a pick-up.
class PickUpRing : public GoalBeacons {};

TEST_P(PickUpRing, LightsUpWithTheVehicleInside) {
  platform::VehicleController& car = TakeTheWheel();
  size_t pick_up = 0;
  while (pick_up < route().CkManagerChilds.size() && !route().CkManagerChilds[pick_up]->sceneObject().CompareTag("MainPickUp")) {
    ++pick_up;
  }
  ASSERT_LT(pick_up, route().CkManagerChilds.size()) << "no pick-up on this level";
  const platform::Transform& gate = AimAt(pick_up);
  ASSERT_EQ(game::FindNextGoal().kind, game::GoalKind::PickUp);
  const Seen away = Read(GoalBeaconMarks(0.0));
  ASSERT_FALSE(away.ring.empty());
  // Short of the gate's trigger, so the game's pick-up does not start.
  PutVehicle(car, gate.position() - 4.5f * gate.forward() + glm::vec3(0.0f, 1.4f, 0.0f));
  ASSERT_EQ(game::FindNextGoal().kind, game::GoalKind::PickUp);
  const Seen inside = Read(GoalBeaconMarks(0.0));
  ASSERT_EQ(inside.ring.size(), away.ring.size());
  const auto brightness = [](const glm::vec4& c) { return c.r + c.g + c.b + c.a; };
  EXPECT_GT(brightness(inside.ring.front()), brightness(away.ring.front()) + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalBeacons,
                         ::testing::Values(farmtest::ShippedVehicle{"front ploughing", 0, {}},
                                           farmtest::ShippedVehicle{"corn to the market", 5, {}},
                                           farmtest::ShippedVehicle{"hay to the village", 14, {}},
                                           farmtest::ShippedVehicle{"harvest", 4, {}, 12.0f}),
                         farmtest::RigName);

INSTANTIATE_TEST_SUITE_P(Levels, PickUpRing,
                         ::testing::Values(farmtest::ShippedVehicle{"front ploughing", 0, {}},
                                           farmtest::ShippedVehicle{"corn to the market", 5, {}},
                                           farmtest::ShippedVehicle{"hay to the village", 14, {}}),
                         farmtest::RigName);

}  // namespace
