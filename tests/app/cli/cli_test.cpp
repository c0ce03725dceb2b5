// Runs the built `farmgame` program as a shell or CI would, and reads its
// exit code and output.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/read_file.h"
#include "support/shell.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Outcome = farmtest::ShellOutcome;  // output: stdout and stderr together
using farmtest::Shell;

// Drives the built program through shell commands, against scene folders and settings written for
// the test at hand, and compares exit codes and printed text. The fixture owns a temporary folder;
// Write fills it, Scenes and Path turn it into arguments, and Farmgame runs the command and hands
// back both streams merged. Tests that care which stream a line lands on call ShellSplit instead.
// Broadly, the codes expected are 0 for success, 2 for bad arguments or settings, 3 for scenes
// that do not load and 4 for outputs that cannot be written. Cases of the `play` command are
// skipped where it is not built in.
Outcome Farmgame(const std::string& arguments) {
  // The arguments are shell text, split at spaces, so a path holding a space would need its own
  // quotes.
  return Shell(std::string(FARMGAME_BINARY) + " " + arguments + " 2>&1");
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const fs::path kShippedScenes = fs::path(FARM_SOURCE_DIR) / "scenes";

// GoogleTest makes a new fixture object for each test, so no test sees files another one wrote.
class CommandLine : public ::testing::Test {
 protected:
  // The stream is a temporary: it is flushed and closed at the end of the statement, so the text
  // is on disk before a program is started to read it. It creates no folders, so a name such as
  // "bad/build.json" needs its folder made first.
  void Write(const std::string& file, const std::string& text) const { std::ofstream(dir_ / file) << text; }
  std::string Scenes() const { return "--scenes " + dir_.string(); }
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }

  farmtest::TempFolder folder_{"farm-cli"};
  // A reference into folder_, which must stay declared above it: members are initialized in order
  // of declaration.
  const fs::path& dir_ = folder_.path();
  // Asks the program itself whether it has `play`, by the exit code of its help. This costs one
  // extra program start per test.
  const bool window_built_ = Farmgame("play --help").exit_code == 0;
};

TEST_F(CommandLine, TheShippedScenesPassTheCheck) {
  const Outcome check = Farmgame("check --scenes " + kShippedScenes.string());
  EXPECT_EQ(check.exit_code, 0) << check.output;
}

TEST_F(CommandLine, TheShippedFirstSceneRuns) {
  const Outcome run = Farmgame("run --scenes " + kShippedScenes.string() + " --frames 30");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // No --scene is given, so build index 0 shows that a run starts with the first entry of the
  // build list.
  EXPECT_TRUE(Contains(run.output, "loaded (build index 0, frame 0)")) << run.output;
  EXPECT_TRUE(Contains(run.output, "run: 30 frames")) << run.output;
}

TEST_F(CommandLine, CheckOnABrokenSceneExitsThreeWithFileLineAndColumn) {
  Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
  Write("Yard.scene.json", "{\"objects\": [\n  {\"name\": \"Gate\", \"components\": [{\"type\": \"NoSuchPart\"}]}\n]}");
  // The comma after "Door" is left out. "Door" ends at column 17, a space follows, and the quote
  // that opens "tag" stands at column 19, where the parser expected a comma or a brace.
  Write("Shed.scene.json", "{\"objects\": [\n  {\"name\": \"Door\" \"tag\": \"X\"}\n]}");
  const Outcome check = Farmgame("check " + Scenes());
  EXPECT_EQ(check.exit_code, 3) << "scenes that do not load, as run says\n" << check.output;
  EXPECT_TRUE(Contains(check.output, Path("Yard.scene.json") +
                                         ":2:44: object \"Gate\": unknown component type \"NoSuchPart\""))
      << check.output;
  EXPECT_TRUE(Contains(check.output, Path("Shed.scene.json") + ":2:19: expected ',' or '}', found '\"'"))
      << check.output;
  // Both scenes are named, so the check must go on to Shed after Yard has failed.
  EXPECT_TRUE(Contains(check.output, "check: 2 errors; of 2 scenes, these do not load: Yard Shed")) << check.output;
}

