#pragma once
// What a scene, asset or build-list file that does not load says about itself:
// the file, line and column, the object (or asset) and the field at fault.

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

struct SceneFileError {
  std::string file;
  int line = 0;
  int column = 0;
  // "object" or "asset", and its path or name; empty when the fault is not inside one.
  std::string subject_kind;
  std::string subject;
  std::string field;
  std::string message;

  // file:line:column: object "Path/To/Obj", field "vheno": expected a whole number, found a string
  std::string ToString() const;
};

// Thrown when a file does not load; holds every fault found in it.
class SceneLoadFailure : public std::runtime_error {
 public:
  explicit SceneLoadFailure(std::vector<SceneFileError> errors);
  const std::vector<SceneFileError>& errors() const { return errors_; }

 private:
  std::vector<SceneFileError> errors_;
};

}  // namespace platform
