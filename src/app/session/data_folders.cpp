/*
 * Turns a DataLookup, a plain record of options, environment and program place, into a scenes
 * folder and an assets folder. ProgramDataLookup fills that record from the running process;
 * FindDataFolders then works from the record and the disk alone. DataRoots lists the candidate
 * roots in order of preference, and the reasons gathered on the way become the error line only
 * when no root holds the build list.
 */
#include "app/session/data_folders.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "app/cli/cli_checks.h"

#ifndef FARM_INSTALLED_DATA_DIR
#define FARM_INSTALLED_DATA_DIR "/usr/local/share/games/farmgame"
#endif

namespace farmapp {

namespace fs = std::filesystem;

namespace {

// The installed data folder, relative to the folder of an installed program
// (<prefix>/games or <prefix>/bin).
const fs::path kInstalledFromProgram = fs::path("..") / "share" / "games" / "farmgame";

struct Candidate {
  std::string label;  // how the error line names it when it is not a path alone
  fs::path root;
};

// The error_code overload does not throw, so a path that cannot be examined simply counts as no
// file.
bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Two spellings of one folder (a configured prefix reached through "..")
// are tried once.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // weakly_canonical resolves links in the part of a path that exists, so a folder not yet there
  // still compares. If either path fails, both are compared by spelling alone.
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return a.lexically_normal() == b.lexically_normal();
  const fs::path cb = fs::weakly_canonical(b, ec);
  if (ec) return a.lexically_normal() == b.lexically_normal();
  return ca == cb;
}

std::vector<Candidate> DataRoots(const DataLookup& lookup, std::vector<std::string>& failures) {
  std::vector<Candidate> roots;
  if (!lookup.data_variable) {
    failures.push_back("$FARMGAME_DATA is not set");
  } else if (lookup.data_variable->empty()) {
    // An empty value is refused here because an empty root would make the candidate
    // "scenes/build.json", relative to the working directory.
    failures.push_back("$FARMGAME_DATA is empty");
  } else {
    roots.push_back({"$FARMGAME_DATA=" + *lookup.data_variable + ": ", *lookup.data_variable});
  }
  if (lookup.program_dir.empty()) {
    failures.push_back("the program's own folder is unknown");
  } else {
    roots.push_back({"", lookup.program_dir});
    // A program in /opt/bin gives /opt/share/games/farmgame: the ".." is folded by spelling,
    // without asking the disk.
    roots.push_back({"", (lookup.program_dir / kInstalledFromProgram).lexically_normal()});
  }
  if (!lookup.installed_dir.empty()) {
    bool tried = false;
    // Compared with every earlier root, the variable's included, so the error line does not name
    // one folder twice.
    for (const Candidate& root : roots) tried = tried || SameFolder(root.root, lookup.installed_dir);
    if (!tried) roots.push_back({"", lookup.installed_dir});
  }
  return roots;
}

std::string JoinFailures(const std::vector<std::string>& failures) {
  std::string line;
  for (const std::string& failure : failures) line += (line.empty() ? "" : "; ") + failure;
  return line;
}

}  // namespace

DataFolders FindDataFolders(const DataLookup& lookup) {
  DataFolders found;
  std::vector<std::string> failures;
  if (lookup.scenes_option.empty()) failures.push_back("no --scenes given");
  const std::vector<Candidate> roots = DataRoots(lookup, failures);

  // A folder named on the command line is used as it is: a level maker who
  // mistypes it hears about that folder, not a game found elsewhere.
  if (!lookup.scenes_option.empty()) {
    // Not checked here, unlike --assets below. The failures DataRoots gathered are then never
    // told.
    found.scenes = lookup.scenes_option;
  } else {
    for (const Candidate& root : roots) {
      // The file decides, not the folder: a root whose scenes folder lacks build.json is passed
      // over and its reason kept.
      const fs::path build_list = root.root / "scenes" / "build.json";
      if (IsFile(build_list)) {
        found.scenes = root.root / "scenes";
        break;
      }
      failures.push_back(root.label + build_list.string() + ": no such file");
    }
    if (found.scenes.empty()) {
      found.error = "no game data found: " + JoinFailures(failures) + " (give --scenes DIR or set FARMGAME_DATA)";
      return found;
    }
  }

  if (!lookup.assets_option.empty()) {
    if (!IsFolder(lookup.assets_option)) {
      // The scenes folder is already filled in at this point, so a caller must look at the error
      // before using either path.
      found.error = "--assets " + lookup.assets_option + ": no such folder";
      return found;
    }
    found.assets = lookup.assets_option;
    return found;
  }
  // The assets beside the scenes first; a level maker's own scenes folder
  // without clips plays with the game's.
  const fs::path beside_scenes = found.scenes.parent_path() / "assets";
  if (IsFolder(beside_scenes)) {
    found.assets = beside_scenes;
    return found;
  }
  // Every root is asked again, even one passed over for its scenes, so $FARMGAME_DATA may supply
  // assets alone.
  for (const Candidate& root : roots) {
    if (IsFolder(root.root / "assets")) {
      found.assets = root.root / "assets";
      return found;
    }
  }
  found.assets = beside_scenes;  // none: each clip says where it looked and plays silence
  return found;
}

DataLookup ProgramDataLookup(std::string scenes_option, std::string assets_option) {
  DataLookup lookup;
  lookup.scenes_option = std::move(scenes_option);
  lookup.assets_option = std::move(assets_option);
  // An unset variable leaves the optional empty, while one set to nothing becomes an empty string;
  // DataRoots words the two differently.
  if (const char* data = std::getenv("FARMGAME_DATA")) lookup.data_variable = data;
  std::error_code ec;
  // Linux's link to the running program. Where it cannot be read, program_dir stays empty and
  // DataRoots skips both places derived from it.
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) lookup.program_dir = program.parent_path();
  lookup.installed_dir = FARM_INSTALLED_DATA_DIR;
  return lookup;
}

// The options are bound to the fields of `data` by reference, so it must outlive the parsing of
// the command line.
void AddDataOptions(CLI::App& command, DataOptions& data, bool with_assets) {
  command
      .add_option(
          "--scenes", data.scenes,
          "Folder holding build.json, assets.json and the scene files (default: looked up, see farmgame --help)")
      ->type_name("DIR")
      ->check(NonEmptyPath());
  if (with_assets) {
    command
        .add_option("--assets", data.assets,
                    "Folder holding the clips and models the asset table names (default: looked up)")
        ->type_name("DIR")
        ->check(NonEmptyPath());
  }
}

// On failure the two output folders keep what they held.
bool FindProgramDataFolders(const std::string& scenes_option, const std::string& assets_option,
                            std::string& scenes_dir, std::string& assets_dir, std::ostream& err) {
  const DataFolders found = FindDataFolders(ProgramDataLookup(scenes_option, assets_option));
  if (!found.error.empty()) {
    err << "farmgame: " << found.error << "\n";
    return false;
  }
  scenes_dir = found.scenes.string();
  assets_dir = found.assets.string();
  return true;
}

}  // namespace farmapp
