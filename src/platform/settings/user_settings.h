#pragma once
// The player's own settings, kept between runs: what the window's settings
// screen edits (volumes, subtitles, full screen, graphics quality, the
// controls). One JSON file in the user's configuration folder:
//   $XDG_CONFIG_HOME/farmgame/settings.json, else ~/.config/farmgame/settings.json
//
// The file is written whole to a temporary file beside it, flushed to the
// disk and renamed over it, so a crash mid-write leaves the old file or the
// new one, never half of one; a temporary file a killed save left behind is
// removed at the next start. A settings.json that is a symlink stays one:
// its target is the file written. A file that does not parse is the
// player's: it gives one error line and the defaults, and it is kept; saving
// over it first moves it aside (settings.json.damaged, then
// settings.json.damaged-2, ...: never over an earlier one), and says so. A
// folder, FIFO or device at the file's place is never read or replaced.

#include <string>
#include <vector>

#include "platform/settings/settings.h"

namespace platform {

// The file's place; empty when neither XDG_CONFIG_HOME nor HOME is set.
std::string UserSettingsPath();

// Whether a key belongs in the player's file (the settings screen's keys).
bool IsUserSettingKey(std::string_view key);

class UserSettings {
 public:
  explicit UserSettings(std::string path) : path_(std::move(path)) {}

  // Reads the file into values(), first removing the temporary files of
  // saves that a game killed before this one left. A missing file is no
  // fault: the defaults hold. Returns the lines to show the player: one error for a damaged
  // file, one warning for each key that is not a setting of the player's
  // (kept in the file, not used).
  struct LoadReport {
    std::string error;
    std::vector<std::string> warnings;
  };
  LoadReport Load();

  // Writes values() to the file atomically, keeping the keys it did not know.
  // False with a message when it cannot; `note` tells of a damaged file moved aside.
  bool Save(std::string* error, std::string* note = nullptr);

  const std::string& path() const { return path_; }
  bool damaged() const { return damaged_; }
  Settings& values() { return values_; }
  const Settings& values() const { return values_; }
  // Puts the player's values over a run's settings (a --settings file then goes on top).
  void ApplyTo(Settings& settings) const;

 private:
  void RemoveStaleTemporaries() const;

  std::string path_;
  bool damaged_ = false;
  Settings values_;
  std::string original_json_ = "{}";  // the file as read, so keys it held that are not the player's survive a save
};

}  // namespace platform
