#pragma once
// Collects the faults of one file while it is read, so a broken file reports
// all it can in one go. One fault in a prefab that a repeat block stamps out
// 272 times is still one fault in the file: it is listed once.

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/scene_value.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

class FileErrors {
 public:
  explicit FileErrors(std::string file) : file_(std::move(file)) {}

  const std::string& file() const { return file_; }
  bool empty() const { return errors_.empty(); }
  size_t size() const { return errors_.size(); }
  const std::vector<SceneFileError>& list() const { return errors_; }
  // In file order; faults without a place last.
  std::vector<SceneFileError> Take() {
    auto place = [](const SceneFileError& e) {
      return std::pair(e.line > 0 ? e.line : std::numeric_limits<int>::max(), e.column);
    };
    std::stable_sort(errors_.begin(), errors_.end(),
                     [&](const SceneFileError& a, const SceneFileError& b) { return place(a) < place(b); });
    return std::move(errors_);
  }

  void Add(int line, int column, std::string subject_kind, std::string subject, std::string field,
           std::string message) {
    if (!seen_.emplace(line, column, field, message).second) return;
    if (errors_.size() >= kMaxErrors) {
      if (errors_.size() == kMaxErrors) {
        errors_.push_back(SceneFileError{file_, 0, 0, "", "", "", "too many errors; the rest are not listed"});
      }
      return;
    }
    errors_.push_back(SceneFileError{file_, line, column, std::move(subject_kind), std::move(subject),
                                     std::move(field), std::move(message)});
  }
  void Add(const SceneValue& at, std::string message) { Add(at.line, at.column, "", "", "", std::move(message)); }

 private:
  static constexpr size_t kMaxErrors = 100;
  std::string file_;
  std::vector<SceneFileError> errors_;
  std::set<std::tuple<int, int, std::string, std::string>> seen_;
};

}  // namespace platform
