#include "platform/core/browser_storage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_asm.h>

#include <cstdlib>
#include <cstring>

#include <nlohmann/json.hpp>
#endif

namespace platform::browser_storage {

void KeepWrites() {
#ifdef __EMSCRIPTEN__
  // The file system and the browser's storage belong to the page's thread;
  // a write made on another thread asks it from there.
  MAIN_THREAD_ASYNC_EM_ASM({
    if (Module["farmKeepWrites"]) Module["farmKeepWrites"]();
  });
#endif
}

std::optional<std::map<std::string, int>> KeptValues(const std::string& path) {
#ifdef __EMSCRIPTEN__
  // The answer comes as JSON ({"key": value, ...}) in memory the page
  // allocated; null when the page does not keep this store.
  // The block is JavaScript, which clang-format would break as C++ ("==="
  // becomes "== =").
  // clang-format off
  char* text = reinterpret_cast<char*>(MAIN_THREAD_EM_ASM_INT(
      {
        if (!Module["farmKeptValues"]) return 0;
        const kept = Module["farmKeptValues"](UTF8ToString($0));
        return kept === null ? 0 : allocateUTF8(JSON.stringify(kept));
      },
      path.c_str()));
  // clang-format on
  if (!text) return std::nullopt;
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  std::free(text);
  std::map<std::string, int> values;
  if (parsed.is_object()) {
    for (const auto& [key, value] : parsed.items()) {
      if (value.is_number_integer()) values[key] = value.get<int>();
    }
  }
  return values;
#else
  (void)path;
  return std::nullopt;
#endif
}

void KeepValue(const std::string& path, std::string_view key, int value) {
#ifdef __EMSCRIPTEN__
  // Asked from any thread and answered later on the page's: the texts go
  // over as copies that the page frees.
  char* path_copy = strdup(path.c_str());
  char* key_copy = static_cast<char*>(std::malloc(key.size() + 1));
  if (!key.empty()) std::memcpy(key_copy, key.data(), key.size());
  key_copy[key.size()] = '\0';
  // The block is JavaScript, which clang-format would break as C++.
  // clang-format off
  MAIN_THREAD_ASYNC_EM_ASM(
      {
        const path = UTF8ToString($0);
        const key = UTF8ToString($1);
        _free($0);
        _free($1);
        if (Module["farmKeepValue"]) Module["farmKeepValue"](path, key, $2);
      },
      path_copy, key_copy, value);
  // clang-format on
#else
  (void)path;
  (void)key;
  (void)value;
#endif
}

}  // namespace platform::browser_storage
