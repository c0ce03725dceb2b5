// The order in which the game's data is looked up, on scratch folders laid
// out as a player's machine would have them: a data folder named by
// $FARMGAME_DATA, the program's own folder (<root>/games), the installed data
// folder below it (<root>/share/games/farmgame) and the prefix the build was
// configured with (<root>/usr/share/games/farmgame).

#include "app/session/data_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using farmapp::DataFolders;
using farmapp::DataLookup;
using farmapp::FindDataFolders;

// The candidates of the lookup, by short name.
constexpr const char* kEnv = "env";
constexpr const char* kProgram = "games";
constexpr const char* kBelowProgram = "share/games/farmgame";
constexpr const char* kConfigured = "usr/share/games/farmgame";
constexpr const char* kLevelMaker = "mine";

// A scratch machine: the folders of the lookup under one temporary root.
class ScratchMachine {
 public:
  ScratchMachine() { fs::create_directories(At(kProgram)); }  // the program is there even when its data is not

  void AddData(const std::string& where) const {
    fs::create_directories(At(where) / "scenes");
    fs::create_directories(At(where) / "assets");
    std::ofstream(At(where) / "scenes" / "build.json") << R"({"scenes": ["Yard"]})";
  }
  DataLookup Lookup() const {
    DataLookup lookup;
    lookup.program_dir = At(kProgram);
    lookup.installed_dir = At(kConfigured);
    return lookup;
  }
  fs::path At(const std::string& where) const { return folder_.path() / where; }

 private:
  farmtest::TempFolder folder_{"farm-data"};
};

class DataLookupOrder : public ::testing::Test {
 protected:
  fs::path At(const std::string& where) const { return machine_.At(where); }
  ScratchMachine machine_;
};

struct OrderCase {
  std::string name;
  std::vector<std::string> with_data;  // folders holding scenes/build.json and assets/
  bool scenes_option = false;          // --scenes names the level maker's folder
  std::optional<std::string> env;      // $FARMGAME_DATA, relative to the scratch root
  std::string expected;                // the folder whose scenes are used
};

TEST(DataLookupOrderTable, TheFirstCandidateThatHoldsWins) {
  const std::vector<std::string> everywhere = {kEnv, kProgram, kBelowProgram, kConfigured, kLevelMaker};
  const OrderCase cases[] = {
      {"the command line before all", everywhere, true, kEnv, kLevelMaker},
      {"$FARMGAME_DATA before the program's folder", everywhere, false, kEnv, kEnv},
      {"the program's folder before the installed one", everywhere, false, std::nullopt, kProgram},
      {"a $FARMGAME_DATA without scenes is passed over", {kProgram, kConfigured}, false, kEnv, kProgram},
      {"an empty $FARMGAME_DATA is passed over", {kProgram}, false, "", kProgram},
      {"the installed folder below the program", {kBelowProgram, kConfigured}, false, std::nullopt, kBelowProgram},
      {"the configured prefix last", {kConfigured}, false, kEnv, kConfigured},
  };
  for (const OrderCase& c : cases) {
    const ScratchMachine machine;
    for (const std::string& where : c.with_data) machine.AddData(where);
    DataLookup lookup = machine.Lookup();
    if (c.scenes_option) lookup.scenes_option = (machine.At(kLevelMaker) / "scenes").string();
    if (c.env) lookup.data_variable = c.env->empty() ? "" : machine.At(*c.env).string();
    const DataFolders found = FindDataFolders(lookup);
    EXPECT_EQ(found.error, "") << c.name;
    EXPECT_EQ(found.scenes, machine.At(c.expected) / "scenes") << c.name;
    EXPECT_EQ(found.assets, machine.At(c.expected) / "assets") << c.name;
  }
}

TEST_F(DataLookupOrder, WhenNoneHoldsTheOneErrorLineNamesEveryCandidateInOrder) {
  fs::create_directories(At(kEnv) / "scenes");  // a scenes folder without its build list
  DataLookup lookup = machine_.Lookup();
  lookup.data_variable = At(kEnv).string();
  const DataFolders found = FindDataFolders(lookup);
  const std::string expected =
      "no game data found: no --scenes given; $FARMGAME_DATA=" + At(kEnv).string() + ": " +
      (At(kEnv) / "scenes/build.json").string() + ": no such file; " +
      (At(kProgram) / "scenes/build.json").string() + ": no such file; " +
      (At(kBelowProgram) / "scenes/build.json").string() + ": no such file; " +
      (At(kConfigured) / "scenes/build.json").string() + ": no such file (give --scenes DIR or set FARMGAME_DATA)";
  EXPECT_EQ(found.error, expected);
  EXPECT_EQ(found.error.find('\n'), std::string::npos);

  lookup.data_variable.reset();
  EXPECT_NE(FindDataFolders(lookup).error.find("no --scenes given; $FARMGAME_DATA is not set; "), std::string::npos);
}

TEST_F(DataLookupOrder, TheConfiguredPrefixReachedFromTheProgramIsTriedOnce) {
  DataLookup lookup = machine_.Lookup();
  lookup.installed_dir = At(kProgram) / ".." / kBelowProgram;
  const std::string error = FindDataFolders(lookup).error;
  const std::string below = (At(kBelowProgram) / "scenes/build.json").string();
  ASSERT_NE(error.find(below), std::string::npos) << error;
  EXPECT_EQ(error.find(below, error.find(below) + 1), std::string::npos) << error;
}

TEST_F(DataLookupOrder, AFolderGivenOnTheCommandLineIsUsedAsGiven) {
  machine_.AddData(kProgram);
  DataLookup lookup = machine_.Lookup();
  // A mistyped --scenes is not replaced by the game found elsewhere: its
  // scene files then say what is missing.
  lookup.scenes_option = (At("typo") / "scenes").string();
  DataFolders found = FindDataFolders(lookup);
  EXPECT_EQ(found.error, "");
  EXPECT_EQ(found.scenes, At("typo") / "scenes");

  // A level maker's scenes without clips of their own play with the game's.
  machine_.AddData(kLevelMaker);
  fs::remove_all(At(kLevelMaker) / "assets");
  lookup.scenes_option = (At(kLevelMaker) / "scenes").string();
  found = FindDataFolders(lookup);
  EXPECT_EQ(found.scenes, At(kLevelMaker) / "scenes");
  EXPECT_EQ(found.assets, At(kProgram) / "assets");

  lookup.assets_option = (At(kLevelMaker) / "clips").string();
  EXPECT_EQ(FindDataFolders(lookup).error, "--assets " + (At(kLevelMaker) / "clips").string() + ": no such folder");
  fs::create_directories(At(kLevelMaker) / "clips");
  EXPECT_EQ(FindDataFolders(lookup).assets, At(kLevelMaker) / "clips");
}

}  // namespace
