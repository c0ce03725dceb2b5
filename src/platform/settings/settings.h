#pragma once
// Settings: values a run is configured with (web addresses, ad identifiers,
// the simulated ad networks' behaviour, the store path). Read from a JSON file
// (comments allowed) whose nested objects become dotted keys:
//   {"ads": {"primary": {"fill": true}}}  ->  "ads.primary.fill"
// Every getter takes the default that applies when the key is absent. A key
// that holds a value of the wrong type, or a number outside what the key
// allows, also gives the default, and says so once in an error line naming
// the file and the key:
//   settings.json: "ads.sim.primary.fill" is a number, expected true or false; the default stays

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Engine;

class Settings {
 public:
  using Value = std::variant<bool, double, std::string>;

  // As deep as the scene files may nest: a hostile file must not run the
  // reader off the end of the stack.
  static constexpr int kMaxDepth = 256;

  static std::shared_ptr<Settings> CreateDefault(Engine&) { return std::make_shared<Settings>(); }

  // Adds the file's values over the ones already set. On a file that cannot
  // be read or parsed, returns false with a message naming the file and place
  // (and the key, for a number too large to hold), and changes nothing.
  bool LoadFile(const std::string& path, std::string* error);
  bool LoadText(std::string_view json_text, std::string* error, const std::string& origin = "settings");

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string GetString(std::string_view key, std::string_view fallback) const;
  double GetNumber(std::string_view key, double fallback) const;
  // A number that must lie in [least, most]; outside it the default stays.
  double GetNumberIn(std::string_view key, double fallback, double least, double most) const;
  int GetInt(std::string_view key, int fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  // A JSON array of strings, as a list. A list holding anything but text
  // gives the default and one error line.
  std::vector<std::string> GetStringList(std::string_view key, std::vector<std::string> fallback) const;
  // Whether the key holds a list with something other than text in it ([1, 2]).
  bool HoldsNonTextList(std::string_view key) const { return non_text_lists_.find(key) != non_text_lists_.end(); }
  // The file a key was read from ("settings" for a value set in code), for
  // a line about it to name.
  std::string OriginOf(std::string_view key) const;
  // What the key holds, as a line about it says it: "a list", "a number",
  // "true or false", "text" or "absent".
  std::string KindOf(std::string_view key) const;

  void Set(std::string_view key, Value value) { values_[std::string(key)] = std::move(value); }
  // A slider's or a table's float, kept as the shortest number that reads
  // back as that float: the file then says 0.2 where the player set 0.2,
  // not the float's exact 0.20000000298023224.
  void SetNumber(std::string_view key, float value) { Set(key, NumberAsTyped(value)); }
  static double NumberAsTyped(float value);
  void SetList(std::string_view key, std::vector<std::string> list) {
    lists_[std::string(key)] = std::move(list);
    if (auto it = non_text_lists_.find(key); it != non_text_lists_.end()) non_text_lists_.erase(it);
  }
  // Takes `key` from `other` as it is there: its value or list, whether the
  // list held other than text, and the file it came from.
  void CopyKey(const Settings& other, std::string_view key);
  // Every key set, values and lists alike, in order.
  std::vector<std::string> Keys() const;
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  const std::map<std::string, std::vector<std::string>, std::less<>>& lists() const { return lists_; }

 private:
  // Logs once per key why its value was not taken.
  void ReportUnused(std::string_view key, const std::string& why) const;

  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, std::vector<std::string>, std::less<>> lists_;
  std::map<std::string, std::string, std::less<>> origins_;  // key -> the file it came from
  std::set<std::string, std::less<>> non_text_lists_;
  mutable std::mutex reported_mutex_;                        // getters may run on the ad networks' threads
  mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace platform
