#pragma once
// A folder of its own for one test, made fresh under the system's temporary
// folder and removed with everything in it when the test ends. Two test runs
// on one machine (two builds, two engineers, ctest -j) never share one, as
// they would with a fixed name.
//
//   farmtest::TempFolder dir;
//   std::ofstream(dir.File("build.json")) << "...";

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace farmtest {

class TempFolder {
 public:
  explicit TempFolder(const std::string& label = "farmgame-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (label + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace farmtest