TEST_F(CommandLine, RunPrintsEachSceneLoadAndASummary) {
  Write("build.json", R"({"scenes": ["Yard", "Shed"]})");
  Write("Yard.scene.json", R"({"objects": [{"name": "Gate"}]})");
  Write("Shed.scene.json", R"({"objects": [{"name": "Door"}]})");
  const Outcome run = Farmgame("run " + Scenes() + " --scene Shed --frames 90 --fps 30 --seed 7");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "[    0.000] scene \"Shed\" loaded (build index 1, frame 0)")) << run.output;
  // 90 frames at 30 a second make 3.000 s: game time follows from the frame count and --fps, not
  // from how long the program took.
  EXPECT_TRUE(Contains(run.output, "run: 90 frames, 3.000 s of game time, scene \"Shed\"")) << run.output;
  // The report on stdout, the log on stderr: one line of each kind, each on its own stream.
  Write("typed.json", R"({"ads": {"sim": {"primary": {"paid_micros": 1e300}}}})");
  const farmtest::SplitOutcome split =
      farmtest::ShellSplit(std::string(FARMGAME_BINARY) + " run " + Scenes() +
                           " --scene Shed --frames 3 --store :memory: --settings " + Path("typed.json"));
  EXPECT_TRUE(Contains(split.out, "[    0.000] scene \"Shed\" loaded")) << split.out;
  // Without --fps, 3 frames make 0.050 s, a step of 1/60 s. The one error counted is the
  // paid_micros of 1e300 in typed.json, which is logged without stopping the run.
  EXPECT_TRUE(
      Contains(split.out, "run: 3 frames, 0.050 s of game time, scene \"Shed\"; scene loads: 1, errors logged: 1"))
      << split.out;
  EXPECT_TRUE(Contains(split.err, "[    0.000] error: " + Path("typed.json") + ": \"ads.sim.primary.paid_micros\""))
      << split.err;
  // The checks above would also pass if both streams carried everything; these two absences prove
  // the split.
  EXPECT_FALSE(Contains(split.out, "error: ")) << split.out;
  EXPECT_FALSE(Contains(split.err, "scene \"Shed\" loaded")) << split.err;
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

  const Outcome missing = Farmgame("run --scenes " + Path("nowhere"));
  EXPECT_EQ(missing.exit_code, 3) << missing.output;
  EXPECT_TRUE(Contains(missing.output, Path("nowhere/build.json") + ": no such file")) << missing.output;
}

TEST_F(CommandLine, BadArgumentsExitTwoWithAUsageLine) {
  Write("build.json", R"({"scenes": ["Yard"]})");
  Write("Yard.scene.json", R"({"objects": []})");
  // One case for each way to go wrong: an unknown command, a number below its range, a word for a
  // number, a zero rate, an unknown option, and an option whose value is missing.
  const std::string cases[] = {
      "plough",
      "run --frames -1",
      "run --frames many",
      "run --fps 0",
      "run --tractor",
      "check --scenes",
  };
  for (const std::string& arguments : cases) {
    // The usage line is an error's: on stderr, with nothing on stdout.
    const farmtest::SplitOutcome outcome = farmtest::ShellSplit(std::string(FARMGAME_BINARY) + " " + arguments);
    EXPECT_EQ(outcome.exit_code, 2) << arguments << "\n" << outcome.err;
    EXPECT_TRUE(Contains(outcome.err, "usage: farmgame")) << arguments << "\n" << outcome.err;
    EXPECT_EQ(outcome.out, "") << arguments;
  }
  // The build list itself loads, so a scene name that is not in it counts as a bad argument (2)
  // and not as a scene that does not load (3). The names in brackets come from build.json.
  const Outcome unknown_scene = Farmgame("run " + Scenes() + " --scene Barn");
  EXPECT_EQ(unknown_scene.exit_code, 2) << unknown_scene.output;
  EXPECT_TRUE(Contains(unknown_scene.output, "no scene \"Barn\" in the build list (Yard)")) << unknown_scene.output;
}

// Every command names the version; an option before the command is named,
// not read as a missing command.
TEST_F(CommandLine, VersionAndUnknownOptionsAreAnsweredBeforeAnyCommandRuns) {
  for (const char* command : {"--version", "run --version", "check --version", "play --version"}) {
    if (std::string(command) == "play --version" && !window_built_) continue;
    const Outcome version = Farmgame(command);
    EXPECT_EQ(version.exit_code, 0) << command << "\n" << version.output;
    // The whole output is compared, so a single extra log line would fail it. FARM_VERSION has to
    // be a string literal for the pieces to join at compile time.
    EXPECT_EQ(version.output, "farmgame " FARM_VERSION "\n") << command;
  }
  // --level is an option `run` accepts, yet before a command it is as unknown as --bogus.
  for (const char* option : {"--bogus", "-x", "--level"}) {
    const Outcome unknown = Farmgame(option);
    EXPECT_EQ(unknown.exit_code, 2) << option << "\n" << unknown.output;
    EXPECT_TRUE(Contains(unknown.output, std::string("farmgame: unknown option \"") + option + "\"")) << unknown.output;
  }
}

