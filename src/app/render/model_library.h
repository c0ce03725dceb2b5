#pragma once
// The window's models: each model file read once (platform/render/model_file.h)
// into the vertex lists the renderer uploads.

#include <map>
#include <memory>
#include <string>

#include "platform/render/model_file.h"

namespace platform {
class Model;
}

namespace farmapp::window {

using platform::ModelData;
using platform::ModelPart;
using platform::ModelVertex;
using platform::PartRole;

// Models by file, each read the first time it is asked for. A model whose
// file is missing or unreadable logs one warning and is asked for again
// never: the renderer then draws the mesh renderer's own shape.
class ModelLibrary {
 public:
  explicit ModelLibrary(std::string assets_root);
  const ModelData* Find(const platform::Model& model);
  std::string PathOf(const platform::Model& model) const;

 private:
  std::string assets_root_;
  std::map<std::string, std::unique_ptr<ModelData>, std::less<>> by_file_;  // null: missing
};

}  // namespace farmapp::window
