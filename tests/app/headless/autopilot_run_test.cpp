// Plays the shipped game with `farmgame run --autopilot` as a shell would,
// and reads the run's exit code, log, summary, map and recording.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/read_file.h"
#include "support/shell.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kShippedScenes = fs::path(FARM_SOURCE_DIR) / "scenes";

struct RunResult {
  int exit_code = -1;
  std::string log;
  json summary;
};

fs::path TempDir(const std::string& name) {
  // ctest runs each test in its own process, several at once: a suite played
  // once per process needs a folder of its own, or the runs share one store.
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("farm_autopilot_" + name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

using farmtest::ReadFile;

// Runs farmgame with the arguments; the summary is read when one was asked for.
RunResult Farmgame(const std::string& arguments, const fs::path& summary = {}) {
  std::string command = std::string(FARMGAME_BINARY) + " run " + arguments;
  if (!summary.empty()) command += " --summary-json " + summary.string();
  const farmtest::ShellOutcome outcome = farmtest::Shell(command + " 2>&1");
  RunResult run{outcome.exit_code, outcome.output, {}};
  if (!summary.empty() && fs::exists(summary)) run.summary = json::parse(ReadFile(summary));
  return run;
}

std::string Scenes(const fs::path& dir) { return "--scenes " + dir.string(); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The summary without what depends on the machine.
json WithoutWallTime(json summary) {
  summary.erase("wall_seconds");
  summary.erase("game_to_wall");
  return summary;
}

// ---- the campaign, played once for the suite ------------------------------------------

class Campaign : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path dir = TempDir("campaign");
    run_ = new RunResult(Farmgame(Scenes(kShippedScenes) + " --store " + (dir / "prefs.db").string() +
                                " --campaign --skip-cutscenes --seed 3",
                            dir / "summary.json"));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  static RunResult* run_;
};

RunResult* Campaign::run_ = nullptr;

TEST_F(Campaign, CompletesEveryLevelInOrderWithoutAnError) {
  const RunResult& run = *run_;
  EXPECT_EQ(run.exit_code, 0) << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  ASSERT_EQ(run.summary["levels"].size(), 24u);
  for (int level = 0; level < 24; ++level) {
    const json& played = run.summary["levels"][level];
    EXPECT_EQ(played["level"], level);
    EXPECT_EQ(played["outcome"], "complete") << "level " << level;
    EXPECT_GT(played["game_seconds"].get<double>(), 0.0);
    EXPECT_LT(played["game_seconds"].get<double>(), 630.0) << "level " << level << " outlasted its countdown";
    EXPECT_TRUE(Contains(run.log, "level " + std::to_string(level) + ": complete after")) << "no progress line";
  }
  EXPECT_EQ(run.summary["errors"], 0);
  EXPECT_FALSE(Contains(run.log, "] error: "));
  EXPECT_GT(run.summary["game_to_wall"].get<double>(), 1.0);
}

TEST_F(Campaign, RaisesTheUnlockCountersAsEachLevelCompletes) {
  const json& levels = run_->summary["levels"];
  ASSERT_EQ(levels.size(), 24u);
  for (int level = 0; level < 24; ++level) {
    const json& keys = levels[level]["keys"];
    // Completing the highest unlocked level unlocks the next; the panels' last levels (11, 23) unlock nothing.
    const int first = level <= 10 ? level + 1 : 11;
    const int second = level < 12 ? 12 : (level <= 22 ? level + 1 : 23);
    EXPECT_EQ(keys["LevelsUnlocked"], first) << "after level " << level;
    EXPECT_EQ(keys["LevelsUnlocked1"], second) << "after level " << level;
    EXPECT_EQ(keys["Levels_no"], level);
  }
}

TEST_F(Campaign, NextReopensThePanelOfTheFinishedLevel) {
  const json& levels = run_->summary["levels"];
  ASSERT_EQ(levels.size(), 24u);
  for (int level = 0; level < 24; ++level) {
    const char* expected =
        (level == 11 || level == 23) ? "ModeSelection" : (level < 11 ? "LevelPanel1" : "LevelPanel2");
    EXPECT_EQ(levels[level]["menu_after"], expected) << "after level " << level;
  }
  // The campaign ends on the menu that "Next" brought back after the last level.
  EXPECT_TRUE(Contains(run_->log, "scene \"MainMenu\"\n") || Contains(run_->log, "scene \"MainMenu\";"));
}

TEST_F(Campaign, WaitsThroughTheOfficersInspectionAtACheckPost) {
  const json& levels = run_->summary["levels"];
  ASSERT_EQ(levels.size(), 24u);
  // Level 14 drives past the main road's check post: the gate holds the vehicle while the officer walks round it.
  EXPECT_GT(levels[14]["held_seconds"].get<double>(), 15.0);
  EXPECT_EQ(levels[14]["outcome"], "complete");
}

// Where each level left the vehicle and the character: a field level ends
// on its field, a road level at its finish; nobody went below the land and
// the safety net had nothing to do.
TEST_F(Campaign, SaysWhereTheVehicleAndTheCharacterEndedAndThatNeitherFellOffTheLand) {
  const json& levels = run_->summary["levels"];
  ASSERT_EQ(levels.size(), 24u);
  auto distance = [](const json& at, double x, double z) {
    return std::hypot(at[0].get<double>() - x, at[2].get<double>() - z);
  };
  // The east field's middle, the west field's, and the finishes of the routes.
  EXPECT_LT(distance(levels[0]["vehicle_end"], 65.5, 64.0), 40.0);
  EXPECT_LT(distance(levels[6]["vehicle_end"], -65.5, 64.0), 40.0);
  EXPECT_LT(distance(levels[5]["vehicle_end"], 0.0, 405.0), 10.0);
  EXPECT_LT(distance(levels[14]["vehicle_end"], 225.0, 200.0), 10.0);
  EXPECT_LT(distance(levels[18]["vehicle_end"], -225.0, 300.0), 10.0);
  for (int level = 0; level < 24; ++level) {
    const json& played = levels[level];
    ASSERT_EQ(played["vehicle_end"].size(), 3u);
    ASSERT_EQ(played["player_end"].size(), 3u);
    // The character climbed in within a few metres of the vehicle's start.
    EXPECT_LT(std::hypot(played["player_end"][0].get<double>(), played["player_end"][2].get<double>()), 25.0)
        << "level " << level;
    EXPECT_GE(played["lowest_y"].get<double>(), 0.0) << "level " << level;
    EXPECT_LT(played["lowest_y"].get<double>(), 2.0) << "level " << level;
    EXPECT_EQ(played["recoveries"], 0) << "level " << level;
  }
}

// ---- one level, its repeat and its replay ----------------------------------------------

TEST(AutopilotLevel, OneSeedGivesTheSameRunAndTheRecordingReplaysIt) {
  const fs::path dir = TempDir("replay");
  const std::string common = Scenes(kShippedScenes) + " --store :memory: --seed 11 --level 0";
  const RunResult first = Farmgame(common + " --autopilot --record " + (dir / "run.json").string() + " --map " +
                                 (dir / "map.png").string(),
                             dir / "first.json");
  const RunResult second = Farmgame(common + " --autopilot", dir / "second.json");
  const RunResult replay = Farmgame(common + " --replay " + (dir / "run.json").string(), dir / "replay.json");

  ASSERT_EQ(first.exit_code, 0) << first.log;
  EXPECT_EQ(first.summary["levels"][0]["outcome"], "complete");
  EXPECT_EQ(second.log, first.log);
  EXPECT_EQ(WithoutWallTime(second.summary), WithoutWallTime(first.summary));
  EXPECT_EQ(replay.exit_code, 0) << replay.log;
  EXPECT_EQ(replay.log, first.log);
  EXPECT_EQ(WithoutWallTime(replay.summary), WithoutWallTime(first.summary));

  // The recording holds what a person does: taps on the screen, the
  // joystick finger, the drive keys; no button pressed by its path, and no
  // drive value that no key or drive button makes (a key or button gives its
  // axis 0 or full, and the throttle never runs backwards: reverse is the
  // brake held at a standstill).
  const std::string recording = ReadFile(dir / "run.json");
  json events = json::parse(recording);
  if (events.is_object()) events = events["events"];
  int taps = 0;
  std::set<std::string> drive_keys_held;
  for (const json& event : events) {
    EXPECT_FALSE(event.contains("button")) << event.dump();
    if (event.contains("axis")) {
      const float value = event["value"];
      EXPECT_TRUE(value == 0.0f || value == 1.0f || value == -1.0f) << event.dump();
      if (event["axis"] == "Throttle") {
        EXPECT_GE(value, 0.0f) << event.dump();
      }
    }
    if (event.contains("held") && event["held"] == true) drive_keys_held.insert(event["key"].get<std::string>());
    if (!event.contains("touch")) continue;
    if (event["touch"] == "down") ++taps;
    if (!event.contains("position")) continue;
    const float x = event["position"][0], y = event["position"][1];
    EXPECT_TRUE(x >= 0.0f && x <= 1280.0f && y >= 0.0f && y <= 720.0f) << event.dump();
  }
  EXPECT_GE(taps, 5) << "the menu's Play, the mode, the level, the instruction's Skip, the joystick";
  // Driving a level takes the throttle, the brake and both ways of steering.
  for (const char* key : {"W", "S", "A", "D"}) EXPECT_TRUE(drive_keys_held.count(key)) << "never held " << key;
  const std::string png = ReadFile(dir / "map.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

// A recording names the game that made it; played by a version whose
// golden hashes it does not share (here an older format, too), the run
// warns once and plays on.
TEST(AutopilotLevel, ARecordingOfAnotherVersionWarnsOnceAndPlaysOn) {
  const fs::path dir = TempDir("versions");
  const std::string common = Scenes(kShippedScenes) + " --store :memory: --seed 4 --level 0";
  const RunResult recorded = Farmgame(common + " --record " + (dir / "run.json").string(), dir / "recorded.json");
  ASSERT_EQ(recorded.exit_code, 0) << recorded.log;
  json recording = json::parse(ReadFile(dir / "run.json"));
  EXPECT_EQ(recording["format"], 3);
  EXPECT_EQ(recording["game"], FARM_VERSION);
  EXPECT_FALSE(recording.contains("adsAnsweredBy")) << "the run's player answered the ads, not a person";

  // As an older game wrote it: the format before ad-clock stamps, whose
  // replay answers the ads itself as this one's does.
  recording["game"] = "0.0.1";
  recording["format"] = 2;
  std::ofstream(dir / "old.json") << recording.dump();
  const RunResult replay =
      Farmgame(Scenes(kShippedScenes) + " --store :memory: --seed 4 --replay " + (dir / "old.json").string(),
               dir / "replayed.json");
  EXPECT_EQ(replay.exit_code, 0) << replay.log;
  const std::string warning = "warning: recorded with 0.0.1, whose level hashes this version does not keep";
  const size_t first = replay.log.find(warning);
  EXPECT_NE(first, std::string::npos) << replay.log;
  EXPECT_EQ(replay.log.find(warning, first + 1), std::string::npos) << "said once";
  EXPECT_EQ(replay.summary["levels"], recorded.summary["levels"]);
  EXPECT_EQ(replay.summary["warnings"], recorded.summary["warnings"].get<int>() + 1);
}

// The consent form waits on screen until it is answered, and the full-screen
// ads until they are closed: the run's player answers both at their controls,
// or the level would never start.
TEST(AutopilotLevel, TheRunsPlayerAnswersTheConsentFormAndClosesTheAdsWhereTheyAre) {
  const fs::path dir = TempDir("consent");
  std::ofstream(dir / "consent.json") << R"({"ads": {"sim": {"consent": {"status": "required"}}}})";
  const RunResult run = Farmgame(Scenes(kShippedScenes) + " --store :memory: --level 0 --settings " +
                                     (dir / "consent.json").string(),
                                 dir / "summary.json");
  EXPECT_EQ(run.exit_code, 0) << run.log;
  EXPECT_EQ(run.summary["errors"], 0) << run.log;
}

// Where two runs part can be bisected: a state hash every N frames of a
// level, the last of them taken N frames before the level's end at most,
// and the same in a second run of the seed.
TEST(AutopilotLevel, TheSummaryKeepsAStateHashEveryNFramesOfALevel) {
  const fs::path dir = TempDir("hash_every");
  const std::string arguments = Scenes(kShippedScenes) + " --store :memory: --level 0 --hash-every 250";
  const RunResult first = Farmgame(arguments, dir / "first.json");
  const RunResult second = Farmgame(arguments, dir / "second.json");
  ASSERT_EQ(first.exit_code, 0) << first.log;
  const json& level = first.summary["levels"][0];
  const int64_t frames = level["frames"];
  const json& hashes = level["frame_hashes"];
  ASSERT_EQ(hashes.size(), static_cast<size_t>(frames / 250));
  for (size_t i = 0; i < hashes.size(); ++i) {
    EXPECT_EQ(hashes[i]["frame"], 250 * static_cast<int64_t>(i + 1));
    EXPECT_EQ(hashes[i]["hash"].get<std::string>().size(), 16u);
  }
  EXPECT_NE(hashes[0]["hash"], hashes[1]["hash"]) << "the level moves on between them";
  EXPECT_EQ(level["state_hash"].get<std::string>().size(), 16u);
  EXPECT_EQ(second.summary["levels"][0]["frame_hashes"], hashes);
  EXPECT_EQ(second.summary["levels"][0]["state_hash"], level["state_hash"]);
  // Without --hash-every the summary holds the end's hash alone.
  const RunResult plain = Farmgame(Scenes(kShippedScenes) + " --store :memory: --level 0", dir / "plain.json");
  EXPECT_FALSE(plain.summary["levels"][0].contains("frame_hashes"));
  EXPECT_EQ(plain.summary["levels"][0]["state_hash"], level["state_hash"]);
}

TEST(AutopilotLevel, ALockedLevelIsReportedAndTheRunFails) {
  const RunResult run = Farmgame(Scenes(kShippedScenes) + " --store :memory: --level 4");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(Contains(run.log, "level 4 is locked")) << run.log;
}

TEST(AutopilotLevel, BadArgumentsAndUnloadableFilesHaveTheirExitCodes) {
  struct Case {
    std::string arguments;
    int exit_code;
  };
  const fs::path dir = TempDir("arguments");
  std::ofstream(dir / "broken.json") << "{ not json";
  const std::string scenes = Scenes(kShippedScenes) + " --store :memory: ";
  const Case cases[] = {
      {scenes + "--level 24", 2},
      {scenes + "--level 1 --campaign", 2},
      {scenes + "--level 0 --hash-every 0", 2},
      {scenes + "--autopilot --replay " + (dir / "none.json").string(), 2},
      {scenes + "--replay " + (dir / "missing.json").string(), 2},
      {scenes + "--settings " + (dir / "broken.json").string() + " --level 0", 2},
      {Scenes(dir / "no_scenes") + " --level 0", 3},
  };
  for (const Case& c : cases) {
    const RunResult run = Farmgame(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.arguments << "\n" << run.log;
  }
}

// ---- small variants of the gameplay scene in which a level fails ------------------------

// A copy of the shipped scenes whose gameplay scene `change` has edited.
fs::path ScenesWith(const std::string& name, const std::function<void(json&)>& change) {
  const fs::path dir = TempDir(name) / "scenes";
  fs::copy(kShippedScenes, dir, fs::copy_options::recursive);
  const fs::path file = dir / "SampleScene.scene.json";
  json scene = json::parse(ReadFile(file), nullptr, true, /*ignore_comments=*/true);
  change(scene);
  std::ofstream(file) << scene.dump(1);
  return dir;
}

json* FindObject(json& objects, const std::string& name) {
  for (json& object : objects) {
    if (object.value("name", "") == name) return &object;
    if (object.contains("children"))
      if (json* found = FindObject(object["children"], name)) return found;
  }
  return nullptr;
}

TEST(AutopilotFailures, TheCountdownRunningOutFailsTheLevelAndUnlocksNothing) {
  const fs::path scenes = ScenesWith("countdown", [](json& scene) {
    json* director = FindObject(scene["objects"], "GameManager");
    ASSERT_NE(director, nullptr);
    for (json& component : (*director)["components"]) {
      if (component["type"] != "GameManager") continue;
      component["m_startingMinutes"] = 0;
      component["m_seconds"] = 40;
    }
  });
  const fs::path out = scenes.parent_path() / "summary.json";
  const RunResult run = Farmgame(Scenes(scenes) + " --store :memory: --level 0", out);
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.summary["levels"].size(), 1u) << run.log;
  const json& level = run.summary["levels"][0];
  EXPECT_EQ(level["outcome"], "failed");
  EXPECT_NEAR(level["game_seconds"].get<double>(), 40.0, 1.0);
  EXPECT_EQ(level["keys"]["LevelsUnlocked"], 0);
  EXPECT_EQ(run.summary["errors"], 0);
}

TEST(AutopilotFailures, DrivingIntoWaterFailsTheLevel) {
  // A pond across the main road between the tool pick-up and the field gate.
  const fs::path scenes = ScenesWith("water", [](json& scene) {
    scene["objects"].push_back(
        {{"name", "RoadPond"},
         {"tag", "Water"},
         {"position", {0, 0, 45}},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {14, 3, 6}}, {"center", {0, 1, 0}}, {"isTrigger", true}}}}});
  });
  const fs::path out = scenes.parent_path() / "summary.json";
  const RunResult run = Farmgame(Scenes(scenes) + " --store :memory: --level 0", out);
  EXPECT_EQ(run.exit_code, 1);
  ASSERT_EQ(run.summary["levels"].size(), 1u) << run.log;
  EXPECT_EQ(run.summary["levels"][0]["outcome"], "failed");
  EXPECT_LT(run.summary["levels"][0]["game_seconds"].get<double>(), 120.0);
  EXPECT_EQ(run.summary["levels"][0]["keys"]["LevelsUnlocked"], 0);
}

