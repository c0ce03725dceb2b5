// `farmgame check` on the shipped scenes and on broken copies of them: the
// per-level report names the level and the reason that makes it impossible.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/tools/check_command.h"
#include "app/cli/exit_codes.h"
#include "app/tools/level_report.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Tests read this folder in place; edits are made in a ScenesCopy, so the shipped files stay as
// they are.
const fs::path kScenes = fs::path(FARM_SOURCE_DIR) / "scenes";

using farmtest::ReadFile;

// The command's exit code and its whole report, kept together so a failed expectation can print
// the report.
struct CheckOutput {
  int exit_code;
  std::string text;
};

// Calls the check command in-process and collects its report in a string stream, so no shell or
// log file is involved.
CheckOutput Check(const fs::path& dir) {
  std::ostringstream out;
  farmapp::CheckOptions options;
  options.scenes_dir = dir.string();
  const int code = farmapp::RunCheck(options, out);
  return {code, out.str()};
}

// A copy of the shipped scenes in a fresh folder of its own, edited as text.
class ScenesCopy {
 public:
  // Copies just the regular files at the top level of the folder; subfolders are passed over. The
  // members are initialised before this body runs, so dir_ already names the temporary folder.
  ScenesCopy() {
    for (const auto& entry : fs::directory_iterator(kScenes)) {
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }

  const fs::path& dir() const { return dir_; }

  // Replaces the first `from` after `anchor` in the gameplay scene (or the named scene).
  void Edit(const std::string& anchor, const std::string& from, const std::string& to,
            const std::string& scene = "SampleScene") {
    // The scene's name becomes its file name: "MainMenu" edits MainMenu.scene.json.
    const fs::path file = dir_ / (scene + ".scene.json");
    std::string text = ReadFile(file);
    const size_t at = text.find(anchor);
    // A fatal assertion leaves Edit alone, not the calling test, which goes on with the file
    // unchanged but is already marked as failed. An anchor that no longer matches therefore cannot
    // go unnoticed.
    ASSERT_NE(at, std::string::npos) << anchor;
    // The search begins at the anchor's first character, not after its end, so the anchor and the
    // replaced text may be the same string, as in the button rows that change "name": "5".
    const size_t hit = text.find(from, at);
    ASSERT_NE(hit, std::string::npos) << from;
    text.replace(hit, from.size(), to);
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // next Edit or Check reads it. Further edits build on this one.
    std::ofstream(file) << text;
  }

 private:
  // Must stay declared before dir_, which is a reference obtained from it; members are initialised
  // in the order of their declaration.
  farmtest::TempFolder folder_{"farm-content"};
  const fs::path& dir_ = folder_.path();
};

// A copy of the shipped scenes whose gameplay scene has one edit made to its text.
class BrokenCopy : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts from an unedited copy.
  // dir_ below refers into this member and has to follow it.
  ScenesCopy copy_;
  const fs::path& dir_ = copy_.dir();
  void Edit(const std::string& anchor, const std::string& from, const std::string& to) {
    copy_.Edit(anchor, from, to);
  }
};

TEST(ShippedScenes, PassTheCheckAndReportAllLevels) {
  const CheckOutput check = Check(kScenes);
  EXPECT_EQ(check.exit_code, farmapp::kExitOk) << check.text;
  // The colon after the number keeps "level 1" from being satisfied by the line of level 10 or 11.
  for (int level = 0; level < 24; ++level) {
    EXPECT_NE(check.text.find("level " + std::to_string(level) + ": route PickTractor"), std::string::npos) << level;
  }
  EXPECT_NE(check.text.find("check: 24 levels, 0 impossible"), std::string::npos) << check.text;
  // Searched with its colon, because the summary line itself contains the words "0 impossible".
  EXPECT_EQ(check.text.find("impossible:"), std::string::npos) << check.text;
}

