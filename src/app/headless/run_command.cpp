// The `run` subcommand's flags.

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "app/cli/cli.h"
#include "app/cli/cli_checks.h"
#include "app/session/data_folders.h"
#include "app/cli/exit_codes.h"
#include "app/headless/headless_runner.h"

namespace farmapp {

// Parsing only fills the options and stores the action; the game starts when the caller invokes
// that action. `action` is captured by reference in the callback, so it must outlive the parse.
void AddRunCommand(CLI::App& app, CommandAction& action) {
  // CLI11 keeps references to these fields and writes to them during parsing, after this function
  // has returned. The callback and the action share ownership, which keeps the struct alive until
  // the run.
  auto options = std::make_shared<RunOptions>();
  CLI::App* run = app.add_subcommand(
      "run", "Run the game headless with a fixed frame time, played by the autopilot or a recording");
  auto data = std::make_shared<DataOptions>();
  AddDataOptions(*run, *data);
  run->add_option("--scene", options->scene, "Scene to start in, by name or build index (default: the first)")
      ->type_name("NAME");
  // The check keeps out -1, the default that stands for "not given" and lets the runner choose the
  // limit.
  run->add_option("--frames", options->frames, "Frames to step (default: 600, or no limit when the game is played)")
      ->type_name("N")
      ->check(WholeNumberAtLeast(0));
  run->add_option("--fps", options->fps, "Frames per second of the fixed frame time, 1 to 1000")
      ->type_name("F")
      ->check(FiniteNumberIn(1.0, 1000.0))
      ->capture_default_str();
  run->add_option("--seed", options->seed, "Seed of the engine's random source, 0 to 2^64-1")
      ->type_name("S")
      ->check(SeedNumber())
      ->capture_default_str();
  // An empty path is the field's own sign for the store's usual place, so it cannot be given as a
  // value.
  run->add_option("--store", options->store_path, "The saved-progress store file (\":memory:\" for none)")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  run->add_option("--settings", options->settings_path, "A settings file")->type_name("PATH")->check(NonEmptyPath());
  run->add_flag("--autopilot", options->autopilot, "Let the autopilot play through the game's own inputs");
  // Only the lower bound is checked here. "--level 24" parses and is then refused by
  // HeadlessRunner::Run against kLevelCount, with the same kExitBadArguments.
  run->add_option("--level", options->level, "The level the autopilot picks in the menu (0-23)")
      ->type_name("N")
      ->check(WholeNumberAtLeast(0));
  run->add_flag("--campaign", options->campaign, "The autopilot plays every level of both panels in order");
  run->add_flag("--skip-cutscenes", options->skip_cutscenes, "The autopilot skips the phone-call cutscenes");
  // Zero is refused because in RunOptions it means no limit was asked for.
  run->add_option("--max-seconds", options->max_seconds, "End the run after this much game time")
      ->type_name("T")
      ->check(FiniteNumberIn(0.0, 1e6, /*above_least=*/true));
  run->add_option("--summary-json", options->summary_json, "Write the run's summary here")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  // The least is 1 since 0, the default, means a hash only at each level's end.
  run->add_option("--hash-every", options->hash_every,
                  "Also put the game's state hash every N frames of each level in the summary")
      ->type_name("N")
      ->check(WholeNumberAtLeast(1));
  run->add_option("--map", options->map_path, "Write a top-down map of the level played here")
      ->type_name("PATH.png")
      ->check(NonEmptyPath());
  // A non-empty path is also what makes the session keep its recording.
  run->add_option("--record", options->record_path, "Write every input of the run here")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  run->add_option("--replay", options->replay_path, "Play back a recorded run")
      ->type_name("PATH")
      ->check(NonEmptyPath());
  run->callback([options, data, &action] {
    action = [options, data] {
      // The folders are resolved when the action runs, not while parsing, and must be filled in
      // before the runner copies the options.
      if (!FindProgramDataFolders(data->scenes, data->assets, options->scenes_dir, options->assets_dir, std::cerr)) {
        return kExitScenesDoNotLoad;
      }
      // The runner works on its own copy, so switching the autopilot on for --level or --campaign
      // does not change the shared options.
      HeadlessRunner runner(*options, std::cout, std::cerr);
      return runner.Run();
    };
  });
}

}  // namespace farmapp
