// The autopilot's campaign, at the seeds kept in tests/golden/campaign.json,
// ends every level in the state the file holds for this version of the
// game. A change that moves gameplay by one bit anywhere shows here, on
// every compiler and build option CI builds with; after a deliberate one,
// scripts/rehash rewrites the file and says which levels moved.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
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

// "3, 7": the levels whose hashes differ (or that one side lacks).
std::string MovedLevels(const json& expected, const json& actual) {
  std::string moved;
  auto note = [&](const std::string& level) { moved += (moved.empty() ? "" : ", ") + level; };
  for (const auto& [level, hash] : expected.items())
    if (!actual.contains(level) || actual.at(level) != hash) note(level);
  for (const auto& [level, hash] : actual.items())
    if (!expected.contains(level)) note(level);
  return moved;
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

// Every seed the golden file keeps, each in a process of its own (ctest runs them side by side).
INSTANTIATE_TEST_SUITE_P(Seeds, GoldenCampaign, ::testing::Values("1", "2", "11"),
                         [](const auto& info) { return std::string("Seed") + info.param; });

}  // namespace