TEST(AutopilotFailures, ACollisionShowsItsReactionAndTheLevelGoesOn) {
  // A post on the main road, a little right of its middle, where the vehicle runs into it.
  const fs::path scenes = ScenesWith("collision", [](json& scene) {
    scene["objects"].push_back(
        {{"name", "RoadBlock"},
         {"position", {0.8, 0, 45}},
         {"components", {{{"type", "BoxCollider"}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}}}}});
  });
  const fs::path out = scenes.parent_path() / "summary.json";
  const RunResult run = Farmgame(Scenes(scenes) + " --store :memory: --level 0", out);
  ASSERT_EQ(run.summary["levels"].size(), 1u) << run.log;
  const json& level = run.summary["levels"][0];
  EXPECT_GE(level["collision_reactions"].get<int>(), 1);
  EXPECT_EQ(level["outcome"], "complete");
  EXPECT_EQ(level["keys"]["LevelsUnlocked"], 1);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.summary["errors"], 0);
}

// The seed reaches the game where it draws: which collision reaction shows
// and which remark the voice makes. A recorded run into a post on the road,
// replayed under two seeds twice each: one seed gives the same run to the
// byte, and the two seeds draw differently.
TEST(AutopilotSeed, ACollisionReplaysTheSameUnderOneSeedAndDrawsDifferentlyUnderAnother) {
  const fs::path scenes = ScenesWith("seeded", [](json& scene) {
    scene["objects"].push_back(
        {{"name", "RoadBlock"},
         {"position", {0.8, 0, 45}},
         {"components", {{{"type", "BoxCollider"}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}}}}});
  });
  const fs::path dir = scenes.parent_path();
  const std::string common = Scenes(scenes) + " --store :memory:";
  const RunResult recorded = Farmgame(common + " --level 0 --seed 1 --record " + (dir / "run.json").string());
  ASSERT_EQ(recorded.exit_code, 0) << recorded.log;

  auto replay = [&](int seed, const std::string& name) {
    return Farmgame(common + " --seed " + std::to_string(seed) + " --replay " + (dir / "run.json").string(),
                    dir / (name + ".json"));
  };
  const RunResult one_a = replay(1, "one_a"), one_b = replay(1, "one_b");
  const RunResult eleven_a = replay(11, "eleven_a"), eleven_b = replay(11, "eleven_b");
  for (const RunResult* run : {&one_a, &one_b, &eleven_a, &eleven_b}) {
    ASSERT_EQ(run->exit_code, 0) << run->log;
    ASSERT_GE(run->summary["levels"][0]["collision_reactions"].get<int>(), 1) << run->log;
  }
  EXPECT_EQ(one_b.log, one_a.log);
  EXPECT_EQ(WithoutWallTime(one_b.summary), WithoutWallTime(one_a.summary));
  EXPECT_EQ(eleven_b.log, eleven_a.log);
  EXPECT_EQ(WithoutWallTime(eleven_b.summary), WithoutWallTime(eleven_a.summary));

  auto draws = [](const std::string& log) {
    std::string lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
      if (Contains(line, "collision reaction")) lines += line + "\n";
    return lines;
  };
  ASSERT_FALSE(draws(one_a.log).empty()) << one_a.log;
  EXPECT_NE(draws(eleven_a.log), draws(one_a.log)) << "seeds 1 and 11 drew alike:\n" << draws(one_a.log);
}

}  // namespace
