// Transforms: y up, z forward, x right; Euler angles in degrees applied Z,
// then X, then Y; a positive turn about y takes +z towards +x.

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace {

using platform::SceneObject;
using platform::Space;
using platform::Transform;

// Pins down the geometry and the change tracking of Transform. The first half sets angles, places
// and scales, then compares the resulting axes and points, within kTol, against values worked out
// by hand or by glm. The second half covers two ways of learning what moved: stamps, which a
// caller compares with a LatestStamp() it kept, and watches, which the engine gathers into a list
// until TakeMovedWatches hands it over. The fixture supplies a parent with one child, and tests
// add deeper or separate objects as they need them.
constexpr float kTol = 1e-4f;

// Each argument is evaluated once, into a_ or e_, so a call may be passed in. The do-while wrapper
// makes the three checks one statement, and #actual puts the caller's expression into the failure
// message.
#define EXPECT_VEC3_NEAR(actual, expected)                     \
  do {                                                         \
    const glm::vec3 a_ = (actual), e_ = (expected);            \
    EXPECT_NEAR(a_.x, e_.x, kTol) << #actual;                  \
    EXPECT_NEAR(a_.y, e_.y, kTol) << #actual;                  \
    EXPECT_NEAR(a_.z, e_.z, kTol) << #actual;                  \
  } while (0)

// The stream operator lets the test framework print a failing case by its description instead of
// its raw bytes.
struct EulerCase {
  const char* what;
  glm::vec3 euler;
  glm::vec3 forward;
  glm::vec3 right;
  friend std::ostream& operator<<(std::ostream& out, const EulerCase& c) { return out << c.what; }
};

class EulerAngles : public farmtest::EngineFixture, public ::testing::WithParamInterface<EulerCase> {};

// Forward and right together fix the whole rotation, because the third axis follows from them.
TEST_P(EulerAngles, TurnTheAxesAsTheGameExpects) {
  const EulerCase& c = GetParam();
  Transform& t = engine.CreateObject("T").transform();
  t.SetLocalEulerAngles(c.euler);
  EXPECT_VEC3_NEAR(t.forward(), c.forward);
  EXPECT_VEC3_NEAR(t.right(), c.right);
}

// In the last row a pitch of 45 tips forward from +z to (0, -0.707, 0.707), and a yaw of 90 then
// carries the z part to +x, giving (0.707, -0.707, 0). Right is untouched by the pitch, and the
// yaw takes it from +x to -z.
INSTANTIATE_TEST_SUITE_P(
    Table, EulerAngles,
    ::testing::Values(
        EulerCase{"none", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        EulerCase{"positive yaw takes +z towards +x", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        EulerCase{"negative yaw", {0, -90, 0}, {-1, 0, 0}, {0, 0, 1}},
        EulerCase{"positive pitch looks down", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}},
        EulerCase{"roll leaves forward alone", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}},
        // Z first, then X, then Y: the roll tips right to up, the pitch turns
        // that up to +z, and the yaw carries it round to +x.
        EulerCase{"roll, then pitch, then yaw", {90, 90, 90}, {0, -1, 0}, {1, 0, 0}},
        EulerCase{"pitch then yaw", {45, 90, 0}, {0.70710678f, -0.70710678f, 0}, {0, 0, -1}}));

TEST(EulerOrder, QuatFromEulerIsYawTimesPitchTimesRoll) {
  const glm::vec3 e(30, 45, 60);
  // A quaternion product applies its rightmost factor first, so the roll stands last in the
  // product.
  const glm::quat expected = glm::angleAxis(glm::radians(e.y), glm::vec3(0, 1, 0)) *
                             glm::angleAxis(glm::radians(e.x), glm::vec3(1, 0, 0)) *
                             glm::angleAxis(glm::radians(e.z), glm::vec3(0, 0, 1));
  const glm::quat q = Transform::QuatFromEuler(e);
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-6f);
}

TEST(EulerOrder, AnglesReadBackInTheEditorsRange) {
  struct Case {
    glm::vec3 in;
    glm::vec3 out;
  };
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},    // negative angles read back in [0, 360)
      {{0, 370, 0}, {0, 10, 0}},
      {{80, 200, 10}, {80, 200, 10}},
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 back = Transform::EulerFromQuat(Transform::QuatFromEuler(c.in));
    EXPECT_VEC3_NEAR(back, c.out);
  }
  // Straight down: the heading survives, whatever happens to the roll.
  const glm::quat down = Transform::QuatFromEuler({90, 30, 0});
  // At a pitch of 90 the yaw and roll turn about the same line, so the original pair of angles
  // cannot be recovered. The rotations are compared instead of the angles.
  const glm::quat again = Transform::QuatFromEuler(Transform::EulerFromQuat(down));
  EXPECT_NEAR(std::abs(glm::dot(down, again)), 1.0f, 1e-5f);
}