// Each run leaves its log in the state folder, headed by its command line;
// the newest five are kept.
TEST_F(CommandLine, EachRunKeepsItsLogInTheStateFolderAndTheNewestFiveStay) {
  // XDG_STATE_HOME is set in front of the command and so holds for that command alone; the logs
  // then go to the test's own folder and not to the user's.
  const fs::path state = dir_ / "state";
  const std::string run = "XDG_STATE_HOME=" + state.string() + " " + FARMGAME_BINARY + " run --scenes " +
                          kShippedScenes.string() + " --frames 100 --store :memory: 2>&1";
  // Seven runs against a limit of five, so two logs must have been dropped. The runs follow one
  // another, as Shell returns the finished program's exit code.
  for (int i = 0; i < 7; ++i) ASSERT_EQ(Shell(run).exit_code, 0);
  std::vector<fs::path> logs;
  for (const auto& entry : fs::directory_iterator(state / "farmgame")) logs.push_back(entry.path());
  // An ASSERT, because logs.front() below needs at least one entry.
  ASSERT_EQ(logs.size(), 5u);
  // A directory is listed in no set order, so this may be any of the five logs. That is enough, as
  // all the runs used the same command line.
  std::ifstream log(logs.front());
  std::string header, line;
  // Takes the header off first; the loop below then reads only the log lines that follow it.
  std::getline(log, header);
  EXPECT_TRUE(header.starts_with("farmgame " FARM_VERSION ": ")) << header;
  EXPECT_TRUE(Contains(header, " run --scenes ")) << header;
  bool ad_line = false;  // the splash screen's first ad request is logged
  while (std::getline(log, line)) ad_line = ad_line || line == "[info] Loading the interstitial ad.";
  EXPECT_TRUE(ad_line) << logs.front();
}

// Every bad input a player or a script may hand the game: one clear line
// and the exit code of the table in `farmgame --help`. "{dir}" stands for the
// test's own folder, which holds a tiny two-scene game and the files below.
struct BadInput {
  const char* name;
  // Shell text with placeholders. Expand fills them in just before the run, as the folder's name
  // is not known when the table is built.
  const char* arguments;
  int exit_code;
  // A part of the expected line, not the whole of it; it may hold the same placeholders.
  const char* says;
};

