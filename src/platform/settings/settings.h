#pragma once
// Settings: values a run is configured with (web addresses, ad identifiers,
// the simulated ad networks' behaviour, the store path). Read from a JSON file
// (comments allowed) whose nested objects become dotted keys:
//   {"ads": {"primary": {"fill": true}}}  ->  "ads.primary.fill"
// Every getter takes the default that applies when the key is absent.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class Engine;

class Settings {
 public:
  using Value = std::variant<bool, double, std::string>;

  static std::shared_ptr<Settings> CreateDefault(Engine&) { return std::make_shared<Settings>(); }

  // Adds the file's values over the ones already set. On a file that cannot
  // be read or parsed, returns false with a message naming the file and place.
  bool LoadFile(const std::string& path, std::string* error);
  bool LoadText(std::string_view json_text, std::string* error, const std::string& origin = "settings");

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  std::string GetString(std::string_view key, std::string_view fallback) const;
  double GetNumber(std::string_view key, double fallback) const;
  int GetInt(std::string_view key, int fallback) const;
  bool GetBool(std::string_view key, bool fallback) const;
  // A JSON array of strings, as a list.
  std::vector<std::string> GetStringList(std::string_view key, std::vector<std::string> fallback) const;

  void Set(std::string_view key, Value value) { values_[std::string(key)] = std::move(value); }
  void SetList(std::string_view key, std::vector<std::string> list) { lists_[std::string(key)] = std::move(list); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, std::vector<std::string>, std::less<>> lists_;
};

}  // namespace platform
