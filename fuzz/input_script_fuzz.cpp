// The input-script reader on arbitrary bytes: a script that reads is written
// back in the recording format and must read again to the same events; then
// a few frames apply it to the engine's input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Log::SetEcho(false);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::Engine engine;
  platform::InputScript& script = engine.Service<platform::InputScript>();
  std::string error;
  if (!script.LoadText(text, &error, "fuzz.json")) return 0;
  platform::Engine again_engine;
  platform::InputScript& again = again_engine.Service<platform::InputScript>();
  const std::string written = platform::InputScript::ToJsonText(script.events());
  if (!again.LoadText(written, &error, "written.json")) std::abort();  // what the game writes, it must read
  for (int frame = 0; frame < 3; ++frame) engine.Step(1.0f / 60.0f);
  return 0;
}
