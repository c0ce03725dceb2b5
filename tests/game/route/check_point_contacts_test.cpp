// The vehicle's contact rules: route checkpoints, water, the check-post
// warning, working a field, the gate trigger and collisions.

#include <gtest/gtest.h>

#include "game/route/check_point.h"
#include "game/route/route_test_scene.h"

namespace {

using game::CheckPoint;
using platform::SceneObject;
using routetest::RouteScene;
using routetest::SceneOptions;

// Enter, Leave and Hit hand the vehicle a contact directly, so most tests here check the outcome
// before stepping time. A Step or StepSeconds is needed only for what changes over frames, such as
// the arrow's turning, panels closing and objects going away.
class CheckPointContacts : public RouteScene {};

TEST_F(CheckPointContacts, FirstFrameRegistersAndAimsTheArrowAtTheFirstCheckpoint) {
  Build();
  EXPECT_EQ(CheckPoint::inst.TryGet(), cp);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 0).transform());
  EXPECT_EQ(cp->arrow.TryGet(), &arrow->transform());
  Step();
  // The references above are checked straight after Build, but the aim only after one more frame,
  // because the arrow is turned frame by frame.
  EXPECT_LT(routetest::DegreesOffTarget(arrow->transform(), Checkpoint(0, 0).transform().position()), 0.01f);
}

TEST_F(CheckPointContacts, CheckAdvancesTheRouteWithChimeAndTwoSecondPanel) {
  Build();
  auto& first = *Checkpoint(0, 0).GetComponent<platform::Collider>();
  Enter(first);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 1).transform());
  EXPECT_FALSE(Checkpoint(0, 0).activeSelf());
  EXPECT_TRUE(Checkpoint(0, 1).activeSelf());
  EXPECT_EQ(Chimes(), 1);
  EXPECT_TRUE(checkpoint_panel->activeSelf());
  // 1.9 s and then 2.1 s after the contact bracket the 2 s limit, so a panel that closes early
  // fails as surely as one that stays.
  StepSeconds(1.9);
  EXPECT_TRUE(checkpoint_panel->activeSelf());
  StepSeconds(0.2);
  EXPECT_FALSE(checkpoint_panel->activeSelf());
  // The arrow follows the new target.
  EXPECT_LT(routetest::DegreesOffTarget(arrow->transform(), Checkpoint(0, 1).transform().position()), 0.01f);
}

TEST_F(CheckPointContacts, TwoRouteContactsInOneFrameMoveTheRouteOnByTwo) {
  // Four checkpoints leave index 2 short of the last one, so the third contact below still has a
  // checkpoint to move on to.
  Build({.checkpoints = 4});
  Enter(*Checkpoint(0, 0).GetComponent<platform::Collider>());
  Enter(*Checkpoint(0, 1).GetComponent<platform::Collider>());
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 2).transform());
  EXPECT_TRUE(Checkpoint(0, 2).activeSelf());
  EXPECT_FALSE(Checkpoint(0, 1).activeSelf());
  EXPECT_EQ(Chimes(), 2);
  // Overlapping panels: the earlier one closes it 2 seconds after its start.
  StepSeconds(1.0);
  // This contact comes 1.0 s after the first two. At 2.1 s the panel is closed although the latest
  // contact is only 1.1 s old: a new contact does not extend the time.
  Enter(*Checkpoint(0, 2).GetComponent<platform::Collider>());
  StepSeconds(1.1);
  EXPECT_FALSE(checkpoint_panel->activeSelf());
}

TEST_F(CheckPointContacts, Check1HidesTheArrowForGoodButItKeepsTurning) {
  Build();
  SceneObject& hidden = Checkpoint(0, 0);
  // The retagged checkpoint gets a renderer and a capsule because this tag switches both off on
  // the touched object, besides moving the route on.
  hidden.SetTag("Check1");
  auto& renderer = hidden.AddComponent<platform::MeshRenderer>();
  auto& capsule = routetest::AddCapsule(hidden);
  Enter(capsule);
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 1).transform());
  // Only the renderer of arrow_model goes off. The arrow's own transform stays live, which is why
  // its aim can still be checked one frame later.
  EXPECT_FALSE(arrow_model->GetComponent<platform::MeshRenderer>()->enabled());
  EXPECT_FALSE(renderer.enabled());
  EXPECT_FALSE(capsule.enabled());
  EXPECT_TRUE(checkpoint_panel->activeSelf());
  EXPECT_EQ(Chimes(), 1);
  Step();
  EXPECT_LT(routetest::DegreesOffTarget(arrow->transform(), Checkpoint(0, 1).transform().position()), 0.01f);

  // A later plain checkpoint does not bring the arrow's model back.
  Enter(*Checkpoint(0, 1).GetComponent<platform::Collider>());
  EXPECT_FALSE(arrow_model->GetComponent<platform::MeshRenderer>()->enabled());
}

