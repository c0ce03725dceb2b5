#pragma once
// Running programs from a test: whether one is installed, and a command's
// exit code with what it printed.
//
//   if (!farmtest::OnPath("xdotool")) GTEST_SKIP() << "needs xdotool";
//   const farmtest::ShellOutcome run = farmtest::Shell("farmgame check 2>&1");
//   const farmtest::SplitOutcome split = farmtest::ShellSplit("farmgame check");  // .out and .err apart

#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace farmtest {

inline bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (!dir.empty() && access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

struct ShellOutcome {
  int exit_code = -1;  // -1 when the command could not run or was killed
  std::string output;  // what it wrote to its standard output
};

// Runs `command` through the shell; add " 2>&1" to it to read its errors too.
inline ShellOutcome Shell(const std::string& command) {
  ShellOutcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

struct SplitOutcome {
  int exit_code = -1;  // -1 when the command could not run or was killed
  std::string out;     // its standard output
  std::string err;     // its standard error
};

// Runs `command` through the shell with its standard error kept apart, to
// tell which stream a line went to.
inline SplitOutcome ShellSplit(const std::string& command) {
  SplitOutcome outcome;
  char name[] = "/tmp/farm-stderr-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return outcome;
  close(fd);
  const ShellOutcome run = Shell("{ " + command + "\n} 2>" + name);
  outcome.exit_code = run.exit_code;
  outcome.out = run.output;
  if (FILE* file = fopen(name, "rb")) {
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, file)) outcome.err.append(buffer, n);
    fclose(file);
  }
  unlink(name);
  return outcome;
}

}  // namespace farmtest
