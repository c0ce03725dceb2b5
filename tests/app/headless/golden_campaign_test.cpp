// The autopilot's campaign, at the seeds kept in tests/golden/campaign.json,
// ends every level in the state the file holds for this version of the
// game. A change that moves gameplay by one bit anywhere shows here, on
// every compiler and build option CI builds with; after a deliberate one,
// scripts/rehash rewrites the file and says which levels moved.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "support/read_file.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSource = FARM_SOURCE_DIR;

json Golden() { return json::parse(farmtest::ReadFile(kSource / "tests/golden/campaign.json")); }

fs::path Scratch(const std::string& name) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("farm_golden_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The campaign as the golden file was made: 60 frames a second, no
// cutscenes, nothing kept from an earlier run. Returns the summary.
json PlayCampaign(const std::string& seed, const fs::path& scenes, const fs::path& dir) {
  const fs::path summary = dir / "summary.json";
  const std::string command = std::string(FARMGAME_BINARY) + " run --autopilot --campaign --skip-cutscenes" +
                              " --fps 60 --store :memory: --seed " + seed + " --scenes " + scenes.string() +
                              " --assets " + (kSource / "assets").string() + " --summary-json " + summary.string() +
                              " > " + (dir / "log.txt").string() + " 2>&1";
  const farmtest::ShellOutcome run = farmtest::Shell(command);
  EXPECT_EQ(run.exit_code, 0) << "the campaign at seed " << seed << " did not complete; its log: " << dir / "log.txt";
  if (!fs::exists(summary)) return json::object();
  return json::parse(farmtest::ReadFile(summary));
}

// Level number -> its state hash, as the golden file spells a seed's levels.
json LevelHashes(const json& summary) {
  json hashes = json::object();
  for (const json& level : summary.value("levels", json::array()))
    hashes[std::to_string(level.at("level").get<int>())] = level.at("state_hash");
  return hashes;
}

// "3, 7": the levels whose hashes differ (or that one side lacks), in level order.
std::string MovedLevels(const json& expected, const json& actual) {
  std::set<int> moved;
  for (const auto& [level, hash] : expected.items())
    if (!actual.contains(level) || actual.at(level) != hash) moved.insert(std::stoi(level));
  for (const auto& [level, hash] : actual.items())
    if (!expected.contains(level)) moved.insert(std::stoi(level));
  std::string text;
  for (int level : moved) text += (text.empty() ? "" : ", ") + std::to_string(level);
  return text;
}

class GoldenCampaign : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenCampaign, EveryLevelEndsInTheStateTheGoldenFileHolds) {
  const std::string seed = GetParam();
  const json golden = Golden();
  ASSERT_TRUE(golden.at("versions").contains(FARM_VERSION))
      << "tests/golden/campaign.json has no hashes for " << FARM_VERSION << ": run scripts/rehash";
  const json& expected = golden.at("versions").at(FARM_VERSION).at(seed);
  const json actual = LevelHashes(PlayCampaign(seed, kSource / "scenes", Scratch("seed" + seed)));
  EXPECT_EQ(actual.size(), 24u);
  EXPECT_EQ(MovedLevels(expected, actual), "")
      << "levels that play differently at seed " << seed
      << "; if the change to gameplay is meant, run scripts/rehash and say why in the commit";
}

// A copy of the shipped scenes in which one vehicle's mass is one float
// step heavier.
fs::path ScenesWithHeavier(const std::string& vehicle, const fs::path& dir) {
  const fs::path scenes = dir / "scenes";
  fs::copy(kSource / "scenes", scenes, fs::copy_options::recursive);
  const fs::path file = scenes / "SampleScene.scene.json";
  json scene = json::parse(farmtest::ReadFile(file), nullptr, true, /*ignore_comments=*/true);
  bool changed = false;
  std::function<void(json&)> visit = [&](json& objects) {
    for (json& object : objects) {
      if (object.value("name", "") == vehicle)
        for (json& component : object["components"])
          if (component.value("type", "") == "Rigidbody") {
            component["mass"] = std::nextafter(component["mass"].get<float>(), INFINITY);
            changed = true;
          }
      if (object.contains("children")) visit(object["children"]);
    }
  };
  visit(scene["objects"]);
  EXPECT_TRUE(changed) << "no " << vehicle << " with a body in the gameplay scene";
  std::ofstream(file) << scene.dump(1);
  return scenes;
}

// Each level on its own, from a store in which every level is open: in a
// campaign a level also starts where the one before it left the game time,
// the physics step's phase and the random draws, so there a change moves
// the levels after it too. Level number -> its state hash.
json EachLevelAlone(const fs::path& scenes, const fs::path& store, const fs::path& dir) {
  fs::create_directories(dir);
  std::string jobs;
  for (int level = 0; level < 24; ++level) {
    const std::string n = std::to_string(level);
    fs::copy_file(store, dir / (n + ".db"));
    jobs += n + "\n";
  }
  std::ofstream(dir / "levels.txt") << jobs;
  const std::string run = std::string(FARMGAME_BINARY) + " run --autopilot --skip-cutscenes --fps 60 --seed 1" +
                          " --scenes " + scenes.string() + " --assets " + (kSource / "assets").string() +
                          " --level {} --store " + (dir / "{}.db").string() + " --summary-json " +
                          (dir / "{}.json").string() + " > " + (dir / "{}.log").string() + " 2>&1";
  // Three at a time: the machine's other work goes on meanwhile.
  farmtest::Shell("xargs -P 3 -I {} sh -c '" + run + "' < " + (dir / "levels.txt").string());
  json hashes = json::object();
  for (int level = 0; level < 24; ++level) {
    const fs::path summary = dir / (std::to_string(level) + ".json");
    if (!fs::exists(summary)) continue;
    for (const json& played : json::parse(farmtest::ReadFile(summary)).value("levels", json::array()))
      if (played.at("level") == level) hashes[std::to_string(level)] = played.at("state_hash");
  }
  return hashes;
}

// The hash sees one bit of one vehicle, and only where that vehicle plays:
// the harvester is the vehicle of the harvesting levels alone.
TEST(GoldenHashes, AVehicleOneUlpHeavierMovesExactlyTheLevelsItIsDrivenIn) {
  const fs::path dir = Scratch("heavier");
  // The campaign once, to open every level in the store.
  const fs::path store = dir / "open.db";
  const farmtest::ShellOutcome campaign =
      farmtest::Shell(std::string(FARMGAME_BINARY) + " run --campaign --skip-cutscenes --seed 1 --scenes " +
                      (kSource / "scenes").string() + " --store " + store.string() + " > /dev/null 2>&1");
  ASSERT_EQ(campaign.exit_code, 0);
  const json today = EachLevelAlone(kSource / "scenes", store, dir / "today");
  const json heavier = EachLevelAlone(ScenesWithHeavier("Harvester", dir), store, dir / "heavier");
  EXPECT_EQ(today.size(), 24u);
  EXPECT_EQ(MovedLevels(today, heavier), "4, 10");
}

// Every seed the golden file keeps, each in a process of its own (ctest runs them side by side).
INSTANTIATE_TEST_SUITE_P(Seeds, GoldenCampaign, ::testing::Values("1", "2", "11"),
                         [](const auto& info) { return std::string("Seed") + info.param; });

}  // namespace
