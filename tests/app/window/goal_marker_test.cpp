// Where the window shows the next goal: a marker over it when it is in
// sight, an edge pointer towards it otherwise, and either kept off the HUD.

#include <gtest/gtest.h>

#include <vector>

#include "app/window/goal_marker.h"
#include "game/fieldwork/field_bar_caption.h"
#include "platform/ui/ui.h"
#include "support/engine_fixture.h"

namespace {

using farmapp::window::CanvasRect;
using farmapp::window::GoalSight;
using farmapp::window::PlaceGoal;
using farmapp::window::RectsOverlap;
using farmapp::window::ViewPoint;

const glm::vec2 kCanvas(1280.0f, 720.0f);

// An eye 6 m up looking north (+z), a little down, as the driving camera does.
ViewPoint DrivingView() {
  ViewPoint view;
  view.eye = {0.0f, 6.0f, -11.0f};
  view.forward = glm::normalize(glm::vec3(0.0f, -5.0f, 11.0f));
  return view;
}

bool InsideCanvas(const CanvasRect& r) {
  return r.x >= 0.0f && r.y >= 0.0f && r.x + r.z <= kCanvas.x && r.y + r.w <= kCanvas.y;
}

struct SightCase {
  const char* what;
  glm::vec3 goal;
  GoalSight::Form form;
  glm::vec2 towards;  // the pointer's way on the canvas (y up); unused for a marker
};

class GoalPlace : public ::testing::TestWithParam<SightCase> {};

TEST_P(GoalPlace, IsAMarkerInSightAndAnEdgePointerOtherwise) {
  const SightCase& c = GetParam();
  const GoalSight sight = PlaceGoal(DrivingView(), kCanvas, game::GoalKind::CheckPoint, c.goal, 42.0f, {});
  EXPECT_EQ(sight.form, c.form) << c.what;
  EXPECT_EQ(sight.label, "Checkpoint 42 m");
  EXPECT_TRUE(InsideCanvas(sight.box)) << c.what;
  if (c.form == GoalSight::Form::EdgePointer) {
    EXPECT_GT(glm::dot(sight.direction, c.towards), 0.7f) << c.what;
  } else {
    // The tip stands over the goal: straight ahead is the middle of the canvas's width.
    EXPECT_NEAR(sight.at.x, 0.5f * kCanvas.x, 1.0f) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sights, GoalPlace,
    ::testing::Values(SightCase{"up the road ahead", {0.0f, 3.0f, 40.0f}, GoalSight::Form::Marker, {}},
                      SightCase{"far to the right", {80.0f, 3.0f, 10.0f}, GoalSight::Form::EdgePointer, {1, 0}},
                      SightCase{"far to the left", {-80.0f, 3.0f, 10.0f}, GoalSight::Form::EdgePointer, {-1, 0}},
                      SightCase{"straight behind", {0.0f, 3.0f, -60.0f}, GoalSight::Form::EdgePointer, {0, -1}},
                      SightCase{"behind on the left", {-40.0f, 3.0f, -60.0f}, GoalSight::Form::EdgePointer,
                                glm::normalize(glm::vec2(-1, -1))}));

TEST(GoalPlace, AFarGoalInTheTopStripHasItsMarkerRightUnderItPointingUp) {
  const ViewPoint view = DrivingView();
  const glm::vec3 far_ahead(0.0f, 3.0f, 400.0f);
  const GoalSight sight = PlaceGoal(view, kCanvas, game::GoalKind::Finish, far_ahead, 400.0f, {});
  ASSERT_EQ(sight.form, GoalSight::Form::Marker) << "in sight ahead: no edge pointer";
  EXPECT_TRUE(sight.label_below);
  EXPECT_NEAR(sight.at.x, 0.5f * kCanvas.x, 1.0f);
  EXPECT_NEAR(sight.at.y, kCanvas.y - 100.0f, 1.0f) << "the tip stands at the strip's foot, under the goal";
  EXPECT_LT(sight.label_box.y + sight.label_box.w, sight.at.y);
  EXPECT_TRUE(InsideCanvas(sight.box));
}

TEST(GoalPlace, KeepsClearOfTheHud) {
  const ViewPoint view = DrivingView();
  const glm::vec3 ahead(0.0f, 3.0f, 40.0f);
  const GoalSight free = PlaceGoal(view, kCanvas, game::GoalKind::Finish, ahead, 40.0f, {});
  // A bar right where the marker would stand, and a pedal in the bottom-right corner.
  const std::vector<CanvasRect> hud = {{free.box.x - 100.0f, free.box.y + 10.0f, free.box.z + 200.0f, 24.0f},
                                       {1075.0f, 115.0f, 150.0f, 150.0f}};
  const GoalSight moved = PlaceGoal(view, kCanvas, game::GoalKind::Finish, ahead, 40.0f, hud);
  EXPECT_EQ(moved.form, GoalSight::Form::Marker);
  for (const CanvasRect& r : hud) EXPECT_FALSE(RectsOverlap(moved.box, r));
  EXPECT_TRUE(InsideCanvas(moved.box));
  // An edge pointer slides along its edge, off the pedal, and still points the same way.
  const glm::vec3 right_behind(40.0f, 3.0f, -30.0f);
  const GoalSight pointer = PlaceGoal(view, kCanvas, game::GoalKind::Finish, right_behind, 60.0f, hud);
  EXPECT_EQ(pointer.form, GoalSight::Form::EdgePointer);
  for (const CanvasRect& r : hud) EXPECT_FALSE(RectsOverlap(pointer.box, r));
  EXPECT_GT(pointer.direction.x, 0.0f);
  EXPECT_LT(pointer.direction.y, 0.0f);
}

// Far up the road on the left the goal shows where the countdown and the
// field's bar stand: its marker is moved clear of both, inside the screen,
// and remembers where the goal is, so the window joins the two by a line.
TEST(GoalPlace, AGoalBehindTheCountdownHasItsMarkerMovedClearAndJoinedToIt) {
  const ViewPoint view = DrivingView();
  const std::vector<CanvasRect> countdown_and_bar = {{30, 555, 260, 60}, {30, 515, 420, 32}};
  for (const glm::vec3 goal : {glm::vec3(-100, 3, 100), glm::vec3(-100, 3, 200), glm::vec3(-300, 3, 400)}) {
    SCOPED_TRACE(goal.x + goal.z);
    const GoalSight free = PlaceGoal(view, kCanvas, game::GoalKind::Finish, goal, 100.0f, {});
    const GoalSight moved = PlaceGoal(view, kCanvas, game::GoalKind::Finish, goal, 100.0f, countdown_and_bar);
    ASSERT_EQ(moved.form, GoalSight::Form::Marker);
    for (const CanvasRect& r : countdown_and_bar) EXPECT_FALSE(RectsOverlap(moved.box, r));
    EXPECT_TRUE(InsideCanvas(moved.box));
    EXPECT_GE(free.goal_at.y, free.at.y) << "the goal's own place is at or over the free marker's tip";
    EXPECT_NEAR(moved.goal_at.x, free.goal_at.x, 1e-3f);
    EXPECT_NEAR(moved.goal_at.y, free.goal_at.y, 1e-3f);
    EXPECT_GT(glm::length(moved.goal_at - moved.at), 12.0f) << "moved well off it: the line shows";
  }
}

}  // namespace

namespace {

class FieldBarTest : public farmtest::EngineFixture {};

// The field's bar shows on a level with a field to work; on a road level its
// caption says nothing, and the window leaves it out (not drawn, not a cover
// the goal must keep clear of), while any other bar stays.
TEST_F(FieldBarTest, IsLeftOutWhereItsCaptionSaysNothing) {
  auto& bar = Spawn<game::FieldBarCaption>("FieldSlider");
  platform::Text& caption = SpawnChild<platform::Text>(bar.sceneObject(), "Caption");
  bar.caption = caption;
  struct Case {
    const char* caption;
    bool idle;
  } cases[] = {{"Ploughed 0 / 259", false}, {"", true}, {"Harvested 259 / 259", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    caption.text = c.caption;
    EXPECT_EQ(farmapp::window::IdleFieldBar(bar.sceneObject()), c.idle);
  }
  bar.caption = nullptr;
  EXPECT_TRUE(farmapp::window::IdleFieldBar(bar.sceneObject())) << "a bar with no caption counts nothing";
  EXPECT_FALSE(farmapp::window::IdleFieldBar(Spawn<platform::Slider>("OtherBar").sceneObject()));
}

}  // namespace
