// Runs the built `farmgame` program as a shell or CI would, and reads its
// exit code and output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Starts the built program through popen, collects everything it prints and checks its exit code
// and messages. Each test writes a small build list and scenes into the fixture's temporary
// folder, or points at the scenes in the source tree, and passes that folder with --scenes.
// Farmgame returns an Outcome whose exit code stays -1 unless the program was started and ended
// normally. No test expects -1, so a failed start or a crash shows up as a wrong code.
struct Outcome {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

Outcome Farmgame(const std::string& arguments) {
  // stderr is joined to stdout because popen hands back only one stream.
  const std::string command = std::string(FARMGAME_BINARY) + " " + arguments + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  // Size of one read, not a limit on the output: the loop appends piece after piece until the pipe
  // is at its end.
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
  // Called after the output has been read to its end. pclose waits for the command, and a command
  // still blocked on a full pipe would never finish.
  const int status = pclose(pipe);
  // pclose returns a wait status, not the exit code: an exit with 3 is usually stored as 768, and
  // WEXITSTATUS takes the 3 out again.
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const fs::path kShippedScenes = fs::path(FARM_SOURCE_DIR) / "scenes";

class CommandLine : public ::testing::Test {
 protected:
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }
  std::string Scenes() const { return "--scenes " + dir_.string(); }
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }

  farmtest::TempFolder folder_{"farm-cli"};
  // Refers into folder_, so it has to be declared after it.
  const fs::path& dir_ = folder_.path();
};

TEST_F(CommandLine, TheShippedScenesPassTheCheck) {
  const Outcome check = Farmgame("check --scenes " + kShippedScenes.string());
  EXPECT_EQ(check.exit_code, 0) << check.output;
}

TEST_F(CommandLine, TheShippedFirstSceneRuns) {
  const Outcome run = Farmgame("run --scenes " + kShippedScenes.string() + " --frames 30");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "loaded (build index 0, frame 0)")) << run.output;
  EXPECT_TRUE(Contains(run.output, "run: 30 frames")) << run.output;
}

TEST_F(CommandLine, CheckOnABrokenSceneExitsOneWithFileLineAndColumn) {
  Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
  // The fault sits on the second line, behind 43 characters, hence 2:44 in the message expected
  // below.
  Write("Yard.scene.json", "{\"objects\": [\n  {\"name\": \"Gate\", \"components\": [{\"type\": \"NoSuchPart\"}]}\n]}");
  Write("Shed.scene.json", "{\"objects\": [\n  {\"name\": \"Door\" \"tag\": \"X\"}\n]}");
  const Outcome check = Farmgame("check " + Scenes());
  EXPECT_EQ(check.exit_code, 1) << check.output;
  EXPECT_TRUE(Contains(check.output, Path("Yard.scene.json") +
                                         ":2:44: object \"Gate\": unknown component type \"NoSuchPart\""))
      << check.output;
  EXPECT_TRUE(Contains(check.output, Path("Shed.scene.json") + ":2:19: expected ',' or '}', found '\"'"))
      << check.output;
  // Two errors from two files: a fault in one scene must not keep the other from being checked.
  EXPECT_TRUE(Contains(check.output, "check: 2 errors; of 2 scenes, these do not load: Yard Shed")) << check.output;
}

TEST_F(CommandLine, RunPrintsEachSceneLoadAndASummary) {
  Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
  Write("Yard.scene.json", R"({"objects": [{"name": "Gate"}]})");
  Write("Shed.scene.json", R"({"objects": [{"name": "Door"}]})");
  const Outcome run = Farmgame("run " + Scenes() + " --scene Shed --frames 90 --fps 30 --seed 7");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "[    0.000] scene \"Shed\" loaded (build index 1, frame 0)")) << run.output;
  // 90 frames at 30 a second are 3.000 s of game time.
  EXPECT_TRUE(Contains(run.output, "run: 90 frames, 3.000 s of game time, scene \"Shed\"")) << run.output;
  // A build index picks the scene too.
  const Outcome by_index = Farmgame("run " + Scenes() + " --scene 0 --frames 1");
  EXPECT_TRUE(Contains(by_index.output, "scene \"Yard\" loaded")) << by_index.output;
}

TEST_F(CommandLine, RunOnScenesThatDoNotLoadExitsThree) {
  Write("build.json", R"({"scenes": ["Yard"]})");
  Write("Yard.scene.json", R"({"objects": [{"name": "Gate", "components": [{"type": "NoSuchPart"}]}]})");
  const Outcome broken = Farmgame("run " + Scenes() + " --frames 10");
  EXPECT_EQ(broken.exit_code, 3) << broken.output;
  EXPECT_TRUE(Contains(broken.output, "Scene \"Yard\" did not load: " + Path("Yard.scene.json") + ":1:55:"))
      << broken.output;

  // The folder is never created, so the first file looked for in it, build.json, is the one named.
  const Outcome missing = Farmgame("run --scenes " + Path("nowhere"));
  EXPECT_EQ(missing.exit_code, 3) << missing.output;
  EXPECT_TRUE(Contains(missing.output, Path("nowhere/build.json") + ": no such file")) << missing.output;
}

TEST_F(CommandLine, BadArgumentsExitTwoWithAUsageLine) {
  Write("build.json", R"({"scenes": ["Yard"]})");
  Write("Yard.scene.json", R"({"objects": []})");
  const std::string cases[] = {
      "",
      "plough",
      "run --frames -1",
      "run --frames many",
      "run --fps 0",
      "run --tractor",
      "check --scenes",
  };
  // The message prints the arguments, as all the cases share the same checks and would otherwise
  // look alike when one fails.
  for (const std::string& arguments : cases) {
    const Outcome outcome = Farmgame(arguments);
    EXPECT_EQ(outcome.exit_code, 2) << arguments << "\n" << outcome.output;
    EXPECT_TRUE(Contains(outcome.output, "usage: farmgame")) << arguments << "\n" << outcome.output;
  }
  // The folder and its build list are good; only the name asked for is wrong, so this is 2 and not
  // 3.
  const Outcome unknown_scene = Farmgame("run " + Scenes() + " --scene Barn");
  EXPECT_EQ(unknown_scene.exit_code, 2) << unknown_scene.output;
  EXPECT_TRUE(Contains(unknown_scene.output, "no scene \"Barn\" in the build list (Yard)")) << unknown_scene.output;
}

}  // namespace