TEST(ShippedScenes, ReportTheRouteThePickUpAndTheField) {
  const farmapp::LevelReport report = farmapp::BuildLevelReport(kScenes);
  // Has to be fatal: the fixed indexes 0, 10 and 15 below would read past the end of a shorter
  // list.
  ASSERT_EQ(report.levels.size(), 24u);
  const farmapp::LevelSummary& plough = report.levels[0];
  EXPECT_EQ(plough.route_tags, (std::vector<std::string>{"PickTractor", "MainPickUp", "Check", "Check1"}));
  EXPECT_EQ(plough.field, "Field");
  // A field of 17 x 16 pieces gives 272 tiles.
  EXPECT_GE(plough.field_tiles, 272);
  EXPECT_NE(plough.pick_up.find("Tractoritems[0]"), std::string::npos);
  const farmapp::LevelSummary& harvest = report.levels[10];
  EXPECT_EQ(harvest.vehicle, "Harvester");
  EXPECT_EQ(harvest.field, "Field1");
  const farmapp::LevelSummary& crates = report.levels[15];
  EXPECT_EQ(crates.route_tags.back(), "Finish");
  EXPECT_NE(crates.load.find("item4"), std::string::npos);
  EXPECT_EQ(crates.field, "none");
}

// The work completes at 259 tiles: 17 x 16 = 272 leaves 13 to spare, while 20 x 10 = 200 falls 59
// short.
TEST_F(BrokenCopy, AFieldOf200TilesMakesItsFieldLevelsImpossible) {
  // The first field in the file is `Field`: 20 x 10 pieces instead of 17 x 16.
  Edit("\"name\": \"Field\"", "\"count\": [17, 16]", "\"count\": [20, 10]");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  for (int level : {0, 1, 2, 3, 4}) {
    EXPECT_NE(check.text.find("level " + std::to_string(level) +
                              " is impossible: its field Field has 200 tiles; the work completes at 259"),
              std::string::npos)
        << check.text;
  }
  // Levels 5 and 11 drive past that field; they do not work it.
  EXPECT_EQ(check.text.find("level 5 is impossible"), std::string::npos) << check.text;
  EXPECT_EQ(check.text.find("level 6 is impossible"), std::string::npos) << check.text;
  // The total also guards the levels not looked for by name: a sixth impossible level would change
  // this line.
  EXPECT_NE(check.text.find("check: 24 levels, 5 impossible"), std::string::npos) << check.text;
}

TEST_F(BrokenCopy, ARouteWithoutItsFinishIsImpossible) {
  // The trigger stays in the route and just loses its tag, so the missing finish is the one thing
  // wrong.
  Edit("\"name\": \"L14\"", "\"tag\": \"Finish\"", "\"tag\": \"Check\"");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  EXPECT_NE(check.text.find("level 14 is impossible: its route has no \"Finish\" trigger"), std::string::npos)
      << check.text;
  EXPECT_NE(check.text.find("check: 24 levels, 1 impossible"), std::string::npos) << check.text;
}

TEST_F(BrokenCopy, APickTractorThatIsNotFirstIsImpossible) {
  // The walking character's trigger moved behind the shed's pick-up.
  Edit("\"name\": \"L20\"", "\"name\": \"00_PickTractor\"", "\"name\": \"00_PickTractor\", \"tag\": \"Check\"");
  // With both edits made the route still has a "PickTractor", but behind a "Check", so it is the
  // order that is reported and not a missing checkpoint.
  Edit("\"name\": \"L20\"", "\"tag\": \"MainPickUp\"", "\"tag\": \"PickTractor\"");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  EXPECT_NE(check.text.find("level 20 is impossible: its route's first checkpoint is \"Check\", not \"PickTractor\""),
            std::string::npos)
      << check.text;
}

TEST_F(BrokenCopy, ALevelWithoutAnObjectItsRulesNeedIsImpossible) {
  // Level 17 starts on foot at its own point.
  Edit("\"name\": \"L17\"", "\"tag\": \"PlayerStartingPoint\"", "\"tag\": \"Untagged\"");
  // The object itself remains; the level's needs are looked up by tag, so taking the tag away is
  // enough.
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  EXPECT_NE(check.text.find("level 17 is impossible: its content has no \"PlayerStartingPoint\""), std::string::npos)
      << check.text;
}

