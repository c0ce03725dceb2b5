#pragma once
// Where the game's data is: the scenes folder (build.json, assets.json and
// the scene files) and the assets folder (clips, models, textures) whose
// files the asset table names. Looked up in this order, so one program works
// from a build tree, an unpacked archive, an installed package and a level
// maker's own folder alike:
//
//   1. `--scenes DIR` / `--assets DIR` on the command line, taken as given;
//   2. $FARMGAME_DATA, a folder holding `scenes/` and `assets/`;
//   3. the program's own folder (a build tree links its `scenes` and
//      `assets` there; an unpacked archive keeps them beside the program);
//   4. the installed data folder `<prefix>/share/games/farmgame`, first
//      where the program's own `../share` puts it (a package unpacked under
//      any root), then the prefix the build was configured with.
//
// A data folder holds when its `scenes/build.json` is a file. When none
// does, the one error line names every candidate and why it failed. The
// saved progress and the settings are the user's, not the game's data, and
// are not looked up here.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace farmapp {

// `--scenes` and `--assets` as given on a command's line; empty ones are
// looked up when the command runs.
struct DataOptions {
  std::string scenes;
  std::string assets;
};
void AddDataOptions(CLI::App& command, DataOptions& data, bool with_assets = true);

struct DataLookup {
  std::string scenes_option;                 // --scenes; empty when not given
  std::string assets_option;                 // --assets; empty when not given
  std::optional<std::string> data_variable;  // $FARMGAME_DATA; nullopt when unset
  std::filesystem::path program_dir;         // empty when the program cannot tell
  std::filesystem::path installed_dir;       // the configured <prefix>/share/games/farmgame
};

struct DataFolders {
  std::filesystem::path scenes;
  std::filesystem::path assets;
  std::string error;  // set when no scenes folder holds
};

DataFolders FindDataFolders(const DataLookup& lookup);

// The lookup of this process: its environment, its own location on disk
// and the folder it was built to be installed in.
DataLookup ProgramDataLookup(std::string scenes_option, std::string assets_option);

// The assets folder a runner uses: the one found, or, when none was looked
// up (a runner made in code), the "assets" folder beside the scenes.
inline std::string AssetsFolder(const std::string& scenes_dir, const std::string& assets_dir) {
  if (!assets_dir.empty()) return assets_dir;
  return (std::filesystem::path(scenes_dir).parent_path() / "assets").string();
}

// For the commands: fills in the folders found, or writes the error line
// and returns false.
bool FindProgramDataFolders(const std::string& scenes_option, const std::string& assets_option,
                            std::string& scenes_dir, std::string& assets_dir, std::ostream& err);

}  // namespace farmapp