TEST_F(CheckPointContacts, WaterFailsTheLevelUnlessItWasCompleted) {
  Build();
  Enter(Trigger("Water"));
  EXPECT_TRUE(failed_panel->activeSelf());
  EXPECT_TRUE(gm->IsFail);
}

TEST_F(CheckPointContacts, WaterAfterCompletionShowsNoFailedPanel) {
  Build();
  // Completion has to come before the water contact. The contact must then leave the finished
  // level's panel up and not add the failed one.
  gm->LevelComplete();
  Enter(Trigger("Water"));
  EXPECT_TRUE(complete_panel->activeSelf());
  EXPECT_FALSE(failed_panel->activeSelf());
}

TEST_F(CheckPointContacts, CheckPostWarningOnlyWhenHeadingWithinTwentyDegrees) {
  struct Case {
    // Degrees relative to the vehicle's heading, not a world angle.
    float post_yaw;
    bool warned;
  };
  const Case cases[] = {
      {0.0f, true},     // straight on
      {15.0f, true},    // slightly off
      {-15.0f, true},   // the angle is unsigned
      {19.5f, true},    // just inside
      {30.0f, false},   // too far off
      {180.0f, false},  // driving through the post the wrong way
  };
  Build();
  // A heading other than zero shows that the two directions are compared with each other. The 19.5
  // case puts the post at 59.5 against 40 and warns; the 30 case puts it at 70 and does not.
  vehicle->transform().SetLocalEulerAngles({0.0f, 40.0f, 0.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.post_yaw);
    // Earlier warnings would otherwise still be in the list, and the comparison below is with the
    // whole list.
    engine.Service<platform::AudioBackend>().ClearEvents();
    Enter(Trigger("ECK", {0, 0, 0}, 40.0f + c.post_yaw));
    const std::vector<std::string> heard = VoiceLines();
    EXPECT_EQ(heard, c.warned ? std::vector<std::string>{routetest::kAheadClip} : std::vector<std::string>{});
  }
}

// What working a field shows on the vehicle, for one level index.
struct ToolLook {
  bool down0 = false;  // Tractoritems[0] "Down"
  bool down1 = false;  // Tractoritems[1] "Down"
  bool spray = false;  // WaterParticals
  bool reel = false;   // RRota turning
  // Comparing the whole struct also catches a tool that runs when it should not, since fields left
  // out of a case stay false.
  bool operator==(const ToolLook&) const = default;
};

TEST_F(CheckPointContacts, WorkStartsAndStopsTheLevelsTool) {
  struct Case {
    int level;
    ToolLook working;
  };
  // Levels 0, 1, 3 and 4 share their tool with the level six higher. This is no general modulo: 12
  // would then match 0, yet it works nothing.
  const Case cases[] = {
      {0, {.down0 = true}},  {6, {.down0 = true}},  {1, {.down1 = true}}, {7, {.down1 = true}},
      {3, {.spray = true}},  {9, {.spray = true}},  {4, {.reel = true}},  {10, {.reel = true}},
      {2, {}},               {8, {}},               {5, {}},              {12, {}},
      {23, {}},
  };
  Build();
  auto look = [&] {
    return ToolLook{tools[0]->GetComponent<platform::Animator>()->GetBool("Down"),
                    tools[1]->GetComponent<platform::Animator>()->GetBool("Down"), spray->activeSelf(),
                    reel->enabled()};
  };
  platform::Collider& field = Trigger("Work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The scene is built once, so the vehicle has to go by the level number at the time of the
    // contact, not one kept from the start.
    gm->levelno = c.level;
    Enter(field);
    EXPECT_EQ(look(), c.working);
    Leave(field);
    // Everything must be off again here, or a tool left running would show up in the next case.
    EXPECT_EQ(look(), ToolLook{});
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CheckPointContacts, LeavingTheGateTriggerClosesBothArms) {
  Build();
  platform::Collider& gate = Trigger("OpenGate");
  std::vector<platform::Animator*> arms;
  for (const char* name : {"ArmL", "ArmR"}) {
    arms.push_back(&engine.CreateChild(gate.sceneObject(), name).AddComponent<platform::Animator>());
    // Both arms start with "B" true, the open state, so a false afterwards can only come from
    // leaving the trigger.
    arms.back()->SetBool("B", true);
  }
  Leave(gate);
  EXPECT_FALSE(arms[0]->GetBool("B"));
  EXPECT_FALSE(arms[1]->GetBool("B"));
}

TEST_F(CheckPointContacts, UnknownTagsDoNothing) {
  Build();
  Enter(Trigger("Untagged"));
  // This tag starts the handover for the character on foot; to the vehicle it means nothing.
  Enter(Trigger("PickTractor"));
  // A checkpoint acts on entry only, so leaving one must not move the route on.
  Leave(Trigger("Check"));
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(0, 0).transform());
  EXPECT_FALSE(checkpoint_panel->activeSelf());
  EXPECT_EQ(Chimes(), 0);
  EXPECT_TRUE(Errors().empty());
}

