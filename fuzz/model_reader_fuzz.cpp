// The model reader on arbitrary bytes, as a model file sent by someone else
// reaches it: a damaged glTF binary file is an error, never a crash, a hang,
// an exception or a model larger than the reader's limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto model = platform::ReadModelBytes(bytes, &error);
  if (!model) return 0;
  size_t vertices = 0;
  for (const auto& mesh : model->meshes) vertices += mesh.size();
  for (const auto& part : model->parts) {
    if (part.mesh < 0 || static_cast<size_t>(part.mesh) >= model->meshes.size()) std::abort();
  }
  if (vertices > platform::kMostModelVertices) std::abort();
  return 0;
}
