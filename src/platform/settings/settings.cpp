#include "platform/settings/settings.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {

namespace {

void Flatten(const nlohmann::json& node, const std::string& prefix, Settings& out,
             std::map<std::string, std::vector<std::string>, std::less<>>& lists) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      Flatten(it.value(), prefix.empty() ? it.key() : prefix + "." + it.key(), out, lists);
    }
  } else if (node.is_boolean()) {
    out.Set(prefix, node.get<bool>());
  } else if (node.is_number()) {
    out.Set(prefix, node.get<double>());
  } else if (node.is_string()) {
    out.Set(prefix, node.get<std::string>());
  } else if (node.is_array()) {
    std::vector<std::string> items;
    for (const auto& item : node) {
      items.push_back(item.is_string() ? item.get<std::string>() : item.dump());
    }
    lists[prefix] = std::move(items);
  }
}

}  // namespace

bool Settings::LoadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read settings file " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), error, path);
}

bool Settings::LoadText(std::string_view json_text, std::string* error, const std::string& origin) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json_text, nullptr, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::parse_error& e) {
    if (error) *error = origin + ": " + e.what();
    return false;
  }
  if (!doc.is_object()) {
    if (error) *error = origin + ": settings must be a JSON object";
    return false;
  }
  Flatten(doc, "", *this, lists_);
  return true;
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* d = std::get_if<double>(&it->second)) return *d;
  return fallback;
}

int Settings::GetInt(std::string_view key, int fallback) const {
  const double value = GetNumber(key, fallback);
  // A number outside the int range (or not a number) cannot be converted
  // safely; the caller's default is the sound answer.
  if (!(value >= static_cast<double>(std::numeric_limits<int>::min()) &&
        value <= static_cast<double>(std::numeric_limits<int>::max()))) {
    return fallback;
  }
  return static_cast<int>(value);
}

bool Settings::GetBool(std::string_view key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return fallback;
}

std::vector<std::string> Settings::GetStringList(std::string_view key, std::vector<std::string> fallback) const {
  auto it = lists_.find(key);
  return it == lists_.end() ? fallback : it->second;
}

}  // namespace platform
