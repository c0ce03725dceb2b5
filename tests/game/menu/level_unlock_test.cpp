// The level buttons' locks: each reads its own panel's counter on its first
// frame and sets its button's interactable state once.

#include <gtest/gtest.h>

#include "menu_scene.h"

namespace {

using namespace menutest;
namespace keys = game::keys;

class LevelButtons : public MenuWorld {
 protected:
  void SetUp() override {
    MenuWorld::SetUp();
    // Only sets a flag, so it must come before a test opens the menu.
    with_level_buttons = true;
  }
  // Opens both level panels (their buttons decide now) and lists the pressable ones.
  std::vector<int> PressableAfterOpeningBothPanels() {
    SetShowing("LevelPanel1 LevelPanel2");
    // The buttons decide on their first frame, so without this step their interactable state would
    // still be the scene's.
    Step();
    std::vector<int> out;
    for (int i = 0; i < 24; ++i) {
      // Names keep counting across the panels: the second one holds 12 to 23 and does not restart
      // at 0.
      const char* panel = i < 12 ? "LevelPanel1/" : "LevelPanel2/";
      if (Object(panel + std::to_string(i)).GetComponent<platform::Button>()->interactable) out.push_back(i);
    }
    return out;
  }
  // Both ends are included, so Range(0, 5) gives six levels.
  static std::vector<int> Range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
  }
  static std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// With nothing stored the counters act as 0 and 12, the first index of each panel.
TEST_F(LevelButtons, FreshInstallationUnlocksOnlyTheFirstLevelOfEachPanel) {
  OpenMenuAndStep();
  EXPECT_EQ(PressableAfterOpeningBothPanels(), (std::vector<int>{0, 12}));
  EXPECT_TRUE(Errors().empty());
}

// A level is open when its index is not above its panel's counter: 5 opens 0 to 5. A counter of 5
// for the second panel opens nothing there, as its lowest index is 12.
TEST_F(LevelButtons, ACounterUnlocksEveryLevelUpToAndIncludingIt) {
  struct Row {
    const char* why;
    int first_counter, second_counter;
    std::vector<int> pressable;
  };
  const Row rows[] = {
      {"first panel at 5", 5, 12, Join(Range(0, 5), {12})},
      {"second panel at its last level", 0, 23, Join({0}, Range(12, 23))},
      {"each panel reads its own key", 11, 17, Join(Range(0, 11), Range(12, 17))},
      // Counters are not validated: out of range locks or unlocks a whole panel.
      {"above the first panel, below the second", 23, 5, Range(0, 11)},
      {"below both panels", -1, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // A new store for each row, so no counter carries over. It is provided and filled before the
    // menu opens, because the buttons read it on their first frame.
    store = std::make_shared<platform::MemoryStore>();
    engine.Provide<platform::KeyValueStore>(store);
    store->SetInt(keys::kLevelsUnlocked, row.first_counter);
    store->SetInt(keys::kLevelsUnlocked1, row.second_counter);
    OpenMenuAndStep();
    EXPECT_EQ(PressableAfterOpeningBothPanels(), row.pressable);
  }
}

TEST_F(LevelButtons, TheDecisionIsTakenOnceOnTheButtonsFirstFrame) {
  store->SetInt(keys::kLevelsUnlocked, 3);
  OpenMenuAndStep();
  ASSERT_EQ(PressableAfterOpeningBothPanels(), Join(Range(0, 3), {12}));
  // Raised after the decision; closing and reopening the panels must not make the buttons read it
  // again, so levels 4 to 11 stay locked.
  store->SetInt(keys::kLevelsUnlocked, 11);
  SetShowing("");
  Step();
  EXPECT_EQ(PressableAfterOpeningBothPanels(), Join(Range(0, 3), {12}));
  auto& lock = *Object("LevelPanel1/3").GetComponent<game::LevelUnlock1>();
  EXPECT_EQ(lock.level(), 3);
}

// Lock components on their own, without the menu.
class LevelButtonFaults : public farmtest::EngineFixture {
 protected:
  std::shared_ptr<platform::MemoryStore> store = std::make_shared<platform::MemoryStore>();
  void SetUp() override {
    engine.Provide<platform::KeyValueStore>(store);
    // Both counters are at their panel's last level, so a stored value cannot be what keeps a
    // button locked here.
    store->SetInt(keys::kLevelsUnlocked, 11);
    store->SetInt(keys::kLevelsUnlocked1, 23);
  }
  // Sets the button's state before adding the lock, which has not decided anything until the next
  // step.
  template <class Lock>
  platform::Button& ButtonNamed(const std::string& name, bool interactable) {
    platform::SceneObject& o = engine.CreateObject(name);
    auto& b = o.AddComponent<platform::Button>();
    b.interactable = interactable;
    o.AddComponent<Lock>();
    return b;
  }
};

TEST_F(LevelButtonFaults, ANameThatIsNotADecimalNumberLeavesTheButtonAsTheSceneSetIt) {
  // Several of these would pass a lenient parser: 3a if it stops at the first letter, a leading
  // space or plus sign if it skips them. The last is all digits but too large for a 32-bit
  // integer.
  const char* names[] = {"Level3", "3a", " 3", "3 ", "", "+3", "0x3", "99999999999"};
  for (const char* name : names) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    // Buttons from earlier names stay in the engine, but they have already had their first frame,
    // so only the two new ones can log after this.
    log.Clear();
    platform::Button& locked = ButtonNamed<game::LevelUnlock1>(name, false);
    // Starts open, so the test also shows that a bad name does not lock a button.
    platform::Button& open = ButtonNamed<game::LevelUnlock>(name, true);
    Step();
    EXPECT_FALSE(locked.interactable);
    EXPECT_TRUE(open.interactable);
    ASSERT_EQ(Errors().size(), 2u);  // one line per button
    EXPECT_NE(Errors()[0].find("is not a level index"), std::string::npos) << Errors()[0];
  }
}

TEST_F(LevelButtonFaults, ALockWithoutAButtonLogsOneFault) {
  // The name is a valid index, which leaves the missing button as the one fault; three frames show
  // it is logged once.
  engine.CreateObject("4").AddComponent<game::LevelUnlock1>();
  Step(3);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("has no Button"), std::string::npos) << Errors()[0];
}

}  // namespace