// What a level's row of rules asks of the scene, broken one row at a time: the
// report must read the row (the market's trolley, the bus's stop, the load
// carried from the start) and name the one level that needs it.
TEST(BrokenCopyOfARule, MakesOnlyTheLevelWhoseRuleNeedsItImpossible) {
  const struct {
    const char* rule;
    const char* anchor;
    const char* from;
    const char* to;
    const char* line;
  } kCases[] = {
      {"level 5 shows the corn trolley by the road", "\"Trollypum\": \"MarketPumpkins\"",
       "\"TrollyCorn\": \"MarketCorn\",", "", "level 5 is impossible: GameManager.TrollyCorn is not set"},
      {"level 11 shows the pumpkin trolley by the road", "\"InstructionPanal\"", "\"Trollypum\": \"MarketPumpkins\",",
       "", "level 11 is impossible: GameManager.Trollypum is not set"},
      {"level 19 tows the bus to its stop", "\"type\": \"BusControlScript\"",
       "\"MovToW\": [\"Environment/Village/BusShed/Bay0\", \"Environment/Village/BusShed/Bay1\"],", "",
       "level 19 is impossible: the towed bus has no BusControlScript with points to roll to"},
      {"level 23 carries its logs from the start", "\"item3\"", "\"item3\": \"Vehicles/Tractor/Trolley/Logs\",", "",
       "level 23 is impossible: the vehicle's load item3 is not set"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule);
    ScenesCopy copy;
    copy.Edit(c.anchor, c.from, c.to);
    const CheckOutput check = Check(copy.dir());
    EXPECT_NE(check.text.find(c.line), std::string::npos) << check.text;
    EXPECT_NE(check.text.find("check: 24 levels, 1 impossible"), std::string::npos) << check.text;
  }
}

TEST_F(BrokenCopy, ACropOnTheFieldPiecesMakesTheHarvestLevelsImpossible) {
  // Cutting the crop would remove the piece's grown look with it.
  Edit("\"name\": \"Grown\"", "\"type\": \"MeshRenderer\",", "\"type\": \"Crop\"}, {\"type\": \"MeshRenderer\",");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  for (int level : {4, 10}) {
    EXPECT_NE(check.text.find("level " + std::to_string(level) + " is impossible: 272 pieces of Field" +
                              (level == 10 ? "1" : "") +
                              " carry a Crop; cutting it takes away a look the harvester switches"),
              std::string::npos)
        << check.text;
  }
  EXPECT_NE(check.text.find("check: 24 levels, 2 impossible"), std::string::npos) << check.text;
}

TEST_F(BrokenCopy, AMissingInstructionTextIsAFaultOfAPlayableLevel) {
  // Level 23's text, the last of the list, taken out.
  Edit("\"A truck has broken down on the west road.", "workshop.\",", "workshop.\"");
  Edit("\"Instruc\"",
       "\"The trolley is loaded with logs. Walk to the tractor and deliver them to the west farm, past the check "
       "post.\"",
       "");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  EXPECT_NE(check.text.find("  level 23 has a fault: no instruction text\n"), std::string::npos) << check.text;
  EXPECT_EQ(check.text.find("is impossible"), std::string::npos) << check.text;
  EXPECT_NE(check.text.find("check: 24 levels, 0 impossible, 1 with faults"), std::string::npos) << check.text;
}

TEST_F(BrokenCopy, AnEmptyInstructionTextIsAFaultOfAPlayableLevel) {
  // The entry is emptied rather than removed, so the texts after it keep their places and level 2
  // alone is affected.
  Edit("\"Instruc\"", "\"Fit the seed drill at the shed and sow the whole east field.\"", "\"\"");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  EXPECT_NE(check.text.find("  level 2 has a fault: its instruction text is empty\n"), std::string::npos) << check.text;
  EXPECT_EQ(check.text.find("is impossible"), std::string::npos) << check.text;
}

// The play area's edge: a hedge that stops nothing (a trigger in a wall's
// place) leaves every level's ground open to the land's end, which the check
// names; the level can still be played, so it is a fault, not impossible.
// The thin fences at the road ends, and the walls the ring is made of, close
// it on the shipped scenes (the first test).
TEST_F(BrokenCopy, AHedgeThatStopsNothingOpensEveryLevelToTheVoid) {
  Edit("\"position\": [278.0, 0, 200.0]", "{\"type\": \"BoxCollider\", \"size\": [1.2, 2.4, 493.2]",
       "{\"type\": \"BoxCollider\", \"isTrigger\": true, \"size\": [1.2, 2.4, 493.2]");
  const CheckOutput check = Check(dir_);
  EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
  for (int level : {0, 13, 23}) {
    EXPECT_NE(check.text.find("  level " + std::to_string(level) +
                              " has a fault: its reachable ground runs off the land at x 599.8, z "),
              std::string::npos)
        << check.text;
  }
  EXPECT_EQ(check.text.find("is impossible"), std::string::npos) << check.text;
  EXPECT_NE(check.text.find("check: 24 levels, 0 impossible, 24 with faults"), std::string::npos) << check.text;
}