// The order of the members matters: the child is created from the parent reference, which has to
// be initialised first.
class Transforms : public farmtest::EngineFixture {
 protected:
  SceneObject& parent = engine.CreateObject("Parent");
  SceneObject& child = engine.CreateChild(parent, "Child");
};

TEST_F(Transforms, WorldPositionFollowsTheParentsPlaceTurnAndScale) {
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  // Scale applies first, then turn, then place: (0, 1, 1) doubles to (0, 2, 2), the yaw of 90
  // turns that to (2, 2, 0), and the parent's 10 along x makes (12, 2, 0).
  child.transform().SetLocalPosition({0, 1, 1});
  EXPECT_VEC3_NEAR(child.transform().position(), glm::vec3(12, 2, 0));
  EXPECT_VEC3_NEAR(child.transform().forward(), glm::vec3(1, 0, 0));
  EXPECT_VEC3_NEAR(child.transform().lossyScale(), glm::vec3(2, 2, 2));
}

TEST_F(Transforms, SetPositionUnderAParentKeepsTheWorldPoint) {
  parent.transform().SetLocalPosition({5, 0, 5});
  parent.transform().SetLocalEulerAngles({0, 45, 0});
  child.transform().SetPosition({1, 2, 3});
  EXPECT_VEC3_NEAR(child.transform().position(), glm::vec3(1, 2, 3));
  // These are world angles, and the parent already supplies the 45 degrees of yaw, so nothing is
  // left for the child's local rotation.
  child.transform().SetEulerAngles({0, 45, 0});
  EXPECT_VEC3_NEAR(child.transform().localEulerAngles(), glm::vec3(0, 0, 0));
}

TEST_F(Transforms, LookAtPointsForwardAtTheTargetWithWorldUpAsUp) {
  Transform& t = parent.transform();
  t.SetPosition({1, 0, 1});
  // The direction is the target minus the object's own place, (3, 3, 0), not the target point
  // itself.
  t.LookAt(glm::vec3(4, 3, 1));
  EXPECT_VEC3_NEAR(t.forward(), glm::normalize(glm::vec3(3, 3, 0)));
  EXPECT_NEAR(t.right().y, 0.0f, kTol) << "no roll: right stays level";
  EXPECT_GT(t.up().y, 0.0f);
}

TEST_F(Transforms, LookAtStraightUpOrAtItselfStaysFinite) {
  Transform& t = parent.transform();
  // Looking along world up leaves no level right axis to derive from the two, since their cross
  // product is zero. The roll is then a free choice, so forward alone is checked.
  t.LookAt(glm::vec3(0, 5, 0));
  EXPECT_VEC3_NEAR(t.forward(), glm::vec3(0, 1, 0));
  const glm::quat before = t.localRotation();
  // The direction has no length and cannot be normalised. The rotation must be left exactly as it
  // was, hence the comparison without a tolerance.
  t.LookAt(t.position());
  EXPECT_EQ(t.localRotation(), before) << "looking at its own place changes nothing";
}

TEST_F(Transforms, LookAtFromAChildUsesWorldSpace) {
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  // The child has to take a local yaw of -90 to cancel its parent's 90; a world rotation stored as
  // the local one would leave it facing +x.
  child.transform().LookAt(glm::vec3(0, 0, 10));
  EXPECT_VEC3_NEAR(child.transform().forward(), glm::vec3(0, 0, 1));
}

TEST_F(Transforms, RotateInSelfSpaceDiffersFromWorldSpaceOnATiltedObject) {
  Transform& self = parent.transform();
  Transform& world = engine.CreateObject("Other").transform();
  self.SetLocalEulerAngles({0, 0, 90});  // rolled: its own y is the world's -x
  world.SetLocalEulerAngles({0, 0, 90});
  // The roll has turned the object's own y to -x, and 90 degrees about -x lifts forward from +z to
  // +y. About the world's y the same angle takes forward to +x.
  self.Rotate(glm::vec3(0, 1, 0), 90.0f, Space::Self);
  world.Rotate(glm::vec3(0, 1, 0), 90.0f, Space::World);
  EXPECT_VEC3_NEAR(world.forward(), glm::vec3(1, 0, 0));
  EXPECT_VEC3_NEAR(self.forward(), glm::vec3(0, 1, 0));
}

