/*
 * Turns JSON text into flat maps from dotted keys to values or string lists, and answers typed
 * lookups from them. LoadFile reads the text and hands it to LoadText, which parses it, flattens
 * the tree into a separate holder and only then merges that into the members, so a failed load
 * leaves them as they were. Getters look in those maps and return the caller's fallback on a
 * missing or unfitting entry, sending the unfitting ones through ReportUnused. Later loads
 * override earlier ones key by key, so the order of loading decides which value is seen.
 */
#include "platform/settings/settings.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/file_text.h"
#include "platform/core/log.h"
#include "platform/core/portable.h"

namespace platform {

namespace {

using Json = nlohmann::json;
using Lists = std::map<std::string, std::vector<std::string>, std::less<>>;

// Thrown out of the parser callback to stop the parse at once. It is unrelated to Json::exception,
// so LoadText needs a handler of its own for it.
struct TooDeep {};

// The dotted key the parser is inside, so a fault the JSON library reports
// without a place (a number too large to hold) can still name its key.
class KeyTrail {
 public:
  // A new key ends its earlier sibling and whatever lay below that, so entries at the same depth
  // or deeper go first. With "ads" at 1 and "primary" at 2, entering "store" at 1 leaves only
  // "store".
  void Enter(int depth, const std::string& key) {
    while (!keys_.empty() && keys_.back().first >= depth) keys_.pop_back();
    keys_.emplace_back(depth, key);
  }
  // The end event carries the depth of the key that holds the closed object or array, so that key
  // stays and only those inside it are dropped.
  void Leave(int depth) {
    while (!keys_.empty() && keys_.back().first > depth) keys_.pop_back();
  }
  std::string Dotted() const {
    std::string out;
    for (const auto& [depth, key] : keys_) out += (out.empty() ? "" : ".") + key;
    return out;
  }

 private:
  std::vector<std::pair<int, std::string>> keys_;
};

// The library's messages start with "[json.exception.parse_error.101] "; the
// player needs only what follows.
std::string PlainMessage(const Json::exception& e) {
  std::string text = e.what();
  if (text.starts_with("[json.exception.")) {
    if (const size_t end = text.find("] "); end != std::string::npos) text.erase(0, end + 2);
  }
  return text;
}

// One document's content, held apart from Settings until the whole parse has succeeded. Each key
// in non_text_lists is also in lists.
struct Flattened {
  std::map<std::string, Settings::Value, std::less<>> values;
  Lists lists;
  std::set<std::string, std::less<>> non_text_lists;
};

// Recurses through objects only, growing the prefix; LoadText's depth limit bounds the recursion.
// A null matches no branch and an empty object has no members, so neither adds a key, and an
// earlier file's value for it survives. An empty array is stored as an empty text list.
void Flatten(const Json& node, const std::string& prefix, Flattened& out) {
  auto& values = out.values;
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out);
    }
  } else if (node.is_boolean()) {
    values[prefix] = node.get<bool>();
  } else if (node.is_number()) {
    values[prefix] = node.get<double>();
  } else if (node.is_string()) {
    values[prefix] = node.get<std::string>();
  } else if (node.is_array()) {
    // Other items are kept as their JSON text, so a file written back keeps
    // what the player wrote; a reader of the list is told it is not text.
    std::vector<std::string> items;
    bool all_text = true;
    for (const auto& item : node) {
      all_text = all_text && item.is_string();
      items.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    }
    out.lists[prefix] = std::move(items);
    if (!all_text) out.non_text_lists.insert(prefix);
  }
}

// For messages only: the stream's default six significant digits make 2147483647 read as
// 2.14748e+09.
std::string NumberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

// Goes through text: 0.2f prints as "0.2", which read as a double is 0.2. Infinities and NaN skip
// the round trip.
double Settings::NumberAsTyped(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  char text[64];
  const auto written = portable::ToChars(text, text + sizeof text, value);
  double read = static_cast<double>(value);
  portable::FromChars(text, written.ptr, read);
  return read;
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
  std::string text;
  std::string reason;
  if (!ReadFileText(path, kSettingsInput, text, reason)) {
    if (error) *error = CannotBeRead(path, reason);
    return false;
  }
  return LoadText(text, error, path);
}

bool Settings::LoadText(std::string_view json_text, std::string* error, const std::string& origin) {
  KeyTrail trail;
  const Json::parser_callback_t watch = [&trail](int depth, Json::parse_event_t event, Json& parsed) {
    // Checked while parsing, before the tree is ever walked by Flatten.
    if (depth > kMaxDepth) throw TooDeep{};
    if (event == Json::parse_event_t::key) trail.Enter(depth, parsed.get<std::string>());
    if (event == Json::parse_event_t::object_end || event == Json::parse_event_t::array_end) trail.Leave(depth);
    return true;
  };
  Json doc;
  try {
    doc = Json::parse(json_text, watch, true, /*ignore_comments=*/true);
  } catch (const TooDeep&) {
    if (error) *error = origin + ": nested deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  } catch (const Json::parse_error& e) {
    if (error) *error = origin + ": " + PlainMessage(e);
    return false;
  } catch (const Json::exception& e) {
    // A number too large for a double ("1e999") is reported without a place.
    const std::string key = trail.Dotted();
    if (error) *error = origin + ": " + (key.empty() ? "" : "\"" + key + "\": ") + PlainMessage(e);
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = origin + ": settings must be a JSON object";
    return false;
  }
  Flattened read;
  Flatten(doc, "", read);
  // A later file's key replaces an earlier one's whatever its kind, so a
  // list over a single name (or the other way) is what the reader sees.
  for (auto& [key, value] : read.values) {
    origins_[key] = origin;
    lists_.erase(key);
    non_text_lists_.erase(key);
    values_[key] = std::move(value);
  }
  // Runs after the values, so when one file spells the same dotted key both ways, as {"a.b": 1,
  // "a": {"b": []}}, the list wins.
  for (auto& [key, list] : read.lists) {
    origins_[key] = origin;
    values_.erase(key);
    SetList(key, std::move(list));
  }
  // Must follow the loop above, because SetList clears a key's non-text mark.
  non_text_lists_.merge(read.non_text_lists);
  return true;
}