// The menu's level buttons: the lock display reads the level from the
// button's name, the choice passes its own index; the two must agree.
TEST(LevelButtons, ANameThatIsNoLevelIndexOrDiffersFromTheChoiceIsFlagged) {
  struct Row {
    const char* what;
    const char* anchor;
    const char* from;
    const char* to;
    const char* fault;
  };
  const Row rows[] = {
      {"a word for a name", "\"name\": \"5\"", "\"name\": \"5\"", "\"name\": \"Five\"",
       "level button \"MenuCanvas/LevelPanel1/Five\" in MainMenu: its name is not a level index in decimal digits "
       "(0-23)"},
      {"a name past the last level", "\"name\": \"5\"", "\"name\": \"5\"", "\"name\": \"24\"",
       "level button \"MenuCanvas/LevelPanel1/24\" in MainMenu: its name is not a level index in decimal digits "
       "(0-23)"},
      {"a name with a sign", "\"name\": \"5\"", "\"name\": \"5\"", "\"name\": \"+5\"",
       "level button \"MenuCanvas/LevelPanel1/+5\" in MainMenu: its name is not a level index in decimal digits "
       "(0-23)"},
      {"a choice of another level", "\"name\": \"17\"", "\"arg\": 17", "\"arg\": 18",
       "level button \"MenuCanvas/LevelPanel2/17\" in MainMenu: its Level1 passes 18, not the level its name gives"},
      {"a choice without an index", "\"name\": \"3\"", ", \"arg\": 3", "",
       "level button \"MenuCanvas/LevelPanel1/3\" in MainMenu: its Level passes no level index"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScenesCopy copy;
    copy.Edit(row.anchor, row.from, row.to, "MainMenu");
    const CheckOutput check = Check(copy.dir());
    EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
    EXPECT_NE(check.text.find(std::string("  ") + row.fault + "\n"), std::string::npos) << check.text;
    EXPECT_NE(check.text.find("check: 24 levels, 0 impossible; 1 faulty level button\n"), std::string::npos)
        << check.text;
  }
}

// A panel that the back key leaves must have a button that goes the same
// way, or a player with only a mouse or a finger is stuck on it.
TEST(PanelExits, APanelLeftOnlyByTheBackKeyIsFlagged) {
  const CheckOutput shipped = Check(kScenes);
  EXPECT_EQ(shipped.text.find("cannot go back"), std::string::npos) << shipped.text;

  struct Row {
    const char* what;
    const char* anchor;
    const char* panel;
    const char* goes_to;
    const char* buttons;
  };
  const Row rows[] = {
      {"the selection panel without its Back", "\"name\": \"Sel23\"", "MenuCanvas/SelectionPanal",
       "MenuCanvas/LevelPanel1", "Start"},
      {"the mode selection without its Back", "\"name\": \"C1\"", "MenuCanvas/ModeSelection",
       "MenuCanvas/MainCanvas", "C1, F1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScenesCopy copy;
    copy.Edit(row.anchor, "\"name\": \"Back\"", "\"name\": \"Back\", \"active\": false", "MainMenu");
    const CheckOutput check = Check(copy.dir());
    EXPECT_EQ(check.exit_code, farmapp::kExitFailure) << check.text;
    const std::string fault = std::string("object \"") + row.panel + "\": the back key leaves this panel for \"" +
                              row.goes_to + "\" but none of its buttons (" + row.buttons +
                              ") goes there: a player with a mouse or a finger cannot go back from it\n";
    EXPECT_NE(check.text.find(fault), std::string::npos) << check.text;
    EXPECT_NE(check.text.find("check: 1 panel a mouse or a finger cannot go back from\n"), std::string::npos)
        << check.text;
  }
}

}  // namespace
