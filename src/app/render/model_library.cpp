/*
 * Turns a model's file name into parsed model data, reading the disk on the first request and
 * answering later ones from a map, failures included. Find gets the path from PathOf, and the
 * library keeps ownership of the data it returns.
 */
#include "app/render/model_library.h"

#include <filesystem>

#include "platform/engine.h"
#include "platform/render/render.h"

namespace farmapp::window {

ModelLibrary::ModelLibrary(std::string assets_root) : assets_root_(std::move(assets_root)) {}

std::string ModelLibrary::PathOf(const platform::Model& model) const {
  const std::filesystem::path file(model.file);
  // With an empty root, a relative name is left to the process's working directory.
  if (file.is_absolute() || assets_root_.empty()) return model.file;
  return (std::filesystem::path(assets_root_) / file).string();
}

const ModelData* ModelLibrary::Find(const platform::Model& model) {
  // The key is the name as written, not the resolved path, so two spellings of one file are read
  // separately.
  auto it = by_file_.find(model.file);
  if (it != by_file_.end()) return it->second.get();
  const std::string path = PathOf(model);
  std::string error;
  std::optional<ModelData> data;
  std::error_code ec;
  if (model.file.empty()) {
    error = "no file named";
  } else if (!std::filesystem::exists(path, ec)) {
    error = "no such file";
  } else {
    data = platform::ReadModelFile(path, &error);
  }
  if (!data) {
    platform::Log::Warning("model \"" + model.name + "\" (" + path + ") is drawn as its plain shape: " + error);
    return by_file_.emplace(model.file, nullptr).first->second.get();
  }
  return by_file_.emplace(model.file, std::make_unique<ModelData>(std::move(*data))).first->second.get();
}

}  // namespace farmapp::window
