// The `play` subcommand: the game in a window. Its options are declared and
// parsed here; what they ask for beside playing becomes the run's modes.
//
// The browser build compiles this file without clean-up code for exceptions
// (see window_loop.cpp): Play's frame holds the runner and the modes while
// the page's loop runs.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/cli_checks.h"
#include "app/cli/exit_codes.h"
#include "app/session/data_folders.h"
#include "app/window/ad_answer_mode.h"
#include "app/window/address_question.h"
#include "app/window/autopilot_mode.h"
#include "app/window/gl_window.h"
#include "app/window/replay_view.h"
#include "app/window/run_mode.h"
#include "app/window/run_tally.h"
#include "app/window/screenshot_mode.h"
#include "app/window/watch_mode.h"
#include "app/window/window_runner.h"

namespace farmapp {

namespace {

// Everything `play` is told, as the command line has it.
struct PlayArguments {
  window::PlayOptions options;
  DataOptions data;
  std::vector<std::string> shots;
  std::vector<double> shot_times;
  std::vector<std::string> clicks;
  std::string summary_json;
  bool autopilot = false;
  std::vector<int> levels{0};
  bool watch = false;
  bool skip_cutscenes = false;
};

// The window and the game's pace.
void AddWindowOptions(CLI::App& play, PlayArguments& a) {
  play.add_option("--scene", a.options.scene, "Scene to start in, by name or build index (default: the first)")
      ->type_name("NAME");
  play.add_option("--width", a.options.width, "Window width in pixels")->type_name("W")->check(CLI::Range(64, 8192));
  play.add_option("--height", a.options.height, "Window height in pixels")->type_name("H")->check(CLI::Range(64, 8192));
  play.add_option("--fps", a.options.fps_cap, "Frames per second at most, 0 to 1000 (0: no cap)")
      ->type_name("F")
      ->check(FiniteNumberIn(0.0, 1000.0))
      ->capture_default_str();
  play.add_flag("--fullscreen", a.options.fullscreen, "Fill the screen");
  play.add_option("--step", a.options.fixed_step, "Game seconds per frame instead of the real frame time, 0 to 1")
      ->type_name("S")
      ->check(FiniteNumberIn(0.0, 1.0));
}

// Moments of the run: pictures, clicks, its end, what fast-forward draws.
void AddMomentOptions(CLI::App& play, PlayArguments& a) {
  play.add_option("--screenshot", a.shots, "Write a PNG of the window here (repeatable, with --at)")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--at", a.shot_times, "Game seconds at which the matching --screenshot is taken")
      ->type_name("SECONDS")
      ->check(FiniteNumberIn(0.0, 1e6));
  play.add_option("--click", a.clicks,
                  "Click the left mouse button at a window pixel at a game time, as SECONDS:X,Y (repeatable)")
      ->type_name("SECONDS:X,Y");
  play.add_option("--quit-after", a.options.quit_after, "End the run after this many game seconds")
      ->type_name("SECONDS")
      ->check(FiniteNumberIn(0.0, 1e6));
  play.add_flag("--fast", a.options.fast,
                "Step the game as fast as it goes, drawing only screenshot moments and a frame every 0.1 s "
                "(needs --step)");
  play.add_flag("--overview", a.options.overview,
                "Draw from high above the level's field, or the player, instead of the game's camera");
}

// The game's files: progress, settings, what plays it and what is kept of it.
void AddGameOptions(CLI::App& play, PlayArguments& a) {
  play.add_option("--store", a.options.store_path,
                  "The saved-progress store file (default: the user's data folder; \":memory:\" for none)")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--quality", a.options.quality, "Graphics quality: low (no shadows) or high (default)")
      ->type_name("low|high")
      ->check(CLI::IsMember({"low", "high"}));
  play.add_option("--settings", a.options.settings_path,
                  "A settings file read over the player's own ($XDG_CONFIG_HOME/farmgame/settings.json), as for `run`")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--input", a.options.input_script,
                  "Play an input script (presses, touches, keys at game times), as `run --replay` does")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--replay", a.options.replay_path,
                  "Watch a run recorded by `run --record`, set up as the headless run is")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--record", a.options.record_path,
                  "Write every input of the run here (the window's own too), for `run --replay` or `play --replay`; "
                  "the run is set up as the headless run is")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play.add_option("--summary-json", a.summary_json,
                  "With --replay or --record: write the run's summary here, as `run` does")
      ->type_name("PATH")
      ->check(NonEmptyPath());
}

void AddPlayerOptions(CLI::App& play, PlayArguments& a) {
  play.add_flag("--frame-times", a.options.print_frame_times,
                "Print per scene the median, 99th percentile and worst time to draw and to show a frame");
  play.add_flag("!--no-sound", a.options.audio, "Play without sound");
  play.add_flag("!--no-browser", a.options.open_browser, "Only log web addresses instead of opening them");
  play.add_option("--seed", a.options.seed, "Seed of the engine's random source, 0 to 2^64-1")
      ->type_name("S")
      ->check(SeedNumber());
  play.add_flag("--autopilot", a.autopilot, "Let the game play itself through the on-screen controls");
  play.add_option("--levels", a.levels, "Levels the autopilot plays, in order")->type_name("N")->delimiter(',');
  play.add_flag("--watch", a.watch,
                "Reload the scene in play whenever its file, the build list, the asset table or the --settings "
                "file is saved; a save that does not load is shown and the game plays on");
  play.add_flag("--skip-cutscenes", a.skip_cutscenes, "The autopilot skips the phone-call cutscenes");
}