// {scenes} names a folder whose scene does not load, which alone would give 3. A 2 in those rows
// therefore shows that the option was turned down, not the scene. Rows about outputs use {good},
// so that the run gets as far as writing them. The '' in some rows reaches the program as an empty
// argument.
const BadInput kBadInputs[] = {
    {"frame rate not finite", "run {scenes} --fps inf", 2, "--fps: expected a number from 1 to 1000, found \"inf\""},
    {"frame rate far too high", "run {scenes} --fps 1e300", 2,
     "--fps: expected a number from 1 to 1000, found \"1e300\""},
    {"negative seed", "run {scenes} --seed -1", 2,
     "--seed: expected a whole number from 0 to 18446744073709551615, found \"-1\""},
    {"empty seed", "run {scenes} --seed ''", 2,
     "--seed: expected a whole number from 0 to 18446744073709551615, found \"\""},
    {"seed past 64 bits", "run {scenes} --seed 18446744073709551616", 2, "found \"18446744073709551616\""},
    {"seed for play too", "play {scenes} --seed -1", 2, "--seed: expected a whole number"},
    // An empty path would otherwise quietly mean the default place.
    {"empty scenes folder", "run --scenes ''", 2, "--scenes: expected a path, found \"\""},
    {"empty assets folder", "run {scenes} --assets ''", 2, "--assets: expected a path, found \"\""},
    {"empty store", "run {scenes} --store ''", 2, "--store: expected a path, found \"\""},
    {"empty settings", "run {scenes} --settings ''", 2, "--settings: expected a path, found \"\""},
    {"empty scenes folder for check", "check --scenes ''", 2, "--scenes: expected a path, found \"\""},
    {"empty settings for play", "play {scenes} --settings ''", 2, "--settings: expected a path, found \"\""},
    {"settings that are a folder", "run {scenes} --settings {dir}", 2, "{dir} cannot be read: is a directory"},
    {"settings that do not exist", "run {scenes} --settings {dir}/none.json", 2,
     "{dir}/none.json cannot be read: no such file or directory"},
    {"settings that do not parse", "run {scenes} --settings {dir}/broken.json", 2,
     "{dir}/broken.json: parse error at line 1"},
    {"settings nested 10,000 deep", "run {scenes} --settings {dir}/deep.json", 2,
     "{dir}/deep.json: nested deeper than 256 levels"},
    {"settings number too large to hold", "run {scenes} --settings {dir}/overflow.json", 2,
     "{dir}/overflow.json: \"ads.sim.primary.paid_micros\": number overflow"},
    {"replay that is a folder", "run {scenes} --replay {dir}", 2, "{dir} cannot be read: is a directory"},
    // Never waited on, never read without end.
    {"settings that are a FIFO", "run {scenes} --settings {dir}/fifo", 2,
     "{dir}/fifo cannot be read: not a regular file"},
    {"replay that is an endless device", "run {scenes} --replay /dev/zero", 2,
     "/dev/zero cannot be read: not a regular file"},
    {"settings past their limit", "run {scenes} --settings {dir}/huge.json", 2,
     "{dir}/huge.json cannot be read: larger than 1 MB, the most a settings file may hold"},
    {"check of a folder without its build list", "check --scenes {dir}/empty", 3,
     "{dir}/empty/build.json: no such file"},
    {"repeat count past what a number holds", "check {scenes}", 3,
     "Yard.scene.json:1:35: object \"Row_{i}\", field \"repeat\": more than 100000 copies"},
    {"summary that cannot be written", "run {good} --frames 1 --summary-json {dir}/no/such/folder/summary.json", 4,
     "run: cannot write the summary {dir}/no/such/folder/summary.json: no such file or directory"},
    {"summary on a full device", "run {good} --frames 1 --summary-json /dev/full", 4,
     "run: cannot write the summary /dev/full: no space left on device"},
    {"summary where a folder is", "run {good} --frames 1 --summary-json {dir}", 4,
     "run: cannot write the summary {dir}: is a directory"},
    {"recording that cannot be written", "run {good} --frames 1 --record {dir}/no/such/folder/run.json", 4,
     "run: cannot write the input recording {dir}/no/such/folder/run.json: no such file or directory"},
    {"another program's database as the store", "run {good} --frames 1 --store {dir}/photos.db", 4,
     "run: the progress of this run is not kept in {dir}/photos.db"},
};

// Replaces each placeholder wherever it occurs: with the folder /tmp/x, "{dir}/none.json" becomes
// "/tmp/x/none.json". Braces that are not in the list stay as they are, which the expected text
// "Row_{i}" relies on.
std::string Expand(std::string text, const std::string& dir) {
  // {scenes} and {good} bring the --scenes option with them, while {dir} is the bare path.
  const std::pair<std::string, std::string> names[] = {
      {"{scenes}", "--scenes " + dir + "/bad"}, {"{good}", "--scenes " + dir + "/good"}, {"{dir}", dir}};
  for (const auto& [name, value] : names) {
    // The search goes on behind the inserted value, so a value that held its own placeholder could
    // not make the loop endless.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size())) {
      text.replace(at, name.size(), value);
    }
  }
  return text;
}

