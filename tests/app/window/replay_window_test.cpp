// A run recorded headless, watched in the window under a virtual X display:
// the window plays it with the headless run's seed, frame time and ad
// answers, so it ends where the headless run ended, with the same levels,
// frames and game time; a click on its timeline jumps to the very state a
// play through to that frame has; fast-forward steps 4 and 16 frames a drawn
// frame. And the other way round: a person's clicks and keys in the window,
// recorded, replay headless to the same run. Skips when there is no Xvfb or
// no GL (and what needs real input without xdotool).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/shell.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

using farmtest::OnPath;

using farmtest::VirtualDisplay;

class ReplayInTheWindow : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the window is not run under the thread sanitizer";
#endif
#ifndef FARMGAME_BINARY
    GTEST_SKIP() << "farmgame is built without the window";
#else
    if (!OnPath("Xvfb")) GTEST_SKIP() << "no Xvfb";
    if (!display_.Start()) GTEST_SKIP() << "Xvfb does not start";
    dir_ = fs::temp_directory_path() / ("farm_replay_test_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
#endif
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // Runs farmgame with these arguments (after the scenes and a store of its
  // own); returns the exit code, its output in `output_`.
  int Farmgame(const std::string& command, const std::string& arguments) {
#ifdef FARMGAME_BINARY
    const fs::path log = dir_ / "out.log";
    const std::string line = "DISPLAY=" + display_.name() + " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                             std::string(FARMGAME_BINARY) + " " + command + " --store :memory: --scenes " +
                             std::string(FARM_SOURCE_DIR) + "/scenes " + arguments + " > " + log.string() + " 2>&1";
    const int status = std::system(line.c_str());
    std::ifstream in(log);
    output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#else
    (void)command;
    (void)arguments;
    return -1;
#endif
  }

  // Runs a shell command line, returning its output.
  static std::string Output(const std::string& line) {
    std::string text;
    if (FILE* pipe = popen(line.c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
      pclose(pipe);
    }
    return text;
  }
  static bool WaitFor(const std::function<bool()>& done, int tenths = 300) {
    for (int tries = 0; tries < tenths; ++tries) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  std::string Log() const {
    std::ifstream in(dir_ / "window.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Starts `play` in the background with these arguments; returns its
  // process id and the window's id once it is up (empty: no GL window).
  std::string StartPlay(const std::string& arguments, std::string& window) {
#ifdef FARMGAME_BINARY
    const std::string start =
        Display() + "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + std::string(FARMGAME_BINARY) +
        " play --no-browser --no-sound --store :memory: --scenes " + std::string(FARM_SOURCE_DIR) + "/scenes " +
        arguments + " > " + Path("window.log") + " 2>&1 & echo $!";
    std::string pid = Output(start);
    pid.erase(pid.find_last_not_of("\n") + 1);
    WaitFor([&] {
      window = Output(Display() + "xdotool search --name '^Farm Driving$' 2>/dev/null | head -1");
      return !window.empty() || Log().find("no window") != std::string::npos;
    });
    window.erase(window.find_last_not_of("\n") + 1);
    return pid;
#else
    (void)arguments;
    window.clear();
    return "";
#endif
  }
  std::string Display() const { return "DISPLAY=" + display_.name() + " "; }
  void Xdotool(const std::string& arguments) { Output(Display() + "xdotool " + arguments); }
  // Ends the window's run as a close of the window does, and waits for its summary.
  bool CloseAndWaitForSummary(const std::string& pid, const std::string& name) {
    Output("kill -TERM " + pid);  // the window hears it as a close
    return WaitFor([&] {
      std::ifstream in(dir_ / name);
      const nlohmann::json written = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
      return !written.is_discarded() && written.contains("exit_code");
    });
  }

  nlohmann::json RawSummary(const std::string& name) {
    std::ifstream in(dir_ / name);
    nlohmann::json summary = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    EXPECT_FALSE(summary.is_discarded()) << name << " is no summary\n" << output_;
    return summary;
  }
  nlohmann::json Summary(const std::string& name) {
    nlohmann::json summary = RawSummary(name);
    // The real time a run took is the one thing two plays of it do not share;
    // how often the window showed the next goal, only the window counts.
    summary.erase("wall_seconds");
    summary.erase("game_to_wall");
    if (summary.contains("levels")) {
      for (auto& level : summary["levels"]) level.erase("goal_shown_share");
    }
    return summary;
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  VirtualDisplay display_;
  fs::path dir_;
  std::string output_;
};

// The autopilot's first level, from the splash screen to its outcome panel:
// menus, the instruction panel's ads, the drive and the field work.
TEST_F(ReplayInTheWindow, ARecordedRunEndsWithTheHeadlessRunsSummary) {
  ASSERT_EQ(Farmgame("run", "--autopilot --level 0 --skip-cutscenes --record " + Path("run.json") +
                                " --summary-json " + Path("headless.json")),
            0)
      << output_;
  const int code = Farmgame("play", "--no-browser --no-sound --fps 0 --width 320 --height 180 --fast --step " +
                                        std::string("0.016666666666666666 --replay ") + Path("run.json") +
                                        " --summary-json " + Path("window.json"));
  if (code != 0 && output_.find("play: no window") != std::string::npos) GTEST_SKIP() << "no GL window:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const nlohmann::json headless = Summary("headless.json");
  const nlohmann::json window = Summary("window.json");
  ASSERT_FALSE(headless["levels"].empty()) << output_;
  // No panel or ad covers the game while the autopilot drives and ploughs:
  // the next goal shows in every frame of play, clear of the HUD.
  const nlohmann::json shown = RawSummary("window.json");
  EXPECT_EQ(shown["levels"][0].value("goal_shown_share", -1.0), 1.0) << output_;
  EXPECT_FALSE(RawSummary("headless.json")["levels"][0].contains("goal_shown_share"));
  EXPECT_EQ(window["levels"], headless["levels"]) << output_;
  EXPECT_EQ(window, headless) << output_;
}

// Paused early, a click in the middle of the timeline and three single
// frames on: the window's state then (frame, game time, the level watch's
// results) is the headless play's after as many frames.
TEST_F(ReplayInTheWindow, ATimelineJumpLandsWhereAPlayThroughDoes) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "no xdotool";
  ASSERT_EQ(Farmgame("run", "--autopilot --level 0 --skip-cutscenes --record " + Path("run.json")), 0)
      << output_;
#ifdef FARMGAME_BINARY
  const std::string display = "DISPLAY=" + display_.name() + " ";
  const std::string start = display + "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " +
                            std::string(FARMGAME_BINARY) + " play --no-browser --no-sound --width 640 --height 360 " +
                            "--store :memory: --scenes " + std::string(FARM_SOURCE_DIR) + "/scenes --replay " +
                            Path("run.json") + " --summary-json " + Path("window.json") + " > " + Path("window.log") +
                            " 2>&1 & echo $!";
  const std::string pid = Output(start);
  ASSERT_FALSE(pid.empty());
  std::string window;
  WaitFor([&] {
    window = Output(display + "xdotool search --onlyvisible --name '^Farm Driving$' 2>/dev/null | head -1");
    return !window.empty() || Log().find("no window") != std::string::npos;
  });
  if (window.empty()) {
    Output("kill " + pid);
    GTEST_SKIP() << "no GL window:\n" << Log();
  }
  window.erase(window.find_last_not_of("\n") + 1);
  Output(display + "xdotool key --window " + window + " space");
  // The timeline's bar runs from 68 px to 8 px short of the right edge, along the bottom.
  // A window just shown may not take the first click yet on a busy machine:
  // clicked again until the jump is made (the same place is the same frame).
  auto jumped = [&] { return Log().find("jumped to frame") != std::string::npos; };
  for (int click = 0; click < 10 && !jumped(); ++click) {
    Output(display + "xdotool mousemove --window " + window + " 350 345 click 1");
    WaitFor(jumped, 30);
  }
  ASSERT_TRUE(jumped()) << Log();
  for (int i = 0; i < 3; ++i) Output(display + "xdotool key --window " + window + " period");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Output("kill -TERM " + pid);  // the window hears it as a close
  ASSERT_TRUE(WaitFor([&] {
    std::ifstream in(dir_ / "window.json");
    const nlohmann::json written = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return !written.is_discarded() && written.contains("exit_code");
  })) << Log();
#endif
  const nlohmann::json window_state = Summary("window.json");
  const int64_t frames = window_state.value("frames", int64_t{0});
  ASSERT_GT(frames, 1000) << Log();
  ASSERT_EQ(Farmgame("run", "--replay " + Path("run.json") + " --frames " + std::to_string(frames) +
                                " --summary-json " + Path("through.json")),
            0)
      << output_;
  EXPECT_EQ(window_state, Summary("through.json")) << Log();
}

// A person's play, recorded by the window: from the splash screen through
// the menu's clicks into the first level, a key held there, the window's
// focus lost (the level pauses) and got back, then the window closed. The headless replay of the recording comes to the
// same end: the same scene and level, frames, game time and logs.
// A person's play in the window, their answers to the ads included: the
// consent form answered "Do not consent", the level's interstitial closed a
// few seconds after its close control came alive (the game held under it
// meanwhile), keys, the focus lost and got back. The recording keeps those
// answers at the ad clock's time, and its headless replay gives them at the
// same moments instead of answering the ads itself: the same run.
TEST_F(ReplayInTheWindow, AWindowRecordingReplaysHeadlessToTheSameSummary) {
  if (!OnPath("xdotool")) GTEST_SKIP() << "no xdotool";
  {
    std::ofstream settings(dir_ / "consent.json");
    settings << R"({"ads.sim.consent.status": "required"})";
  }
  const std::string settings = " --settings " + Path("consent.json");
  std::string window;
  const std::string pid = StartPlay("--width 640 --height 360 --step 0.016666666666666666 --record " +
                                        Path("played.json") + " --summary-json " + Path("window.json") + settings,
                                    window);
  ASSERT_FALSE(pid.empty());
  if (window.empty()) {
    Output("kill " + pid);
    GTEST_SKIP() << "no GL window:\n" << Log();
  }
  // A click as a mouse makes one, at a window pixel (half the reference screen's).
  auto click = [&](int x, int y) {
    Xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
            " mousedown 1 sleep 0.15 mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  };
  // A slow machine draws the software-rendered window slower than real time.
  constexpr int kSceneWait = 1200;
  // The consent form, asked for on the splash screen, is still up over the menu.
  ASSERT_TRUE(WaitFor([&] { return Log().find("scene \"MainMenu\"") != std::string::npos; }, kSceneWait)) << Log();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  click(320, 223);  // the consent form's "Do not consent"
  click(320, 165);  // "Play"
  click(210, 180);  // "Farm work"
  click(125, 105);  // level 1
  click(320, 280);  // the level panel's "Start"
  ASSERT_TRUE(WaitFor([&] { return Log().find("scene \"SampleScene\"") != std::string::npos; }, kSceneWait))
      << Log();
  // The level's interstitial holds the game; its close control comes alive
  // after its countdown. Closed late: a press before that does nothing, and
  // one after the ad has gone lands on the banner under it.
  std::this_thread::sleep_for(std::chrono::milliseconds(5000));
  for (int press = 0; press < 3; ++press) click(594, 22);  // "Close"
  click(320, 275);  // the mission panel's "Start"
  Xdotool("keydown --window " + window + " w sleep 1 keyup --window " + window + " w");
  // The window loses the focus (to the screen's root) and gets it back: the level pauses.
  std::string root = Output(Display() + "xdotool search --maxdepth 0 --name ''");
  root.erase(root.find_last_not_of("\n") + 1);
  Xdotool("windowfocus " + root + " sleep 0.5 windowfocus " + window);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(CloseAndWaitForSummary(pid, "window.json")) << Log();

  std::ifstream played(dir_ / "played.json");
  const std::string recording((std::istreambuf_iterator<char>(played)), std::istreambuf_iterator<char>());
  EXPECT_NE(recording.find("\"adsAnsweredBy\": \"player\""), std::string::npos) << recording;
  EXPECT_NE(recording.find("\"adClock\""), std::string::npos) << "nothing done while the ad held the game\n"
                                                              << recording;
  EXPECT_NE(recording.find("\"mouse\":\"down\""), std::string::npos) << recording;
  EXPECT_NE(recording.find("\"key\":\"W\",\"held\":true"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\"app\":\"background\""), std::string::npos) << recording;
  EXPECT_NE(recording.find("\"quit\":true"), std::string::npos) << recording;
  ASSERT_EQ(Farmgame("run", "--replay " + Path("played.json") + " --summary-json " + Path("headless.json") + settings),
            0)
      << output_;
  EXPECT_NE(output_.find("scene \"SampleScene\" loaded"), std::string::npos) << output_;
  const nlohmann::json window_run = Summary("window.json");
  ASSERT_EQ(window_run["levels"].size(), 1u) << Log();
  EXPECT_EQ(window_run["levels"][0]["level"], 0) << Log();
  EXPECT_EQ(Summary("headless.json"), window_run) << Log() << "\n" << output_;
}

}  // namespace