TEST_F(Transforms, TranslateMovesAlongTheObjectsOwnAxes) {
  parent.transform().SetLocalEulerAngles({0, 90, 0});
  // Without a Space argument the move follows the object's own axes: after a yaw of 90 its +z is
  // the world's +x.
  parent.transform().Translate({0, 0, 2});
  EXPECT_VEC3_NEAR(parent.transform().position(), glm::vec3(2, 0, 0));
  parent.transform().Translate({0, 0, 2}, Space::World);
  EXPECT_VEC3_NEAR(parent.transform().position(), glm::vec3(2, 0, 2));
}

TEST_F(Transforms, PointsGoThroughEveryLevelAsTheMatricesDo) {
  // Three levels, each moved, turned and scaled unevenly.
  SceneObject& grandchild = engine.CreateChild(child, "Grandchild");
  // Uneven scales under rotated parents produce shear, which a single place, turn and scale cannot
  // express. Folding the levels into one such set would give the wrong point here, though it would
  // pass with even scales.
  parent.transform().SetLocalPosition({3, -1, 2});
  parent.transform().SetLocalEulerAngles({10, 70, -20});
  parent.transform().SetLocalScale({2, 1, 0.5f});
  child.transform().SetLocalPosition({0, 4, -3});
  child.transform().SetLocalEulerAngles({-35, 15, 80});
  child.transform().SetLocalScale({1, 3, 2});
  grandchild.transform().SetLocalPosition({1, 1, 1});
  grandchild.transform().SetLocalEulerAngles({5, -120, 30});
  grandchild.transform().SetLocalScale({0.25f, 1, 4});

  const Transform& t = grandchild.transform();
  const glm::vec3 local(0.7f, -2.0f, 1.5f);
  // The w of 1 brings the translation in; with 0 the vector would be turned and scaled but not
  // moved.
  const glm::vec3 by_matrix = glm::vec3(t.localToWorld() * glm::vec4(local, 1.0f));
  EXPECT_VEC3_NEAR(t.TransformPoint(local), by_matrix);
  // glm stores matrices by column, and the fourth column holds the translation.
  EXPECT_VEC3_NEAR(t.position(), glm::vec3(t.localToWorld()[3]));
  EXPECT_VEC3_NEAR(t.InverseTransformPoint(by_matrix), local);
}

// Change stamps tell a system that mirrors world poses what it may skip.
TEST_F(Transforms, ChangeStampsCoverTheObjectItsAncestorsAndNewParents) {
  SceneObject& grandchild = engine.CreateChild(child, "Grandchild");
  SceneObject& other = engine.CreateObject("Other");
  struct Change {
    const char* what;
    std::function<void()> act;
    // Whether the change alters the grandchild's world pose, and so whether its stamp must move.
    bool grandchild_moves;
  };
  // The cases run in order on one scene. The root's world rotation is set to the identity it
  // already has and still has to count as a change, so a stamp follows the call and not a
  // comparison of values.
  const std::vector<Change> changes = {
      {"its own place", [&] { grandchild.transform().SetLocalPosition({1, 0, 0}); }, true},
      {"its parent's turn", [&] { child.transform().SetLocalEulerAngles({0, 30, 0}); }, true},
      {"the root's scale", [&] { parent.transform().SetLocalScale({2, 2, 2}); }, true},
      {"the root's world rotation", [&] { parent.transform().SetRotation(glm::quat(1, 0, 0, 0)); }, true},
      {"a turn in its own space", [&] { grandchild.transform().Rotate({0, 1, 0}, 10.0f); }, true},
      {"another tree", [&] { other.transform().SetLocalPosition({5, 0, 0}); }, false},
      {"a new child below it", [&] { engine.CreateChild(grandchild, "Leaf"); }, false},
  };
  for (const Change& change : changes) {
    const uint64_t before = Transform::LatestStamp();
    const uint64_t hierarchy = Transform::HierarchyVersion();
    // Right after the latest stamp is read nothing can be newer, so a failure here means the
    // starting point is wrong and the case would prove nothing.
    ASSERT_TRUE(grandchild.transform().UnchangedSince(before)) << change.what;
    change.act();
    EXPECT_EQ(!grandchild.transform().UnchangedSince(before), change.grandchild_moves) << change.what;
    // Anything that changed inside a tree shows at its root.
    const bool tree_changed = parent.transform().subtreeChangedAt() > before;
    // A new child marks the tree as changed although the grandchild's own pose stays put; a change
    // in another tree must not reach this root.
    EXPECT_EQ(tree_changed, change.grandchild_moves || std::string(change.what) == "a new child below it")
        << change.what;
    // Moving, turning and scaling leave the hierarchy version alone, so something built from the
    // tree's shape needs rebuilding only when the shape changes.
    EXPECT_EQ(Transform::HierarchyVersion() != hierarchy, std::string(change.what) == "a new child below it")
        << change.what;
  }
  EXPECT_EQ(&grandchild.transform().root(), &parent.transform());
}