// Leaves this object untouched when `other` lacks the key.
void Settings::CopyKey(const Settings& other, std::string_view key) {
  const std::string name(key);
  if (auto value = other.values_.find(key); value != other.values_.end()) {
    lists_.erase(name);
    non_text_lists_.erase(name);
    values_[name] = value->second;
  } else if (auto list = other.lists_.find(key); list != other.lists_.end()) {
    values_.erase(name);
    SetList(key, list->second);
    // SetList has just cleared the mark, so it is put back afterwards.
    if (other.HoldsNonTextList(key)) non_text_lists_.insert(name);
  } else {
    return;
  }
  if (auto origin = other.origins_.find(key); origin != other.origins_.end()) origins_[name] = origin->second;
}

std::vector<std::string> Settings::Keys() const {
  std::set<std::string> keys;
  for (const auto& [key, value] : values_) keys.insert(key);
  for (const auto& [key, list] : lists_) keys.insert(key);
  return {keys.begin(), keys.end()};
}

void Settings::ReportUnused(std::string_view key, const std::string& why) const {
  {
    // Guards reported_ alone, and is released before logging. The value maps have no lock, so
    // loads and setters must not overlap a getter on another thread. A key is reported once per
    // Settings object, even if a later reason differs.
    std::lock_guard lock(reported_mutex_);
    if (!reported_.emplace(key).second) return;
  }
  Log::Error(OriginOf(key) + ": \"" + std::string(key) + "\" " + why + "; the default stays");
}

std::string Settings::OriginOf(std::string_view key) const {
  auto origin = origins_.find(key);
  return origin == origins_.end() ? "settings" : origin->second;
}

std::string Settings::KindOf(std::string_view key) const {
  if (lists_.find(key) != lists_.end()) return "a list";
  auto it = values_.find(key);
  if (it == values_.end()) return "absent";
  if (std::holds_alternative<bool>(it->second)) return "true or false";
  if (std::holds_alternative<double>(it->second)) return "a number";
  return "text";
}

// No conversion is made: a number is reported, not turned into text. An absent key gives the
// fallback silently.
std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  }
  if (Has(key) || lists_.find(key) != lists_.end()) ReportUnused(key, "is " + KindOf(key) + ", expected text");
  return std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* d = std::get_if<double>(&it->second)) return *d;
  }
  if (Has(key) || lists_.find(key) != lists_.end()) ReportUnused(key, "is " + KindOf(key) + ", expected a number");
  return fallback;
}

// Both bounds are inclusive. The fallback goes through the same test, so it must lie in the range
// too, or an absent key gets reported.
double Settings::GetNumberIn(std::string_view key, double fallback, double least, double most) const {
  const double value = GetNumber(key, fallback);
  if (value >= least && value <= most) return value;
  ReportUnused(key, "is " + NumberText(value) + ", outside " + NumberText(least) + " to " + NumberText(most));
  return fallback;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const double value = GetNumber(key, fallback);
  // A number outside the int range, or with a fraction, cannot be converted
  // safely; the caller's default is the sound answer.
  constexpr double kLeast = std::numeric_limits<int>::min();
  constexpr double kMost = std::numeric_limits<int>::max();
  // Written as a negation so that NaN, which fails every comparison, is refused before the cast.
  if (!(value >= kLeast && value <= kMost)) {
    ReportUnused(key, "is " + NumberText(value) + ", outside " + NumberText(kLeast) + " to " + NumberText(kMost));
    return fallback;
  }
  // 3.0 passes as 3, while 2.5 differs from its floor of 2 and gives the fallback.
  if (value != std::floor(value)) {
    ReportUnused(key, "is " + NumberText(value) + ", expected a whole number");
    return fallback;
  }
  return static_cast<int>(value);
}

// Only JSON true and false count; 1 or "true" is reported and gives the fallback.
bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (auto* b = std::get_if<bool>(&it->second)) return *b;
  }
  if (Has(key) || lists_.find(key) != lists_.end()) ReportUnused(key, "is " + KindOf(key) + ", expected true or false");
  return fallback;
}

// An empty list is a valid answer and is returned as such, not replaced by the fallback. A lone
// string is not wrapped into a list.
std::vector<std::string> Settings::GetStringList(std::string_view key, std::vector<std::string> fallback) const {
  auto it = lists_.find(key);
  if (it != lists_.end() && HoldsNonTextList(key)) {
    ReportUnused(key, "is a list holding other than text, expected a list of text");
  } else if (it != lists_.end()) {
    return it->second;
  } else if (Has(key)) {
    ReportUnused(key, "is " + KindOf(key) + ", expected a list");
  }
  return fallback;
}

}  // namespace platform
