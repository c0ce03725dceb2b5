// Waypoint sets: members follow the set's own active flag.

#include <gtest/gtest.h>

#include "game/traffic/wp_script.h"
#include "support/engine_fixture.h"

namespace {

using platform::SceneObject;

// The members hang under a root of their own, not under the set. They inherit nothing from the
// set's active state, so any change seen in them comes from WPScript.
class WaypointSetTest : public farmtest::EngineFixture {
 protected:
  SceneObject& set_object = engine.CreateObject("Set");
  std::vector<SceneObject*> members;

  void SetUp() override {
    // Switched off before WPScript is added, so the first activation happens inside the test,
    // after WayP is filled.
    set_object.SetActive(false);
    SceneObject& root = engine.CreateObject("Waypoints");
    for (int i = 0; i < 3; ++i) {
      SceneObject& member = engine.CreateChild(root, "W" + std::to_string(i));
      member.SetTag("W");
      members.push_back(&member);
    }
    auto& set = set_object.AddComponent<game::WPScript>();
    for (SceneObject* m : members) set.WayP.emplace_back(m);
  }

  // The tag search returns active objects only, so its result size is the number of members
  // switched on.
  int ActiveMembers() {
    std::vector<SceneObject*> found;
    return static_cast<int>(engine.FindObjectsWithTag("W", found).size());
  }
};

TEST_F(WaypointSetTest, MembersFollowTheSetWhateverTheirOwnState) {
  members[1]->SetActive(false);
  set_object.SetActive(true);
  EXPECT_EQ(ActiveMembers(), 3) << "switched-off members come back on";

  members[0]->SetActive(false);
  set_object.SetActive(false);
  for (SceneObject* m : members) EXPECT_FALSE(m->activeSelf()) << m->name();
  EXPECT_EQ(ActiveMembers(), 0) << "a waypoint search sees none of them";

  members[2]->SetActive(true);
  set_object.SetActive(true);
  EXPECT_EQ(ActiveMembers(), 3);
}

// The nested set's own flag stays on throughout; only its parent is switched. The script must
// therefore react to the effective active state.
TEST_F(WaypointSetTest, SetWhoseParentIsSwitchedAlsoSwitchesItsMembers) {
  SceneObject& level = engine.CreateObject("Level");
  level.SetActive(false);
  SceneObject& nested = engine.CreateChild(level, "Nested set");
  auto& set = nested.AddComponent<game::WPScript>();
  set.WayP.emplace_back(members[0]);
  members[0]->SetActive(false);

  level.SetActive(true);
  EXPECT_TRUE(members[0]->activeSelf());
  level.SetActive(false);
  EXPECT_FALSE(members[0]->activeSelf());
}

TEST_F(WaypointSetTest, DestroyedMemberIsSkippedOnTheWayOut) {
  set_object.SetActive(true);
  engine.Destroy(*members[1]);
  // The frame lets the destruction finish, leaving WayP with a reference to an object that is
  // gone.
  Step();

  set_object.SetActive(false);

  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(members[0]->activeSelf());
  EXPECT_FALSE(members[2]->activeSelf());
}

TEST_F(WaypointSetTest, MemberNeverSetIsAFault) {
  // The list becomes member 0, an unset reference, then members 1 and 2. Unlike a destroyed
  // member, an unset one is an error, raised after member 0 was already switched on.
  set_object.GetComponent<game::WPScript>()->WayP.insert(
      set_object.GetComponent<game::WPScript>()->WayP.begin() + 1, platform::Ref<SceneObject>());
  set_object.SetActive(true);
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(members[0]->activeSelf());
}

TEST_F(WaypointSetTest, UnloadingTheSceneDoesNotFaultOnMembersAlreadyGone) {
  set_object.SetActive(true);
  // The members' root comes after the set's, so a scene unload takes it first.
  engine.SetSceneBuilder([](platform::Engine&, const std::string&) {});
  engine.LoadScene("Next");
  Step();
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