// What a collision does to the other object, by its tag.
TEST_F(CheckPointContacts, CollisionsKnockDownAnimalsAndPeopleAndAlwaysReact) {
  struct Case {
    const char* tag;  // "" for an untagged wall
    bool knocked_down;
    // A cow's path is paused but stays enabled, while a person's is disabled and not paused. P1
    // expects neither, and the check is skipped where the obstacle has no SplineMover.
    bool path_paused;
    bool path_switched_off;
  };
  const Case cases[] = {
      {"Cow", true, true, false},
      {"P1", true, false, false},
      {"People", true, false, true},
      {"", false, false, false},
  };
  Build();
  size_t remarks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    SceneObject& other = Obstacle(c.tag);
    // The Ref turns false once the object is destroyed. The plain reference must not be used after
    // that, so the checks on its components come before the waiting.
    platform::Ref<SceneObject> alive = other;
    Hit(other);
    EXPECT_EQ(!other.GetComponent<platform::BoxCollider>()->enabled(), c.knocked_down);
    if (auto* mover = other.GetComponent<platform::SplineMover>()) {
      EXPECT_EQ(mover->paused(), c.path_paused);
      EXPECT_EQ(!mover->enabled(), c.path_switched_off);
    }
    if (auto* animator = other.GetComponent<platform::Animator>()) {
      EXPECT_EQ(animator->GetBool("Death"), c.knocked_down);
    }
    // The collision reaction starts for every collision.
    EXPECT_TRUE(cp->Damage);
    EXPECT_EQ(ActiveReactions(), 1);
    // Voice lines are not cleared between cases, so the expected count grows by one each time,
    // from 1 for the cow to 4 for the wall.
    EXPECT_EQ(VoiceLines().size(), ++remarks);

    // A knocked-down object is still there at 1.9 s and gone at 2.1 s. The wait also outlasts the
    // one-second reaction, so the next case can start its own.
    StepSeconds(1.9);
    EXPECT_TRUE(alive);
    StepSeconds(0.2);
    EXPECT_EQ(static_cast<bool>(alive), !c.knocked_down);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CheckPointContacts, OneCollisionReactionPerSecond) {
  Build();
  SceneObject& wall = Obstacle("");
  Hit(wall);
  StepSeconds(0.5);
  Hit(wall);  // inside the first reaction: nothing new
  EXPECT_EQ(ActiveReactions(), 1);
  EXPECT_EQ(VoiceLines().size(), 1u);
  StepSeconds(0.55);
  // 1.05 s after the first hit the reaction is over. Had the hit at 0.5 s restarted it, it would
  // run until 1.5 s and Damage would still be set.
  EXPECT_FALSE(cp->Damage);
  EXPECT_EQ(ActiveReactions(), 0);

  StepSeconds(0.45);  // 1.5 s after the first hit
  Hit(wall);
  EXPECT_TRUE(cp->Damage);
  EXPECT_EQ(ActiveReactions(), 1);
  EXPECT_EQ(VoiceLines().size(), 2u);
}

TEST_F(CheckPointContacts, ReactionWithOneObjectAlwaysShowsIt) {
  Build({.reactions = 1});
  SceneObject& wall = Obstacle("");
  // With one object the draw can give only index 0. Repeating it makes a range that reaches
  // further likely to show, and 1.1 s lets each reaction end before the next hit.
  for (int hit = 0; hit < 5; ++hit) {
    Hit(wall);
    EXPECT_TRUE(reactions[0]->activeSelf());
    StepSeconds(1.1);
    EXPECT_FALSE(reactions[0]->activeSelf());
  }
}

// Scene data the contact rules rely on. A fault ends the one contact with a
// logged line and never reads past an array's end.
TEST_F(CheckPointContacts, MissingSceneDataIsLoggedPerContact) {
  Build({.level = 1, .tractor_items = 1});
  Enter(Trigger("Work"));  // level 1 works Tractoritems[1]
  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Tractoritems[1]"), std::string::npos) << Errors()[0];

  SceneObject& cow = engine.CreateObject("Cow without a path");
  cow.SetTag("Cow");
  // The cow has the collider but no SplineMover, which its contact needs in order to pause the
  // path.
  routetest::AddBox(cow);
  Hit(cow);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[1].find("SplineMover"), std::string::npos) << Errors()[1];

  Leave(Trigger("OpenGate"));  // a gate without its arms
  EXPECT_EQ(Errors().size(), 3u);

  // The vehicle goes on working: the next contact acts.
  Enter(*Checkpoint(1, 0).GetComponent<platform::Collider>());
  // The scene was built for level 1, so the contact moves along route 1. Three logged faults have
  // not stopped the component.
  EXPECT_EQ(cp->trans.TryGet(), &Checkpoint(1, 1).transform());
}

TEST_F(CheckPointContacts, EmptyReactionListIsAFaultNotAReadPastTheEnd) {
  Build({.reactions = 0});
  // An untagged wall is not knocked down, so the single error can come only from the reaction.
  Hit(Obstacle(""));
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("PessMode[0]"), std::string::npos) << Errors()[0];
}

}  // namespace
