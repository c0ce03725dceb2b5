// The `play` subcommand: the game in a window.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <memory>

#include "app/cli/cli.h"
#include "app/cli/cli_checks.h"
#include "app/cli/exit_codes.h"
#include "app/session/ad_front.h"
#include "app/session/data_folders.h"
#include "app/session/scene_reload.h"
#include "app/tools/autopilot/autopilot.h"
#include "app/window/address_question.h"
#include "app/window/gl_window.h"
#include "app/window/reload_panel.h"
#include "app/window/replay_view.h"
#include "app/window/run_tally.h"
#include "app/window/window_runner.h"

namespace farmapp {

namespace {

// --watch: the reload looks at the disk after every frame and paints its
// panel over the game; it lets go of the engine before the engine goes.
void WatchSceneFiles(window::WindowRunner& runner, const window::PlayOptions& options,
                     std::unique_ptr<SceneReload>& reload) {
  runner.before_first_scene.push_back([&reload, &options](platform::Engine& engine) {
    std::vector<std::string> settings;
    if (!options.settings_path.empty()) settings.push_back(options.settings_path);
    reload = std::make_unique<SceneReload>(engine, options.scenes_dir, settings);
    if (!reload->watching()) std::cerr << "play: " << reload->watch_error() << "; saves will not reload" << std::endl;
  });
  // Said once the first scene is up, so a save from then on is a reload.
  auto told = std::make_shared<bool>(false);
  runner.after_frame.push_back([&reload, &options, told](platform::Engine&) {
    if (!reload) return true;
    if (!*told && reload->watching()) std::cout << "play: watching " << options.scenes_dir << " for saves" << std::endl;
    *told = true;
    reload->AfterFrame();
    return true;
  });
  runner.paint_overlays.push_back([&reload](float width, float height) {
    if (reload) window::PaintReloadPanel(*reload, width, height);
  });
  runner.before_engine_ends.push_back([&reload](platform::Engine&) { reload.reset(); });
}

}  // namespace

std::string WhyNoPlayWindow() { return window::WhyNoWindowOpens(); }

void AddPlayCommand(CLI::App& app, CommandAction& action) {
  auto options = std::make_shared<window::PlayOptions>();
  auto shots = std::make_shared<std::vector<std::string>>();
  auto shot_times = std::make_shared<std::vector<double>>();
  CLI::App* play = app.add_subcommand("play", "Play the game in a window");
  auto data = std::make_shared<DataOptions>();
  AddDataOptions(*play, *data);
  play->add_option("--scene", options->scene, "Scene to start in, by name or build index (default: the first)")
      ->type_name("NAME");
  play->add_option("--width", options->width, "Window width in pixels")->type_name("W")->check(CLI::Range(64, 8192));
  play->add_option("--height", options->height, "Window height in pixels")->type_name("H")->check(CLI::Range(64, 8192));
  play->add_option("--fps", options->fps_cap, "Frames per second at most, 0 to 1000 (0: no cap)")
      ->type_name("F")
      ->check(FiniteNumberIn(0.0, 1000.0))
      ->capture_default_str();
  play->add_flag("--fullscreen", options->fullscreen, "Fill the screen");
  play->add_option("--step", options->fixed_step, "Game seconds per frame instead of the real frame time, 0 to 1")
      ->type_name("S")
      ->check(FiniteNumberIn(0.0, 1.0));
  play->add_option("--screenshot", *shots, "Write a PNG of the window here (repeatable, with --at)")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_option("--at", *shot_times, "Game seconds at which the matching --screenshot is taken")
      ->type_name("SECONDS")
      ->check(FiniteNumberIn(0.0, 1e6));
  auto clicks = std::make_shared<std::vector<std::string>>();
  play->add_option("--click", *clicks,
                   "Click the left mouse button at a window pixel at a game time, as SECONDS:X,Y (repeatable)")
      ->type_name("SECONDS:X,Y");
  play->add_option("--quit-after", options->quit_after, "End the run after this many game seconds")
      ->type_name("SECONDS")
      ->check(FiniteNumberIn(0.0, 1e6));
  play->add_flag("--fast", options->fast,
                 "Step the game as fast as it goes, drawing only screenshot moments and a frame every 0.1 s "
                 "(needs --step)");
  play->add_flag("--overview", options->overview,
                 "Draw from high above the level's field, or the player, instead of the game's camera");
  play->add_option("--store", options->store_path,
                   "The saved-progress store file (default: the user's data folder; \":memory:\" for none)")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_option("--quality", options->quality, "Graphics quality: low (no shadows) or high (default)")
      ->type_name("low|high")
      ->check(CLI::IsMember({"low", "high"}));
  play->add_option("--settings", options->settings_path,
                   "A settings file read over the player's own ($XDG_CONFIG_HOME/farmgame/settings.json), as for `run`")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_option("--input", options->input_script,
                   "Play an input script (presses, touches, keys at game times), as `run --replay` does")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_option("--replay", options->replay_path,
                   "Watch a run recorded by `run --record`, set up as the headless run is")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_option("--record", options->record_path,
                   "Write every input of the run here (the window's own too), for `run --replay` or `play --replay`; "
                   "the run is set up as the headless run is")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  auto summary_json = std::make_shared<std::string>();
  play->add_option("--summary-json", *summary_json,
                   "With --replay or --record: write the run's summary here, as `run` does")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  play->add_flag("--frame-times", options->print_frame_times, "Print per scene the median, 99th percentile and worst time to draw and to show a frame");
  play->add_flag("!--no-sound", options->audio, "Play without sound");
  play->add_flag("!--no-browser", options->open_browser, "Only log web addresses instead of opening them");
  play->add_option("--seed", options->seed, "Seed of the engine's random source, 0 to 2^64-1")
      ->type_name("S")
      ->check(SeedNumber());
  auto autopilot = std::make_shared<bool>(false);
  auto levels = std::make_shared<std::vector<int>>(std::vector<int>{0});
  play->add_flag("--autopilot", *autopilot, "Let the game play itself through the on-screen controls");
  play->add_option("--levels", *levels, "Levels the autopilot plays, in order")->type_name("N")->delimiter(',');
  auto watch = std::make_shared<bool>(false);
  play->add_flag("--watch", *watch,
                 "Reload the scene in play whenever its file, the build list, the asset table or the --settings "
                 "file is saved; a save that does not load is shown and the game plays on");
  auto skip_cutscenes = std::make_shared<bool>(false);
  play->add_flag("--skip-cutscenes", *skip_cutscenes, "The autopilot skips the phone-call cutscenes");
  play->callback([options, data, shots, shot_times, clicks, autopilot, levels, summary_json, skip_cutscenes, watch, &action] {
    action = [options, data, shots, shot_times, clicks, autopilot, levels, summary_json, skip_cutscenes, watch] {
      for (const std::string& text : *clicks) {
        window::Click click;
        char colon = 0, comma = 0;
        std::istringstream in(text);
        if (!(in >> click.at >> colon >> click.x >> comma >> click.y) || colon != ':' || comma != ',' || click.at < 0 ||
            !in.eof()) {
          std::cerr << "play: --click takes SECONDS:X,Y (a game time and a window pixel), not \"" << text << "\"\n";
          return kExitBadArguments;
        }
        options->clicks.push_back(click);
      }
      std::stable_sort(options->clicks.begin(), options->clicks.end(),
                       [](const window::Click& a, const window::Click& b) { return a.at < b.at; });
      if (shots->size() != shot_times->size()) {
        std::cerr << "play: every --screenshot needs its --at\n";
        return kExitBadArguments;
      }
      if (!FindProgramDataFolders(data->scenes, data->assets, options->scenes_dir, options->assets_dir, std::cerr)) {
        return kExitScenesDoNotLoad;
      }
      if (!summary_json->empty() && options->replay_path.empty() && options->record_path.empty()) {
        std::cerr << "play: --summary-json needs --replay or --record\n";
        return kExitBadArguments;
      }
      if (*autopilot && !options->replay_path.empty()) {
        std::cerr << "play: --replay plays a recording without the autopilot\n";
        return kExitBadArguments;
      }
      for (size_t i = 0; i < shots->size(); ++i) options->screenshots.push_back({(*shots)[i], (*shot_times)[i]});
      if (!options->replay_path.empty()) {
        // Watching a run does not touch the player's progress unless asked to.
        if (options->store_path.empty()) options->store_path = ":memory:";
      }
      // The headless run's frame, so a replay of this run is this run.
      const bool as_headless = !options->replay_path.empty() || !options->record_path.empty();
      if (as_headless && options->fixed_step <= 0.0) options->fixed_step = 1.0 / 60.0;
      window::WindowRunner runner(*options);
      std::unique_ptr<window::ReplayView> replay;
      if (!options->replay_path.empty()) {
        replay = std::make_unique<window::ReplayView>(*summary_json, std::cout);
        replay->Attach(runner, *options);
      }
      // Every played run says each level's outcome as it comes, as `run` does (a
      // watcher, a test or a page waits on those lines); a recorded one is also
      // counted as its replay will count it, to set the two side by side.
      std::unique_ptr<window::RunTally> tally;
      if (!replay) {
        tally = std::make_unique<window::RunTally>(*summary_json, std::cout);
        tally->Attach(runner);
      }
      std::unique_ptr<Autopilot> pilot;
      std::string gave_up;
      if (*autopilot) {
        runner.before_first_scene.push_back([&pilot, levels, skip_cutscenes](platform::Engine& engine) {
          pilot = std::make_unique<Autopilot>(engine, AutopilotPlan{*levels, *skip_cutscenes});
        });
        // A level the pilot cannot start (locked in the menu) ends the run, as `run` does.
        runner.after_frame.push_back([&pilot, &gave_up](platform::Engine&) {
          if (!pilot || !pilot->gave_up()) return true;
          gave_up = pilot->gave_up_reason();
          return false;
        });
        // The pilot answers the ad screen as the headless player does: a tap
        // on the close control once it works, "Consent" on the form (a
        // recorded run has that answer already, once a frame).
        if (!as_headless) {
          runner.before_frame.push_back([](platform::Engine& engine) {
            if (auto* screen = engine.TryService<platform::ads::AdScreen>()) AnswerAdScreen(*screen);
          });
        }
        // The pilot leaves the engine's systems before the engine goes.
        runner.before_engine_ends.push_back([&pilot](platform::Engine&) { pilot.reset(); });
      }
      // An address opens only on the player's own press, once they say yes.
      window::AddressQuestion address_question;
      const bool player_plays = options->replay_path.empty() && !*autopilot && options->input_script.empty();
      address_question.Attach(runner, player_plays, options->open_browser);
      std::unique_ptr<SceneReload> reload;
      if (*watch) WatchSceneFiles(runner, *options, reload);
      // The closing lines, also in a browser page, where Run returns only when the run cannot start.
      runner.finish = [&replay, &tally, &gave_up](int code) {
        if (replay) return replay->Finish(code);
        if (tally) code = tally->Finish(code);
        if (gave_up.empty()) return code;
        std::cout << "play: " << gave_up << "\n";
        return code == kExitOk ? kExitFailure : code;
      };
      return runner.Run();
    };
  });
}

}  // namespace farmapp
