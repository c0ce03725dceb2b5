#include "platform/scene/scene_file_error.h"

namespace platform {

std::string SceneFileError::ToString() const {
  std::string out = file;
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
    out += ':';
    out += std::to_string(column);
  }
  out += ": ";
  if (!subject_kind.empty()) {
    out += subject_kind + " \"" + subject + "\"";
    out += field.empty() ? ": " : ", ";
  }
  if (!field.empty()) out += "field \"" + field + "\": ";
  out += message;
  return out;
}

namespace {

// The engine logs a failed scene load as one line: the first fault, and how
// many more `farmgame check` will list.
std::string Summary(const std::vector<SceneFileError>& errors) {
  if (errors.empty()) return "the scene files did not load";
  std::string out = errors.front().ToString();
  if (errors.size() > 1) {
    const size_t more = errors.size() - 1;
    out += " (and " + std::to_string(more) + (more == 1 ? " more error)" : " more errors)");
  }
  return out;
}

}  // namespace

SceneLoadFailure::SceneLoadFailure(std::vector<SceneFileError> errors)
    : std::runtime_error(Summary(errors)), errors_(std::move(errors)) {}

}  // namespace platform