TEST_F(CommandLine, EveryBadInputIsOneClearLineAndItsExitCode) {
  fs::create_directories(dir_ / "bad");
  fs::create_directories(dir_ / "good");
  // Stays empty: the row that checks it expects the missing build.json to be named.
  fs::create_directories(dir_ / "empty");
  Write("bad/build.json", R"({"scenes": ["Yard"]})");
  // The count is a valid JSON number but far past what 64 bits hold, so the limit on copies has to
  // be applied without wrapping around. It starts at column 35, the position the expected line
  // gives.
  Write("bad/Yard.scene.json", R"({"objects": [{"repeat": {"count": 100000000000000000000000, "name": "Row_{i}"}}]})");
  Write("good/build.json", R"({"scenes": ["Yard"]})");
  Write("good/Yard.scene.json", R"({"objects": [{"name": "Gate"}]})");
  Write("broken.json", "{\"ads\": ");
  // The brackets match, so nothing but the depth can be at fault.
  Write("deep.json", std::string(10000, '[') + std::string(10000, ']'));
  // A double ends near 1.8e308, so 1e999 cannot be held and the file is refused. The 1e300 used in
  // other tests does fit, and is only out of range for its setting.
  Write("overflow.json", R"({"ads": {"sim": {"primary": {"paid_micros": 1e999}}}})");
  // Valid JSON of 1,048,578 bytes, two more than 1024 * 1024, so only its size can be refused.
  Write("huge.json", "{" + std::string(1024 * 1024, ' ') + "}");
  // Opening a FIFO to read normally blocks until a writer comes, and none does here. A program
  // that just opened it would hang the test.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  // A database another program made, written outside the game's store.
  const std::string make_db = "python3 -c \"import sqlite3; c = sqlite3.connect('" + Path("photos.db") +
                              "'); c.execute('CREATE TABLE photos(id INTEGER)'); c.commit()\"";
  // Needs python3 with its sqlite3 module on the test machine; without them the test stops here,
  // before any row is run.
  ASSERT_EQ(std::system(make_db.c_str()), 0);
  for (const BadInput& c : kBadInputs) {
    // A build without the window has no play command to check the options of.
    if (!window_built_ && std::string(c.arguments).rfind("play", 0) == 0) continue;
    // The line goes to stderr, whichever command says it: stdout keeps the run's report.
    const farmtest::SplitOutcome outcome =
        farmtest::ShellSplit(std::string(FARMGAME_BINARY) + " " + Expand(c.arguments, dir_.string()));
    const std::string says = Expand(c.says, dir_.string());
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.name << "\n" << outcome.err;
    EXPECT_TRUE(Contains(outcome.err, says)) << c.name << "\nstderr: " << outcome.err << "\nstdout: " << outcome.out;
    // The message must be missing from stdout as well as present on stderr, so a line printed to
    // both fails.
    EXPECT_FALSE(Contains(outcome.out, says)) << c.name << "\n" << outcome.out;
  }
}

// A full disk, as a file-size limit of nothing: every output of the run
// fails, each is one line naming its file with exit 4, and the file each
// would have replaced is left as it was (never emptied).
TEST_F(CommandLine, OnAFullDiskEveryOutputFailsAndTheOldFileStays) {
  struct Output {
    const char* option;
    const char* file;
    const char* line;
  } outputs[] = {
      {"--summary-json", "summary.json", "run: cannot write the summary {file}: file too large"},
      {"--record", "run.json", "run: cannot write the input recording {file}: file too large"},
      {"--map", "map.png", "run: cannot write the map {file}: file too large"},
  };
  std::string options;
  for (const Output& o : outputs) {
    // Written by the test process, which the limit does not touch: it is set later, inside the
    // shell that starts the game.
    Write(o.file, "the old file");
    options += std::string(" ") + o.option + " " + Path(o.file);
  }
  // `exec` puts the game in the shell's place, so the exit code is its own. A write past the limit
  // also raises SIGXFSZ, which by default ends a process, so exit 4 with three messages shows that
  // the game lives through it. The limit applies to files, not to the pipe the messages go
  // through, and the store is kept in memory.
  const Outcome run =
      Shell("ulimit -f 0; exec " + std::string(FARMGAME_BINARY) + " run --scenes " + kShippedScenes.string() +
            " --autopilot --level 0 --skip-cutscenes --store :memory:" + options + " 2>&1");
  EXPECT_EQ(run.exit_code, 4) << run.output;
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.option);
    std::string line = o.line;
    // 6 is the length of "{file}".
    line.replace(line.find("{file}"), 6, Path(o.file));
    EXPECT_TRUE(Contains(run.output, line)) << run.output;
    EXPECT_EQ(farmtest::ReadFile(Path(o.file)), "the old file");
  }
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++files;
  // The three old files themselves. A replacement written next to one of them and left behind
  // after the failure would make it four.
  EXPECT_EQ(files, 3) << "no temporary file is left beside them";
}

TEST_F(CommandLine, SettingsOfTheWrongTypeOrRangeAreNamedAndTheDefaultStays) {
  // Both values parse as JSON but do not fit their settings: 1e300 lies above the limit of 1e12,
  // and 3 is no truth value.
  Write("typed.json", R"({"ads": {"sim": {"primary": {"paid_micros": 1e300, "banner": {"fill": 3}}}}})");
  const Outcome run = Farmgame("run --scenes " + kShippedScenes.string() +
                               " --frames 120 --store :memory: --settings " + Path("typed.json"));
  // Unlike a settings file that cannot be read or parsed, which ends with 2, a single unfit value
  // is only logged and the run succeeds.
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(
      run.output,
      Path("typed.json") + ": \"ads.sim.primary.paid_micros\" is 1e+300, outside 0 to 1e+12; the default stays"))
      << run.output;
  EXPECT_TRUE(Contains(
      run.output,
      Path("typed.json") + ": \"ads.sim.primary.banner.fill\" is a number, expected true or false; the default stays"))
      << run.output;
}

