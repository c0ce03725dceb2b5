// `play --watch` in a real window under a virtual X display: a broken save
// shows its panel over the running game, a mended save reloads the scene.
// Skips when there is no display to be had.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"
#include "support/shell.h"
#include "virtual_display.h"

#ifdef FARMGAME_BINARY
#include <stb_image.h>
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Runs the game as a child process on a virtual display and follows it through its printed lines.
// Each scene file is rewritten only after the game has reported the step before, so the output
// paces the test. The screenshot taken while the scene is broken is then searched for the panel's
// colour.
constexpr const char* kYard = R"({"objects": [{"name": "Gate", "position": [0, 0, 0]}]})";
constexpr const char* kBrokenYard = R"({"objects": [{"name": "Gate", "position": [0, 0]}]})";

// The game, its output read line by line as it comes.
class WatchedGame {
 public:
  // A failed assertion leaves the test early with the game still running, so it is killed and
  // reaped here. After Wait the pid is -1 and nothing is signalled.
  ~WatchedGame() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  bool Start(const std::string& display, const std::string& arguments) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    // With exec the shell is replaced by the game, so pid_ is the game's own and the kill and the
    // exit code concern it, not a shell around it.
    const std::string command = "DISPLAY=" + display + " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy exec " +
                                std::string(FARMGAME_BINARY) + " play --no-browser --no-sound --store :memory: " +
                                arguments + " 2>&1";
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      // Reached only if the shell could not be started. _exit leaves without running the test
      // program's exit handlers in the forked copy.
      _exit(127);
    }
    // The parent must drop its copy of the writing end, or read would never report the end of the
    // output after the game exits.
    close(fds[1]);
    out_ = fds[0];
    return pid_ > 0;
  }
  // Reads until a line holds `part`; false when the game ends or time runs out first.
  bool WaitForLine(const std::string& part, double seconds = 30.0) {
    const Clock::time_point give_up =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < give_up) {
      // Only whole lines are taken; an unfinished tail waits in pending_ for more bytes. Lines
      // passed over are gone for later calls, while those after a match are kept, so callers must
      // wait for lines in the order they are printed.
      for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        const std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        output_ += line + "\n";
        if (line.find(part) != std::string::npos) return true;
      }
      pollfd readable{out_, POLLIN, 0};
      // The short poll returns at least every 200 ms, so the time limit is checked even when the
      // game prints nothing.
      if (poll(&readable, 1, 200) <= 0) continue;
      char buffer[4096];
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      pending_.append(buffer, static_cast<size_t>(n));
    }
    return false;
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::string output_;
};

using farmtest::OnPath;

// The reload panel's dark red, over whatever the game draws under it.
bool IsPanelRed(const unsigned char* p) { return p[0] >= 60 && p[0] <= 110 && p[1] <= 40 && p[2] <= 40; }

TEST(SceneWatchWindow, ABrokenSaveShowsItsPanelAndTheMendReloads) {
#ifndef FARMGAME_BINARY
  GTEST_SKIP() << "farmgame is built without the window";
#else
  if (!OnPath("Xvfb")) GTEST_SKIP() << "no Xvfb";
  farmtest::VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb does not start";
  farmtest::TempFolder folder("farm-watch-window");
  const fs::path scenes = folder.path() / "scenes";
  fs::create_directories(scenes);
  std::ofstream(scenes / "build.json") << R"({"scenes": ["Yard"]})";
  std::ofstream(scenes / "Yard.scene.json") << kYard;
  const fs::path shot = folder.path() / "broken.png";

  // Declared after the display and the folder, so it is destroyed first: the game is gone before
  // its files and its screen are.
  WatchedGame game;
  ASSERT_TRUE(game.Start(display.name(), "--watch --scenes " + scenes.string() + " --step 0.02 --fps 50 --screenshot " +
                                             shot.string() + " --at 2 --quit-after 5"));
  // Breaking the file any earlier could make the first load fail, leaving no running scene to play
  // on.
  ASSERT_TRUE(game.WaitForLine("play: watching")) << game.output();
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the wait begins.
  std::ofstream(scenes / "Yard.scene.json") << kBrokenYard;
  ASSERT_TRUE(game.WaitForLine("\"Yard\" does not load; it plays on as it was")) << game.output();
  ASSERT_TRUE(game.WaitForLine("Yard.scene.json:1:")) << game.output();
  ASSERT_TRUE(game.WaitForLine("play: screenshot")) << game.output();
  std::ofstream(scenes / "Yard.scene.json") << kYard;
  ASSERT_TRUE(game.WaitForLine("\"Yard\" reloaded")) << game.output();
  EXPECT_EQ(game.Wait(), 0) << game.output();

  int width = 0, height = 0, channels = 0;
  unsigned char* rgb = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(rgb, nullptr) << "no screenshot";
  int red = 0;  // in the upper third of the window, where the panel hangs
  // The image was loaded with three bytes a pixel, top row first, so the first width * (height /
  // 3) pixels are the upper third.
  for (int i = 0; i < width * (height / 3); ++i) red += IsPanelRed(rgb + 3 * i) ? 1 : 0;
  stbi_image_free(rgb);
  // The bar is twenty full rows' worth of red: at a width of 1000, more than 20000 pixels, which a
  // few stray reddish ones cannot reach.
  EXPECT_GT(red, width * 20) << "the panel is not on the screenshot";
#endif
}

}  // namespace
