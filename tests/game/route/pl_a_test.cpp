// The on-foot character's arrow and the handover from walking to driving.

#include "game/route/pl_a.h"

#include <gtest/gtest.h>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"

namespace {

using routetest::DegreesOffTarget;
using routetest::RouteScene;

// The character starts its work only once activated, so each test calls StartOnFoot before any
// contact.
class PlATest : public RouteScene {
 protected:
  // "Skip" lets the character walk: it becomes active and starts next frame.
  void StartOnFoot() {
    Build();
    // The first checkpoint doubles as the tractor to board: touching it both moves the route on
    // and starts the handover.
    Checkpoint(0, 0).SetTag("PickTractor");
    player->SetActive(true);
    Step();
  }
  platform::Collider& PickTractor() { return *Checkpoint(0, 0).GetComponent<platform::Collider>(); }
};

TEST_F(PlATest, ArrowPointsAtTheFirstCheckpointOnFootAndAtTheSecondOnceHandedOver) {
  StartOnFoot();
  EXPECT_EQ(player_pickup->arrow.TryGet(), &player_arrow->transform());
  EXPECT_LT(DegreesOffTarget(player_arrow->transform(), Checkpoint(0, 0).transform().position()), 0.01f);
  PlayerEnters(PickTractor());
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 1).transform());
  EXPECT_TRUE(Checkpoint(0, 1).activeSelf());
  EXPECT_FALSE(Checkpoint(0, 0).activeSelf());
  // The contact itself moves the route on, but the arrow turns only in the next frame.
  Step();
  EXPECT_LT(DegreesOffTarget(player_arrow->transform(), Checkpoint(0, 1).transform().position()), 0.01f);
}

TEST_F(PlATest, HandoverSwitchesControlsCamerasAndSoundsAtTheirTimes) {
  StartOnFoot();
  PlayerEnters(PickTractor());
  EXPECT_TRUE(player_body->isKinematic());
  EXPECT_FALSE(flicker->activeSelf());

  struct Moment {
    double at;  // seconds after the contact
    bool flicker, bg_canvas, kart_canvas, kart_cam, third_person_cam, sounds, player;
  };
  // Rows sit 0.05 s either side of the changes at 0.5, 1.0 and 1.5 s, so a step that is early or
  // late fails.
  const Moment moments[] = {
      {0.45, false, true, false, false, true, false, true},   // still on foot
      {0.55, true, true, false, false, true, false, true},    // covered
      {0.95, true, true, false, false, true, false, true},
      {1.05, true, false, true, true, false, false, true},    // driving controls behind the cover
      {1.45, true, false, true, true, false, false, true},
      {1.55, false, false, true, true, false, true, false},   // driving, the level's sounds back
      {3.00, false, false, true, true, false, true, false},
  };
  double now = 0.0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.at);
    // Times in the table count from the contact, so only the difference is stepped: 0.10 s from
    // 0.45 to 0.55.
    StepSeconds(m.at - now);
    now = m.at;
    EXPECT_EQ(flicker->activeSelf(), m.flicker);
    EXPECT_EQ(bg_canvas->activeSelf(), m.bg_canvas);
    EXPECT_EQ(kart_canvas->activeSelf(), m.kart_canvas);
    EXPECT_EQ(kart_cam->activeSelf(), m.kart_cam);
    EXPECT_EQ(third_person_cam->activeSelf(), m.third_person_cam);
    EXPECT_EQ(sounds->activeSelf(), m.sounds);
    EXPECT_EQ(player->activeSelf(), m.player);
    // The voice list must be empty exactly as long as the character is active, which ties the cue
    // to the change at 1.5 s.
    EXPECT_EQ(VoiceLines().empty(), m.player) << "the drive-on cue comes with the switch";
  }
  EXPECT_EQ(VoiceLines(), std::vector<std::string>{routetest::kStraightClip});
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlATest, OtherTriggersDoNothingOnFoot) {
  StartOnFoot();
  // The first three tags do act on the vehicle, which shows that the character does not share its
  // rules.
  for (const char* tag : {"Check", "MainPickUp", "Work", "Untagged"}) PlayerEnters(Trigger(tag));
  // Two seconds outlast the 1.5 s handover, so one started by mistake would have switched the
  // character off by now.
  StepSeconds(2.0);
  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(player_body->isKinematic());
  EXPECT_FALSE(flicker->activeSelf());
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 0).transform());
  EXPECT_TRUE(VoiceLines().empty());
}

}  // namespace