TEST_F(CommandLine, HelpListsTheExitCodes) {
  // `play --help` is left out, as a build without the window does not answer it with 0.
  for (const char* command : {"--help", "run --help", "check --help"}) {
    const Outcome help = Farmgame(command);
    EXPECT_EQ(help.exit_code, 0) << command;
    EXPECT_TRUE(Contains(help.output, "Exit codes (run, play, check")) << command << "\n" << help.output;
    EXPECT_TRUE(Contains(help.output, "  4  an output could not be written")) << command << "\n" << help.output;
  }
}

// A display number no X server holds, so a window cannot open on it.
std::string DeadDisplay() {
  // An X server for display n normally keeps a socket X<n> and a lock file .X<n>-lock under /tmp.
  // The first number from 500 up that has neither is taken, so ":500" on most machines.
  for (int n = 500; n < 1000; ++n) {
    const std::string x = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + x) && !fs::exists("/tmp/.X" + x + "-lock")) return ":" + x;
  }
  return ":999";
}

// `farmgame` alone, as the desktop menu starts it, with the store in the
// test's folder. Only its first lines are read: a headless campaign ends on
// its next write to the closed pipe. Where no window can open, it says why
// and plays headless; `play` there is one line and exit 1, not a game run
// off screen that nobody sees and that never ends.
TEST_F(CommandLine, FarmgameAloneSaysInItsFirstLineWhatItPlays) {
  const std::string dead = DeadDisplay();
  const std::string headless_tail =
      ", so the autopilot plays the whole campaign headless (farmgame run --autopilot --campaign); "
      "farmgame --help lists the commands";
  struct Case {
    const char* what;
    std::string environment;
    const char* arguments;
    // True where the expected text can only come from a build that tries to open a window; the
    // first case has a wording for either build.
    bool needs_window;
    int exit_code;  // -1: not looked at (the pipe ends the run)
    std::string first_line;
  } cases[] = {
      {"no display", "-u DISPLAY -u WAYLAND_DISPLAY", "", false, -1,
       std::string("farmgame: ") + (window_built_ ? "no display" : "built without the window") + headless_tail},
      {"a display that does not answer", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + dead, "", true, -1,
       "farmgame: no window (the display " + dead + " cannot be opened)" + headless_tail},
      {"a video driver that is not there", "-u WAYLAND_DISPLAY DISPLAY=:no-such-display SDL_VIDEODRIVER=no-such-driver",
       "", true, -1, "farmgame: no window (no-such-driver not available)" + headless_tail},
      {"play on a display that does not answer", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + dead,
       "play --store :memory: --quit-after 600", true, 1, "play: no window: the display " + dead + " cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_window && !window_built_) continue;
    const std::string command = "env " + c.environment + " XDG_DATA_HOME=" + dir_.string() + " " + FARMGAME_BINARY +
                                " " + c.arguments + " 2>&1";
    // With `head` at the end, the shell reports the exit code of `head` and not of the game, which
    // is why such cases carry -1. Two lines are enough: the reason, then the load of the first
    // scene.
    const Outcome outcome = Shell(c.exit_code < 0 ? command + " | head -n 2" : command);
    if (c.exit_code >= 0) {
      EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.output;
      // Equality, not a search: a log line or a scene load before the message would fail it.
      EXPECT_EQ(outcome.output, c.first_line + "\n") << "one line, and nothing else";
    } else {
      // Cuts at the first newline; if there is none, the whole output is compared.
      EXPECT_EQ(outcome.output.substr(0, outcome.output.find('\n')), c.first_line);
      EXPECT_TRUE(Contains(outcome.output, "scene \"Splash\" loaded")) << outcome.output;
    }
  }

  const Outcome help = Farmgame("--help");
  EXPECT_EQ(help.exit_code, 0) << help.output;
  // "$FARMGAME_DATA" is searched for as written. No shell sees this string, so the variable is not
  // expanded.
  for (const char* command : {"run ", "check ", "$FARMGAME_DATA"})
    EXPECT_TRUE(Contains(help.output, command)) << help.output;
}

}  // namespace