// --click SECONDS:X,Y, in the order of their game times.
std::optional<int> TakeClicks(PlayArguments& a) {
  for (const std::string& text : a.clicks) {
    window::Click click;
    char colon = 0, comma = 0;
    std::istringstream in(text);
    if (!(in >> click.at >> colon >> click.x >> comma >> click.y) || colon != ':' || comma != ',' || click.at < 0 ||
        !in.eof()) {
      std::cerr << "play: --click takes SECONDS:X,Y (a game time and a window pixel), not \"" << text << "\"\n";
      return kExitBadArguments;
    }
    a.options.clicks.push_back(click);
  }
  std::stable_sort(a.options.clicks.begin(), a.options.clicks.end(),
                   [](const window::Click& x, const window::Click& y) { return x.at < y.at; });
  return std::nullopt;
}

std::optional<int> CheckArguments(PlayArguments& a) {
  window::PlayOptions& options = a.options;
  if (a.shots.size() != a.shot_times.size()) {
    std::cerr << "play: every --screenshot needs its --at\n";
    return kExitBadArguments;
  }
  if (!FindProgramDataFolders(a.data.scenes, a.data.assets, options.scenes_dir, options.assets_dir, std::cerr)) {
    return kExitScenesDoNotLoad;
  }
  if (!a.summary_json.empty() && options.replay_path.empty() && options.record_path.empty()) {
    std::cerr << "play: --summary-json needs --replay or --record\n";
    return kExitBadArguments;
  }
  if (a.autopilot && !options.replay_path.empty()) {
    std::cerr << "play: --replay plays a recording without the autopilot\n";
    return kExitBadArguments;
  }
  return std::nullopt;
}

bool SetUpAsHeadless(const window::PlayOptions& options) {
  return !options.replay_path.empty() || !options.record_path.empty();
}

void CompleteOptions(PlayArguments& a) {
  window::PlayOptions& options = a.options;
  for (size_t i = 0; i < a.shots.size(); ++i) options.screenshots.push_back({a.shots[i], a.shot_times[i]});
  // Watching a run does not touch the player's progress unless asked to.
  if (!options.replay_path.empty() && options.store_path.empty()) options.store_path = ":memory:";
  // The headless run's frame, so a replay of this run is this run.
  if (SetUpAsHeadless(options) && options.fixed_step <= 0.0) options.fixed_step = 1.0 / 60.0;
  options.player_plays = options.replay_path.empty() && !a.autopilot && options.input_script.empty();
}

// The modes in the order they are asked at each moment of a turn.
void ChooseRunModes(const PlayArguments& a, window::RunModes& modes) {
  const window::PlayOptions& options = a.options;
  if (!options.screenshots.empty()) modes.Add(std::make_unique<window::ScreenshotMode>(options.screenshots));
  // The ad screen is not in a recording: a replayed or recorded run, and
  // the autopilot, answer it as the headless player does.
  if (SetUpAsHeadless(options) || a.autopilot) modes.Add(std::make_unique<window::AdAnswerMode>());
  if (!options.replay_path.empty()) {
    auto replay = std::make_unique<window::ReplayView>(a.summary_json, std::cout);
    replay->LearnTimeline(options);
    modes.Add(std::move(replay));
  } else {
    // Every played run says each level's outcome as it comes, as `run` does (a
    // watcher, a test or a page waits on those lines); a recorded one is also
    // counted as its replay will count it, to set the two side by side.
    modes.Add(std::make_unique<window::RunTally>(a.summary_json, std::cout));
  }
  if (a.autopilot) modes.Add(std::make_unique<window::AutopilotMode>(AutopilotPlan{a.levels, a.skip_cutscenes}));
  // An address opens only on the player's own press, once they say yes.
  modes.Add(std::make_unique<window::AddressQuestion>(options.player_plays, options.open_browser));
  if (a.watch) {
    std::vector<std::string> settings;
    if (!options.settings_path.empty()) settings.push_back(options.settings_path);
    modes.Add(std::make_unique<window::WatchMode>(options.scenes_dir, settings));
  }
}

// The closing lines come from the modes, also in a browser page, where Run
// returns only when the run cannot start.
int Play(PlayArguments& a) {
  if (const auto refused = TakeClicks(a)) return *refused;
  if (const auto refused = CheckArguments(a)) return *refused;
  CompleteOptions(a);
  window::RunModes modes;
  ChooseRunModes(a, modes);
  window::WindowRunner runner(a.options, modes);
  return runner.Run();
}

}  // namespace

std::string WhyNoPlayWindow() { return window::WhyNoWindowOpens(); }

void AddPlayCommand(CLI::App& app, CommandAction& action) {
  auto arguments = std::make_shared<PlayArguments>();
  CLI::App* play = app.add_subcommand("play", "Play the game in a window");
  AddDataOptions(*play, arguments->data);
  AddWindowOptions(*play, *arguments);
  AddMomentOptions(*play, *arguments);
  AddGameOptions(*play, *arguments);
  AddPlayerOptions(*play, *arguments);
  play->callback([arguments, &action] { action = [arguments] { return Play(*arguments); }; });
}

}  // namespace farmapp
