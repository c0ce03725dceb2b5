#pragma once
// Tells when files on disk change, for the level maker's edit loop: the
// window reloads a scene that was saved, the checker checks it again.
//
//   platform::FileWatcher watcher({"scenes/SampleScene.scene.json", "scenes/assets.json"});
//   if (watcher.Poll()) { ... }            // once a frame: never blocks
//   while (watcher.Wait(std::nullopt)) {}  // a command-line loop
//
// It watches the folders that hold the files, not the files themselves: an
// editor that saves by writing a new file and renaming it over the old one
// replaces the file, and a watch on the old one would hear nothing more.
// The many events of one save (a temporary file written, closed, renamed)
// come close together; they count as one change once the folder has been
// quiet for the debounce time.

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

class FileWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultDebounce{150};

  // The files to watch; a folder given here stands for every file in it.
  // Files that do not exist yet are watched too (their folder must exist).
  explicit FileWatcher(const std::vector<std::filesystem::path>& paths,
                       std::chrono::milliseconds debounce = kDefaultDebounce);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // False when the system gave no watch (no inotify, a missing folder):
  // `error()` says why, and nothing will ever be reported.
  bool ok() const { return fd_ >= 0 && error_.empty(); }
  const std::string& error() const { return error_; }

  // True once a change has settled (the folders quiet for the debounce time
  // since its last event); `changed()` then names the files. Never blocks.
  bool Poll();
  // Blocks until a change has settled, or the timeout has passed (none:
  // waits for ever). Returns what Poll would.
  bool Wait(std::optional<std::chrono::milliseconds> timeout);

  // The watched files that changed in the change Poll or Wait last reported.
  const std::vector<std::filesystem::path>& changed() const { return changed_; }

 private:
  bool ReadEvents();  // true when an event for a watched file was read
  bool Settled(Clock::time_point now);

  struct Folder {
    int watch = -1;
    std::filesystem::path path;
    bool whole = false;          // every file in it counts
    std::set<std::string> names; // else only these
  };
  const Folder* FolderOf(int watch) const;

  int fd_ = -1;
  std::string error_;
  std::chrono::milliseconds debounce_;
  std::vector<Folder> folders_;
  std::set<std::filesystem::path> pending_;
  std::optional<Clock::time_point> last_event_;
  std::vector<std::filesystem::path> changed_;
};

}  // namespace platform
