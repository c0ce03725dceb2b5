/*
 * Looks up two versions' level hashes in a JSON text, nested as version, then seed, then level,
 * and turns the levels that disagree into one sentence. The lookup comes first, the comparison
 * next and the wording last. A text that does not parse or lacks either version gives a vaguer
 * warning, not an exception.
 */
#include "app/session/recording_version.h"

#include <set>

#include <nlohmann/json.hpp>

#include "farm_version.h"
#include "golden_hashes.h"

namespace farmapp {

namespace {

using nlohmann::json;

// The levels whose hash differs at any seed either version was hashed at.
std::set<int> LevelsThatDiffer(const json& then, const json& now) {
  // A set, so a level that differs at several seeds is named once, and the numbers come out in
  // ascending order.
  std::set<int> moved;
  auto compare = [&moved](const json& a, const json& b) {
    for (const auto& [seed, levels] : a.items()) {
      const json empty = json::object();
      // A seed that `b` lacks counts as an empty table, so each level `a` holds there is taken as
      // moved.
      const json& other = b.contains(seed) ? b.at(seed) : empty;
      for (const auto& [level, hash] : levels.items())
        if (!other.contains(level) || other.at(level) != hash) moved.insert(std::stoi(level));
    }
  };
  // Run both ways, since a pass walks only its first argument: a level that `now` alone holds
  // shows up in the second.
  compare(then, now);
  compare(now, then);
  return moved;
}

// The verb comes along so that it agrees in number: {3} gives "level 3 plays", {3, 7} gives
// "levels 3, 7 play".
std::string LevelList(const std::set<int>& levels) {
  std::string text = levels.size() == 1 ? "level " : "levels ";
  bool first = true;
  for (int level : levels) {
    text += (first ? "" : ", ") + std::to_string(level);
    first = false;
  }
  return text + (levels.size() == 1 ? " plays" : " play");
}

}  // namespace

std::string RecordingVersionWarning(const std::string& recorded_with, const std::string& current,
                                    const std::string& golden_json) {
  if (recorded_with.empty() || recorded_with == current) return "";
  const std::string unknown = "recorded with " + recorded_with +
                              ", whose level hashes this version does not keep; it may play differently since";
  // A level key that is not a number makes std::stoi throw, which ends in the same catch as a JSON
  // error.
  try {
    const json golden = json::parse(golden_json);
    const json& versions = golden.at("versions");
    if (!versions.contains(recorded_with) || !versions.contains(current)) return unknown;
    const std::set<int> moved = LevelsThatDiffer(versions.at(recorded_with), versions.at(current));
    if (moved.empty()) return "";
    return "recorded with " + recorded_with + "; " + LevelList(moved) + " differently since";
  } catch (const std::exception&) {
    return unknown;
  }
}

std::string RecordingVersionWarning(const std::string& recorded_with) {
  return RecordingVersionWarning(recorded_with, FARM_VERSION_STRING, kGoldenHashesJson);
}

}  // namespace farmapp
