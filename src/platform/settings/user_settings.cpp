#include "platform/settings/user_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/browser_storage.h"
#include "platform/core/file_output.h"
#include "platform/core/file_text.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 15> kUserKeys = {
    "audio.music_volume",
    "audio.speech_volume",
    "audio.effects_volume",
    "subtitles.enabled",
    "ui.text_size",
    "window.fullscreen",
    "graphics.quality",
    "graphics.render_scale",
    "hints.enabled",
    "hints.levels_shown",
    "gamepad.rumble",
    "ui.language",
    "assists.hold_free_driving",
    "assists.steering_percent",
    "minimap.north_up",
};
// The controls' table (key bindings, the gamepad's dead zone) writes its own keys under this.
constexpr std::string_view kControlsPrefix = "controls.";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Sets a dotted key in a nested document, making the objects on its way.
void SetNested(nlohmann::json& doc, std::string_view key, nlohmann::json value) {
  nlohmann::json* node = &doc;
  size_t at = 0;
  // For "audio.music_volume" the loop enters "audio", sets at to 6 and ends, leaving
  // "music_volume" for the assignment below.
  for (size_t dot = key.find('.'); dot != std::string_view::npos; at = dot + 1, dot = key.find('.', at)) {
    nlohmann::json& next = (*node)[std::string(key.substr(at, dot - at))];
    // A missing member arrives here as null and becomes an object; a plain value standing in the
    // way is replaced.
    if (!next.is_object()) next = nlohmann::json::object();
    node = &next;
  }
  (*node)[std::string(key.substr(at))] = std::move(value);
}

nlohmann::json ToJson(const Settings::Value& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const double* d = std::get_if<double>(&value)) return *d;
  return std::get<std::string>(value);
}

// The time this game started, to tell a temporary file a killed save left
// from one another game is writing now. A file's time comes from the
// kernel's coarse clock, which may lag this one by a tick, so only a file
// older by more than a second counts as left behind: one written just after
// the start must never be taken for one written before it.
const fs::file_time_type kGameStart = fs::file_time_type::clock::now();
constexpr auto kFileClockSlack = std::chrono::seconds(1);

// Moves the damaged file to the first free name of "<file>.damaged",
// "<file>.damaged-2", ...: a second damaged file never replaces the first.
std::string MoveAside(const std::string& file, std::string& why) {
  for (int n = 1; n < 100000; ++n) {
    const std::string aside = file + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
    if (RenameWithoutReplacing(file, aside)) return aside;
    if (errno != EEXIST) {
      why = ReasonFromErrno(errno);
      return "";
    }
  }
  why = "no free name";
  return "";
}

// Why the file at `file` is not to be replaced by a save (a folder, a FIFO,
// a device), or empty when it is a regular file or none.
std::string NotAFileToReplace(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  return S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file";
}

}  // namespace

std::string UserSettingsPath() {
  std::string base = Env("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is invalid and to be ignored.
  if (base.empty() || base.front() != '/') {
    const std::string home = Env("HOME");
    if (home.empty()) return "";
    base = home + "/.config";
  }
  return base + "/farmgame/settings.json";
}

bool IsUserSettingKey(std::string_view key) {
  for (std::string_view k : kUserKeys) {
    if (key == k) return true;
  }
  return key.size() > kControlsPrefix.size() && key.substr(0, kControlsPrefix.size()) == kControlsPrefix;
}

void UserSettings::RemoveStaleTemporaries() const {
  const fs::path file(FollowLinks(path_));
  const std::string prefix = file.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0 || !it->is_regular_file(ec)) continue;
    std::error_code time_ec;
    const fs::file_time_type written = fs::last_write_time(it->path(), time_ec);
    if (!time_ec && written < kGameStart - kFileClockSlack) fs::remove(it->path(), time_ec);
  }
}

UserSettings::LoadReport UserSettings::Load() {
  LoadReport report;
  if (path_.empty()) return report;
  RemoveStaleTemporaries();
  std::string text;
  std::string reason;
  if (!ReadFileText(path_, kSettingsInput, text, reason)) {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return report;  // no file yet: the defaults
    if (!NotAFileToReplace(FollowLinks(path_)).empty()) {
      report.error = "settings: " + CannotBeRead(path_, reason) + "; using the defaults, and nothing is saved there";
      return report;
    }
    // A file too large, or one this player may not read, is still theirs.
    damaged_ = true;
    report.error = "settings: " + CannotBeRead(path_, reason) + "; using the defaults, and the file is kept as it is";
    return report;
  }
  Settings read;
  std::string error;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (doc.is_discarded() || !doc.is_object() || !read.LoadText(text, &error, path_)) {
    damaged_ = true;
    report.error = "settings: " + path_ + " is damaged" +
                   (error.empty() ? " (not a JSON object)" : " (" + error + ")") +
                   "; using the defaults, and the file is kept as it is";
    return report;
  }
  original_json_ = doc.dump();
  for (const std::string& key : read.Keys()) {
    if (IsUserSettingKey(key)) {
      values_.CopyKey(read, key);
    } else {
      report.warnings.push_back("settings: unknown key \"" + key + "\" in " + path_ + " (kept in the file, not used)");
    }
  }
  return report;
}

bool UserSettings::Save(std::string* error, std::string* note) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "settings: cannot write " + path_ + ": " + why;
    return false;
  };
  if (path_.empty()) return fail("no settings folder (neither XDG_CONFIG_HOME nor HOME is set)");
  nlohmann::json doc = nlohmann::json::parse(original_json_, nullptr, false);
  if (!doc.is_object()) doc = nlohmann::json::object();
  for (const auto& [key, value] : values_.values()) SetNested(doc, key, ToJson(value));
  for (const auto& [key, list] : values_.lists()) {
    // Kept as the file has it: written back as text, [1, 2] would read as the keys 1 and 2.
    if (!values_.HoldsNonTextList(key)) SetNested(doc, key, list);
  }

  // A symlinked file is the player's link to a file kept elsewhere: that
  // file is the one replaced, and the link stays.
  const std::string file = FollowLinks(path_);
  if (const std::string why = NotAFileToReplace(file); !why.empty()) return fail(why);
  std::error_code ec;
  if (fs::path(file).has_parent_path()) fs::create_directories(fs::path(file).parent_path(), ec);
  if (ec) return fail(ec.message());
  if (damaged_ && fs::exists(file, ec)) {
    // The player's damaged file is theirs to look at: moved aside, never written over.
    std::string why;
    const std::string aside = MoveAside(file, why);
    if (aside.empty()) return fail("the damaged file cannot be moved aside: " + why);
    if (note) *note = "settings: the damaged " + path_ + " is kept as " + aside;
  }
  damaged_ = false;
  std::string why;
  if (!WriteFileWhole(file, doc.dump(2) + "\n", why)) return fail(why);
  browser_storage::KeepWrites();
  original_json_ = doc.dump();
  return true;
}

void UserSettings::ApplyTo(Settings& settings) const {
  for (const std::string& key : values_.Keys()) settings.CopyKey(values_, key);
}

}  // namespace platform
