// The scene files' JSON reader on arbitrary bytes: it either gives a value or
// throws SceneLoadFailure with a place, never anything else.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/scene/json_reader.h"
#include "platform/scene/scene_file_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    platform::ParseSceneJson(text, "fuzz.scene.json");
  } catch (const platform::SceneLoadFailure&) {
  }
  return 0;
}
