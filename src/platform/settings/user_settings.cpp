/*
 * Keeps the player's own choices in a JSON file in the configuration folder. Load copies the
 * recognised keys into values_ and keeps the whole document in original_json_; Save lays values_
 * over that document and swaps the result in through a temporary file, so unrecognised entries
 * survive. Load must come before Save, since it supplies that document and the damaged_ mark that
 * makes Save move the old file aside.
 */
#include "platform/settings/user_settings.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/core/browser_storage.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// A key that is neither listed here nor under the controls prefix is warned about on load and not
// applied, though Save keeps it.
constexpr std::array<std::string_view, 5> kUserKeys = {
    "audio.music_volume", "audio.effects_volume", "subtitles.enabled", "window.fullscreen", "graphics.quality",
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

bool WriteWhole(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Buffered text may fail to reach the file only now, so the stream is tested after the flush.
  out.flush();
  return static_cast<bool>(out);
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

UserSettings::LoadReport UserSettings::Load() {
  LoadReport report;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return report;  // no file yet: the defaults
  std::stringstream text;
  text << in.rdbuf();
  Settings read;
  std::string error;
  nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  // LoadText runs only once the text is known to be a JSON object, so an empty error means that
  // first check failed. LoadText adds the nesting limit.
  if (doc.is_discarded() || !doc.is_object() || !read.LoadText(text.str(), &error, path_)) {
    damaged_ = true;
    report.error = "settings: " + path_ + " is damaged" + (error.empty() ? " (not a JSON object)" : " (" + error + ")") +
                   "; using the defaults, and the file is kept as it is";
    return report;
  }
  // Taken from the parsed document, so unknown keys and nulls are kept but comments are not.
  original_json_ = doc.dump();
  for (const auto& [key, value] : read.values()) {
    if (IsUserSettingKey(key)) {
      values_.Set(key, value);
    } else {
      report.warnings.push_back("settings: unknown key \"" + key + "\" in " + path_ + " (kept in the file, not used)");
    }
  }
  for (const auto& [key, list] : read.lists()) {
    if (IsUserSettingKey(key)) {
      values_.SetList(key, list);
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
  for (const auto& [key, list] : values_.lists()) SetNested(doc, key, list);

  const fs::path file(path_);
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) return fail(ec.message());
  if (damaged_) {
    // The player's damaged file is theirs to look at: moved aside, never written over.
    const fs::path aside = path_ + ".damaged";
    fs::rename(file, aside, ec);
    if (ec) return fail("the damaged file cannot be moved aside: " + ec.message());
    // Cleared at once, so a Save repeated after a later failure does not try to move a file that
    // is already gone.
    damaged_ = false;
    if (note) *note = "settings: the damaged " + path_ + " is kept as " + aside.string();
  }
  // Beside the target, so the rename stays on one file system and replaces the old file in one
  // step; the process id keeps two running processes from sharing it.
  const fs::path temporary = path_ + ".tmp" + std::to_string(::getpid());
  if (!WriteWhole(temporary, doc.dump(2) + "\n")) {
    fs::remove(temporary, ec);
    return fail("the temporary file " + temporary.string() + " cannot be written");
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return fail(ec.message());
  }
  browser_storage::KeepWrites();
  // Updated only after the rename succeeded, so the next Save builds on what the file now holds.
  original_json_ = doc.dump();
  return true;
}

void UserSettings::ApplyTo(Settings& settings) const {
  // Overwrites equal keys, so call this after the loads that the player's choices are to override.
  for (const auto& [key, value] : values_.values()) settings.Set(key, value);
  for (const auto& [key, list] : values_.lists()) settings.SetList(key, list);
}

}  // namespace platform