// A watched transform is listed once when it or a transform above it
// changes, so a system can look at the few that moved instead of them all.
TEST_F(Transforms, MovedWatchesNameTheChangedTransformAboveAWatchOnce) {
  SceneObject& watched = engine.CreateChild(child, "Watched");
  SceneObject& sibling = engine.CreateChild(child, "Sibling");
  SceneObject& leaf = engine.CreateChild(watched, "Leaf");
  SceneObject& other = engine.CreateObject("Other");
  watched.transform().AddWatch();
  struct Change {
    const char* what;
    std::function<void()> act;
    // What the list must name: the transforms that were changed, not the watched ones affected by
    // them, in the order the changes were made.
    std::vector<const SceneObject*> listed;
  };
  // These cases build on one another: the move to another tree decides what the two after it must
  // list, so they cannot be reordered freely. Changing a sibling or a child below lists nothing,
  // because neither is the watched transform or above it.
  const std::vector<Change> changes = {
      {"its own place, twice",
       [&] {
         watched.transform().SetLocalPosition({1, 0, 0});
         watched.transform().SetLocalPosition({2, 0, 0});
       },
       {&watched}},
      {"its parent's turn",
       [&] {
         child.transform().SetLocalEulerAngles({0, 30, 0});
       },
       {&child}},
      {"the root, then the object",
       [&] {
         parent.transform().SetLocalScale({2, 2, 2});
         watched.transform().Rotate({0, 1, 0}, 10.0f);
       },
       {&parent, &watched}},
      {"a sibling",
       [&] {
         sibling.transform().SetLocalPosition({0, 1, 0});
       },
       {}},
      {"a child below it",
       [&] {
         leaf.transform().SetLocalPosition({0, 1, 0});
       },
       {}},
      {"another tree",
       [&] {
         other.transform().SetLocalPosition({5, 0, 0});
       },
       {}},
      {"a move to another tree", [&] { other.AddChild(child.DetachChild(watched)); }, {&watched}},
      {"the old tree after the move",
       [&] {
         // The watch has left this tree, so moving its old root no longer lists anything.
         parent.transform().SetLocalPosition({0, 3, 0});
       },
       {}},
      {"the new tree after the move",
       [&] {
         other.transform().SetLocalPosition({6, 0, 0});
       },
       {&other}},
  };
  std::vector<Transform*> moved;
  // Empties whatever the setup left on the list, so that the first case sees just its own change.
  engine.TakeMovedWatches(moved);
  for (const Change& change : changes) {
    change.act();
    // Taking the list clears it for the next case, and the vector's old contents are replaced, so
    // it can be reused without being cleared here.
    engine.TakeMovedWatches(moved);
    std::vector<const SceneObject*> listed;
    for (const Transform* t : moved) listed.push_back(&t->sceneObject());
    EXPECT_EQ(listed, change.listed) << change.what;
  }
  watched.transform().RemoveWatch();
  // This object is now above the formerly watched one, and the last case showed that moving it is
  // listed while the watch stands. An empty list therefore shows the watch is gone.
  other.transform().SetLocalPosition({7, 0, 0});
  engine.TakeMovedWatches(moved);
  EXPECT_TRUE(moved.empty()) << "a watch removed";
}

// A listed transform destroyed before the list is taken leaves it.
TEST_F(Transforms, AMovedWatchDestroyedBeforeItIsTakenIsNotListed) {
  SceneObject& watched = engine.CreateChild(child, "Watched");
  watched.transform().AddWatch();
  watched.transform().SetLocalPosition({1, 0, 0});
  // Both changes are listed by now, the watched object's and its parent's. Destroying the watched
  // one must remove its own entry, which would otherwise point at a dead transform, and keep the
  // parent's.
  parent.transform().SetLocalPosition({0, 1, 0});
  platform::Destroy(watched);
  Step();
  std::vector<Transform*> moved;
  engine.TakeMovedWatches(moved);
  // An ASSERT, because the next line indexes the list and must not run when it is empty.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0], &parent.transform());
}

TEST_F(Transforms, HierarchyThroughTheTransform) {
  EXPECT_EQ(child.transform().parent(), &parent.transform());
  // A root has a null parent, which is how code walking upwards knows where to stop.
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_EQ(parent.transform().childCount(), 1);
  EXPECT_EQ(&parent.transform().child(0).sceneObject(), &child);
}

}  // namespace
