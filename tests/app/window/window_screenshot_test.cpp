// Runs `farmgame play` in a real window under a virtual X display (Mesa's
// software renderer) and checks what the screenshots show. Skips when there
// is no display to be had, or no GL on it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The image reader comes with the window's libraries, so only a build with
// the window reads pictures.
#ifdef FARMGAME_BINARY
#include <stb_image.h>
#endif

#include "app/window/address_question.h"
#include "support/read_file.h"
#include "support/shell.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;

using farmtest::OnPath;

using farmtest::VirtualDisplay;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const fs::path& file) {
#ifndef FARMGAME_BINARY
    (void)file;
    return false;
#else
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    stbi_image_free(data);
    return true;
#endif
  }
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
  // Mean colour of a region given in fractions of the picture (top-left origin).
  std::array<double, 3> Mean(double x0, double y0, double x1, double y1) const {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y) {
      for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) {
        for (int c = 0; c < 3; ++c) sum[c] += At(x, y)[c];
      }
    }
    for (double& s : sum) s /= std::max(n, 1);
    return sum;
  }
  // Not one flat colour: the spread of brightness over the whole picture.
  double BrightnessSpread() const {
    double sum = 0, sq = 0;
    const size_t n = rgb.size() / 3;
    for (size_t i = 0; i < n; ++i) {
      const double v = (rgb[i * 3] + rgb[i * 3 + 1] + rgb[i * 3 + 2]) / 3.0;
      sum += v;
      sq += v * v;
    }
    const double mean = sum / static_cast<double>(n);
    return std::sqrt(std::max(0.0, sq / static_cast<double>(n) - mean * mean));
  }
  // Pixels of the whole picture that pass a test of their colour.
  template <class Test>
  int Count(Test test) const {
    int count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += test(&rgb[i]) ? 1 : 0;
    return count;
  }
};

// Pixels of a region (fractions of the pictures, top-left origin) whose
// colour differs between two pictures of one size.
int DifferentPixels(const Picture& a, const Picture& b, double x0, double y0, double x1, double y1) {
  int count = 0;
  for (int y = static_cast<int>(y0 * a.height); y < static_cast<int>(y1 * a.height); ++y) {
    for (int x = static_cast<int>(x0 * a.width); x < static_cast<int>(x1 * a.width); ++x) {
      const unsigned char* p = a.At(x, y);
      const unsigned char* q = b.At(x, y);
      count += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60 ? 1 : 0;
    }
  }
  return count;
}

double ColourDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The dark brown of a ploughed field piece, lit from above: red over green
// over blue, all low. Grass and unworked pieces are green first, the road
// grey, the tractor's red has no green above its blue.
bool IsPloughedSoil(const unsigned char* p) {
  const int r = p[0], g = p[1], b = p[2];
  return r >= 20 && r <= 80 && g >= 6 && g <= 40 && b <= 20 && r * 10 >= g * 14 && g >= b + 4;
}

class WindowScreenshots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#if defined(__SANITIZE_THREAD__)
    // The GL driver's own threads are not instrumented and read as races.
    skip_reason_ = new std::string("the window is not run under the thread sanitizer");
    return;
#endif
#ifndef FARMGAME_BINARY
    skip_reason_ = new std::string("farmgame is built without the window");
    return;
#else
    if (!OnPath("Xvfb")) {
      if (!std::getenv("DISPLAY")) skip_reason_ = new std::string("no DISPLAY and no Xvfb");
      return;
    }
    display_ = new VirtualDisplay;
    if (!display_->Start()) skip_reason_ = new std::string("Xvfb does not start");
#endif
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
    delete skip_reason_;
    skip_reason_ = nullptr;
  }
  void SetUp() override {
    if (skip_reason_) GTEST_SKIP() << *skip_reason_;
    out_dir_ = fs::temp_directory_path() / ("farm_window_test_" + std::to_string(getpid()));
    fs::create_directories(out_dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(out_dir_, ignored);
  }

  // Runs the game in the window; returns its exit code, or skips the test
  // when no window could be opened (no GL on the display).
  int Play(const std::string& arguments, const fs::path& scenes = fs::path(FARM_SOURCE_DIR) / "scenes") {
#ifdef FARMGAME_BINARY
    const fs::path log = out_dir_ / "play.log";
    std::string command;
    if (display_) command += "DISPLAY=" + display_->name() + " ";
    // Leaks inside the GL driver and SDL at exit are theirs, not the game's.
    // No saved progress of the machine's user, so every run starts alike.
    // The player's settings file of the test's own folder, never the machine user's.
    command += "XDG_CONFIG_HOME=" + (out_dir_ / "config").string() + " ";
    command += extra_environment_;
    command += "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + std::string(FARMGAME_BINARY) + " play " +
               (browser_allowed_ ? "" : "--no-browser ") + "--no-sound --fps 0 --store :memory: --scenes " +
               scenes.string() + " " + arguments + " > " + log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code != 0 && output_.find("play: no window") != std::string::npos) {
      no_window_ = true;
    }
    return code;
#else
    (void)arguments;
    return -1;
#endif
  }

  Picture Shot(const std::string& name) {
    Picture picture;
    EXPECT_TRUE(picture.Load(out_dir_ / name)) << name << " was not written\n" << output_;
    return picture;
  }
  std::string Path(const std::string& name) const { return (out_dir_ / name).string(); }

  static VirtualDisplay* display_;
  static std::string* skip_reason_;
  fs::path out_dir_;
  std::string output_;
  bool no_window_ = false;
  bool browser_allowed_ = false;   // without --no-browser
  std::string extra_environment_;  // "NAME=value " before the command
};

VirtualDisplay* WindowScreenshots::display_ = nullptr;
std::string* WindowScreenshots::skip_reason_ = nullptr;

// Fixed frame time for every run: the game then plays the same way each time.
const std::string kStep = " --step 0.0333 --seed 1 ";

TEST_F(WindowScreenshots, MenuShowsItsButtonsOverTheScene) {
  const int code = Play(kStep + "--scene MainMenu --screenshot " + Path("menu.png") + " --at 2 --quit-after 2.1");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const Picture menu = Shot("menu.png");
  ASSERT_GT(menu.width, 0);
  EXPECT_GT(menu.BrightnessSpread(), 10.0);
  // The "Play" button sits in the middle, just above the centre; the left
  // edge above the corner buttons shows the dimmed scene behind the menu.
  const auto button = menu.Mean(0.40, 0.41, 0.60, 0.51);
  const auto background = menu.Mean(0.02, 0.70, 0.15, 0.80);
  EXPECT_GT(ColourDistance(button, background), 60.0);
}

// A screenshot that cannot be written is one line naming it, and exit 4
// once the run is over; the other screenshots are still taken.
TEST_F(WindowScreenshots, AScreenshotThatCannotBeWrittenIsOneLineAndExitFour) {
  fs::create_directory(Path("folder"));
  const struct {
    std::string path;
    std::string line;
  } cases[] = {
      {"/dev/full", "play: cannot write the screenshot /dev/full: no space left on device"},
      {Path("folder"), "play: cannot write the screenshot " + Path("folder") + ": is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int code = Play(kStep + "--fast --scene MainMenu --width 320 --height 180 --screenshot " + c.path +
                          " --at 1 --screenshot " + Path("menu.png") + " --at 1.5 --quit-after 2");
    if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
    EXPECT_EQ(code, 4) << output_;
    EXPECT_NE(output_.find(c.line + "\n"), std::string::npos) << output_;
    EXPECT_GT(Shot("menu.png").width, 0);
    fs::remove(Path("menu.png"));
  }
}

// Fast-forward skips drawing frames, never stepping them: its screenshot of a
// moment is the very picture a run drawing every frame takes. The moment is
// on the road to the field, where every frame looks different.
TEST_F(WindowScreenshots, FastForwardShowsWhatEveryFrameDrawnShows) {
  const std::string moment = "--autopilot --width 640 --height 360 --quit-after 15.5 --at 15 --screenshot ";
  const int every_frame = Play(kStep + moment + Path("drawn.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(every_frame, 0) << output_;
  ASSERT_EQ(Play(kStep + "--fast " + moment + Path("fast.png")), 0) << output_;
  const Picture drawn = Shot("drawn.png");
  const Picture fast = Shot("fast.png");
  ASSERT_GT(drawn.width, 0);
  EXPECT_TRUE(drawn.rgb == fast.rgb)
      << "the fast-forwarded screenshot differs from the one of a run drawing every frame";
}

TEST_F(WindowScreenshots, FastForwardNeedsAFixedStep) {
  const int code = Play("--fast --scene MainMenu --quit-after 1");
  EXPECT_EQ(code, 2) << output_;
  EXPECT_NE(output_.find("--fast needs --step"), std::string::npos) << output_;
}

// The autopilot plays the first level (front ploughing) from the splash
// screen on, fast-forwarded, seen from above the field.
TEST_F(WindowScreenshots, AutopilotPloughsTheFieldUntilTheLevelIsComplete) {
  const int code = Play(kStep + "--fast --overview --width 640 --height 360 --autopilot --levels 0 " +
                        "--screenshot " + Path("early.png") + " --at 90 --screenshot " + Path("later.png") +
                        " --at 180 --screenshot " + Path("outcome.png") + " --at 300 --quit-after 300.1");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const Picture early = Shot("early.png");
  const Picture later = Shot("later.png");
  const Picture outcome = Shot("outcome.png");
  ASSERT_GT(outcome.width, 0);
  for (const Picture* picture : {&early, &later, &outcome}) EXPECT_GT(picture->BrightnessSpread(), 10.0);

  // Mid-work the level's screen shows over the field: the pause button at
  // the top right (below the banners' strip) stands out from the grass around it.
  for (const Picture* picture : {&early, &later}) {
    EXPECT_GT(ColourDistance(picture->Mean(0.91, 0.18, 0.95, 0.24), picture->Mean(0.80, 0.17, 0.86, 0.24)), 40.0);
  }
  // The plough has turned part of the field early on, and much more of it later.
  const int pixels = early.width * early.height;
  const int ploughed_early = early.Count(IsPloughedSoil);
  const int ploughed_later = later.Count(IsPloughedSoil);
  EXPECT_GT(ploughed_early, pixels / 20) << output_;
  EXPECT_GT(ploughed_later, ploughed_early + pixels / 20) << output_;

  // The level-complete panel: its "Next" button (the first of three in a
  // row) stands out from the dimmed level around it.
  EXPECT_GT(ColourDistance(outcome.Mean(0.23, 0.55, 0.36, 0.61), outcome.Mean(0.02, 0.30, 0.12, 0.40)), 60.0)
      << output_;
  // The outcome is said as `run` says it, with no recording asked for (a
  // page or a watcher waits on this line).
  EXPECT_NE(output_.find("play: level 0: complete after "), std::string::npos) << output_;
}

// On the road north from the farm (the first level, 15 s in), seen through
// the driving camera from behind: the tractor in the middle of the picture.
const std::string kOnTheRoad =
    "--autopilot --levels 0 --width 640 --height 360 --quit-after 15.1 --at 15 --screenshot ";

double Brightness(const std::array<double, 3>& c) { return (c[0] + c[1] + c[2]) / 3.0; }

// The tractor is drawn as its model: its red paint and its black tyres where
// the tractor stands, neither of which a plain box in one colour shows.
TEST_F(WindowScreenshots, TheTractorIsDrawnAsItsModelWithPaintAndTyres) {
  const int code = Play(kStep + "--fast " + kOnTheRoad + Path("tractor.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const Picture shot = Shot("tractor.png");
  ASSERT_GT(shot.width, 0);
  int paint = 0, tyres = 0;
  for (int y = static_cast<int>(0.40 * shot.height); y < static_cast<int>(0.60 * shot.height); ++y) {
    for (int x = static_cast<int>(0.44 * shot.width); x < static_cast<int>(0.56 * shot.width); ++x) {
      const unsigned char* p = shot.At(x, y);
      if (p[0] > 150 && p[1] < 70 && p[2] < 70) ++paint;
      if (p[0] < 30 && p[1] < 30 && p[2] < 30) ++tyres;
    }
  }
  const int area = static_cast<int>(0.20 * shot.height) * static_cast<int>(0.12 * shot.width);
  EXPECT_GT(paint, area / 20) << "red paint pixels where the tractor is";
  EXPECT_GT(tyres, area / 25) << "black tyre pixels where the tractor is";
}

// Models are read from the assets folder the command line names, like the
// sounds: one without the tractor's file draws it as its box, warned once.
TEST_F(WindowScreenshots, ModelsComeFromTheAssetsFolderGiven) {
  const fs::path shipped = fs::path(FARM_SOURCE_DIR) / "assets";
  const fs::path assets = out_dir_ / "assets";
  fs::create_directories(assets / "models");
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "models")
      fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  }
  for (const auto& entry : fs::directory_iterator(shipped / "models")) {
    if (entry.path().filename() != "tractor.glb")
      fs::create_symlink(entry.path(), assets / "models" / entry.path().filename());
  }
  const int code = Play(kStep + "--fast --assets " + assets.string() + " " + kOnTheRoad + Path("boxed.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const std::string warning = (assets / "models" / "tractor.glb").string() + ") is drawn as its plain shape";
  const size_t first = output_.find(warning);
  ASSERT_NE(first, std::string::npos) << output_;
  EXPECT_EQ(output_.find(warning, first + 1), std::string::npos) << "warned more than once:\n" << output_;
}

// A crop the harvester cuts plays its fall and tips over about its base
// before it goes, drawn as its model as while it stood: a scene of one crop
// whose fall plays from the start, seen before and after it has fallen.
TEST_F(WindowScreenshots, ACutCropsModelTipsOverAsItFalls) {
  const fs::path scenes = out_dir_ / "scenes";
  fs::create_directories(scenes);
  std::ofstream(scenes / "build.json") << R"({"scenes": ["Falling"]})";
  std::ofstream(scenes / "assets.json") << R"({"assets": [
    {"type": "Material", "name": "Crop", "color": [0.9, 0.78, 0.25, 1]},
    {"type": "Model", "name": "CropModel", "file": "models/crop.glb"}]})";
  std::ofstream(scenes / "Falling.scene.json") << R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [4, 2.5, -6], "rotation": [12, -30, 0],
     "components": [{"type": "Camera"}]},
    {"name": "Crop", "components": [
      {"type": "MeshRenderer", "shape": "Box", "material": "Crop", "model": "CropModel",
       "size": [2.7, 1.3, 2.7], "offset": [0, 0.65, 0]},
      {"type": "Animation", "clip": "CropFall", "length": 0.8, "playAutomatically": true}]}]})";
  const int code = Play(kStep + "--assets " + std::string(FARM_SOURCE_DIR) + "/assets --width 320 --height 180" +
                            " --screenshot " + Path("standing.png") + " --at 0.04 --screenshot " + Path("fallen.png") +
                            " --at 1.2 --quit-after 1.3",
                        scenes);
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  EXPECT_EQ(output_.find("drawn as its plain shape"), std::string::npos) << output_;
  const Picture standing = Shot("standing.png"), fallen = Shot("fallen.png");
  ASSERT_EQ(standing.width, fallen.width);
  ASSERT_EQ(standing.height, fallen.height);
  // Nothing else in the scene moves: where the pictures differ, the crop has.
  EXPECT_GT(DifferentPixels(standing, fallen, 0.0, 0.0, 1.0, 1.0), standing.width * standing.height / 50)
      << "the crop looks the same before and after its fall";
}

// Above the horizon the sky is graded to a deeper blue overhead, not left
// in the pale colour of the horizon the frame is cleared to.
TEST_F(WindowScreenshots, TheSkyDeepensAboveTheHorizon) {
  const int code = Play(kStep + "--fast " + kOnTheRoad + Path("sky.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const Picture shot = Shot("sky.png");
  ASSERT_GT(shot.width, 0);
  const std::array<double, 3> top = shot.Mean(0.0, 0.0, 1.0, 0.03);
  const std::array<double, 3> horizon{199.0, 219.0, 237.0};
  EXPECT_LT(top[0], horizon[0] - 15.0) << "red " << top[0];
  EXPECT_GT(top[2] - top[0], horizon[2] - horizon[0] + 15.0) << "blue " << top[2] << " over red " << top[0];
}

// The sun's shadow falls on the road to the tractor's right at the high
// quality and not at the low; far from the tractor both pictures agree.
TEST_F(WindowScreenshots, ShadowsDarkenTheGroundBesideTheTractorAtHighQualityOnly) {
  const int high = Play(kStep + "--fast --quality high " + kOnTheRoad + Path("high.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(high, 0) << output_;
  ASSERT_EQ(Play(kStep + "--fast --quality low " + kOnTheRoad + Path("low.png")), 0) << output_;
  const Picture lit = Shot("low.png");
  const Picture shaded = Shot("high.png");
  ASSERT_GT(lit.width, 0);
  ASSERT_GT(shaded.width, 0);
  const double beside_low = Brightness(lit.Mean(0.52, 0.60, 0.60, 0.66));
  const double beside_high = Brightness(shaded.Mean(0.52, 0.60, 0.60, 0.66));
  EXPECT_LT(beside_high, beside_low - 8.0) << "low " << beside_low << ", high " << beside_high;
  const double far_low = Brightness(lit.Mean(0.02, 0.45, 0.12, 0.55));
  const double far_high = Brightness(shaded.Mean(0.02, 0.45, 0.12, 0.55));
  EXPECT_NEAR(far_high, far_low, 3.0);
}

// The land just under the horizon fades into the sky's colour at either
// quality (the fog is worked out only where the ground may lie that far),
// while the grass near the road keeps its green.
TEST_F(WindowScreenshots, TheFogFadesTheFarLandIntoTheHorizonAtEitherQuality) {
  for (const std::string quality : {"high", "low"}) {
    const int code = Play(kStep + "--fast --quality " + quality + " " + kOnTheRoad + Path("fog-" + quality + ".png"));
    if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
    ASSERT_EQ(code, 0) << output_;
    const Picture shot = Shot("fog-" + quality + ".png");
    ASSERT_GT(shot.width, 0);
    const std::array<double, 3> far = shot.Mean(0.0, 0.127, 0.08, 0.137);
    const std::array<double, 3> near = shot.Mean(0.0, 0.40, 0.08, 0.50);
    EXPECT_GT(far[2], near[2] + 60.0) << quality << ": blue far " << far[2] << ", near " << near[2];
    EXPECT_GT(near[1], near[2] + 60.0) << quality << ": the near grass is green";
  }
}

}  // namespace

// The window's autopilot takes the run's choices: a locked level ends the
// run with the run's message and exit code, and cutscenes play unless
// --skip-cutscenes is given.
TEST_F(WindowScreenshots, AutopilotStopsAtALockedLevelAsRunDoes) {
  const int code = Play(kStep + "--fast --autopilot --levels 4 --quit-after 60");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  EXPECT_EQ(code, 1) << output_;
  EXPECT_NE(output_.find("play: level 4 is locked (its button in the menu cannot be pressed)"), std::string::npos)
      << output_;
}

TEST_F(WindowScreenshots, AutopilotWatchesTheCutsceneUnlessToldToSkipIt) {
  // Level 12 opens with its phone call: at 25 s of game time it is still on.
  const std::string run =
      kStep + "--fast --frame-times --autopilot --levels 12 --quit-after 25 --at 24.9 --screenshot ";
  const int watched = Play(run + Path("watched.png"));
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(watched, 0) << output_;
  EXPECT_NE(output_.find("play: CutScene: "), std::string::npos) << output_;
  EXPECT_EQ(output_.find("play: SampleScene: "), std::string::npos) << output_;
  ASSERT_EQ(Play(run + Path("skipped.png") + " --skip-cutscenes"), 0) << output_;
  EXPECT_NE(output_.find("play: SampleScene: "), std::string::npos) << output_;
}

// Clicks at window pixels, pushed through SDL's event queue as a mouse makes
// them, in a window narrower than the reference screen (1024 x 720: the
// canvas is scaled by 0.8 and is 1280 x 900 units), so the canvas scaler's
// pointer mapping and its corner anchors are what make them land.
TEST_F(WindowScreenshots, ClicksAtScreenPositionsWorkTheMenu) {
  const std::string clicks =
      " --click 6:928,120"   // "Sound on" (top right): the music stops and "Sound off" shows
      " --click 7:928,120"   // "Sound off": back to "Sound on"
      " --click 8:112,680"   // "Rate" (bottom left): the store page
      " --click 9:512,336"   // "Play"
      " --click 10:336,360"  // "Farm work": the first level panel
      " --click 11:88,680";  // the level panel's "Back" (bottom left): the choice of work again
  std::string shots;
  for (const char* at : {"5.9", "6.5", "7.5", "10.5", "11.5"}) {
    shots += std::string(" --screenshot ") + Path(std::string("at") + at + ".png") + " --at " + at;
  }
  const int code =
      Play(kStep + "--fast --width 1024 --height 720 --scene MainMenu" + clicks + shots + " --quit-after 11.6");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  const Picture before = Shot("at5.9.png"), off = Shot("at6.5.png"), on = Shot("at7.5.png");
  const Picture panel = Shot("at10.5.png"), back = Shot("at11.5.png");
  ASSERT_EQ(before.width, 1024);
  // The sound button's label: another text after the first click, the first one again after the second.
  EXPECT_GT(DifferentPixels(before, off, 0.83, 0.12, 0.98, 0.19), 20);
  EXPECT_EQ(DifferentPixels(before, on, 0.83, 0.12, 0.98, 0.19), 0);
  EXPECT_NE(output_.find("Open URL: https://store.example.com/apps/farmgame"), std::string::npos) << output_;
  // The level panel's first (unlocked, bright) level button, then the dimmed scene where it was.
  const auto level_one = panel.Mean(0.13, 0.29, 0.26, 0.37);
  EXPECT_GT(ColourDistance(level_one, back.Mean(0.13, 0.29, 0.26, 0.37)), 60.0);
  // Back on the choice of work: its bright "Farm work" button stands out from the scene behind.
  EXPECT_GT(ColourDistance(back.Mean(0.22, 0.45, 0.44, 0.55), back.Mean(0.02, 0.75, 0.12, 0.85)), 60.0);
}

// The menu's "Rate" button opens a web address only when the player who
// pressed it says yes in the question showing it whole; a run played by an
// input script only logs it. A fake system opener first on PATH notes each
// address it is handed.
TEST_F(WindowScreenshots, AnAddressOpensOnlyWhenThePlayerSaysYes) {
  fs::create_directories(Path("bin"));
  const std::string opened = Path("opened.txt");
  std::ofstream(Path("bin/xdg-open")) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened << "'\n";
  fs::permissions(Path("bin/xdg-open"), fs::perms::owner_all);
  browser_allowed_ = true;
  extra_environment_ = "PATH=" + Path("bin") + ":$PATH ";
  const std::string address = "https://store.example.com/apps/farmgame";
  // The question as the 1024 x 720 window lays it out, one pixel a window unit.
  const farmapp::window::AddressQuestionLayout laid = farmapp::window::LayOutAddressQuestion(
      "Open " + address + " in your browser?", "Open", "Cancel", {1024.0f, 720.0f}, 1.0f, 1.0f);
  const int open_x = static_cast<int>(laid.open.x + laid.open.z / 2);
  const int cancel_x = static_cast<int>(laid.cancel.x + laid.cancel.z / 2);
  const int buttons_y = static_cast<int>(laid.open.y + laid.open.w / 2);
  const std::string clicks =
      " --click 6:112,680"  // "Rate"
      " --click 7:" +
      std::to_string(cancel_x) + "," + std::to_string(buttons_y) +  // "Cancel"
      " --click 8:112,680"                                          // "Rate" again
      " --click 9:" +
      std::to_string(open_x) + "," + std::to_string(buttons_y);  // "Open"
  const int code =
      Play(kStep + "--fast --width 1024 --height 720 --scene MainMenu" + clicks + " --screenshot " + Path("asked.png") +
           " --at 6.5 --screenshot " + Path("answered.png") + " --at 7.5 --quit-after 10");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  // The question covers the middle of the menu while it waits, and goes with the answer.
  EXPECT_GT(DifferentPixels(Shot("asked.png"), Shot("answered.png"), 0.3, 0.42, 0.7, 0.58), 1000);
  for (size_t at = output_.find("Open URL: " + address + " (the player is asked first)"), asked = 0; asked < 2;
       ++asked, at = output_.find("(the player is asked first)", at + 1)) {
    EXPECT_NE(at, std::string::npos) << "asked twice\n" << output_;
  }
  // The opener is a process of its own; wait (a bounded while) for its note.
  for (int i = 0; i < 500 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(farmtest::ReadFile(opened), address + "\n") << "opened once, on the yes\n" << output_;

  // The same press from an input script is no player's: logged, never asked, never opened.
  fs::remove(opened);
  std::ofstream(Path("script.json")) << R"([{"time": 6, "button": "Rate"}])";
  ASSERT_EQ(Play(kStep + "--fast --width 1024 --height 720 --scene MainMenu --input " + Path("script.json") +
                 " --quit-after 7"),
            0)
      << output_;
  EXPECT_NE(output_.find("Open URL: " + address + "\n"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("asked first"), std::string::npos) << output_;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(opened)) << farmtest::ReadFile(opened);
}

// The settings screen opens from the gear in the menu's top-left corner,
// and what the player sets is in their settings file once they press "Done".
TEST_F(WindowScreenshots, TheSettingsScreenKeepsWhatThePlayerSets) {
  const std::string clicks =
      " --click 6:50,350"     // the gear
      " --click 7:227,247"    // "Subtitles", on by default
      " --click 7.2:508,277"  // "200 %", the largest text size
      " --click 8:66,680";    // "Done", at the foot of the screen grown with the text
  const int code = Play(kStep + "--fast --width 1024 --height 720 --scene MainMenu" + clicks + " --screenshot " +
                        Path("open.png") + " --at 7.5 --quit-after 8.5");
  if (no_window_) GTEST_SKIP() << "no GL window on this display:\n" << output_;
  ASSERT_EQ(code, 0) << output_;
  // The screen covers the middle of the menu, "Play" included.
  const Picture open = Shot("open.png");
  EXPECT_LT(open.Mean(0.40, 0.42, 0.60, 0.50)[0], 60.0);
  std::ifstream file(out_dir_ / "config" / "farmgame" / "settings.json");
  ASSERT_TRUE(file) << output_;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\"enabled\": false"), std::string::npos) << text;
  EXPECT_NE(text.find("\"text_size\": 200"), std::string::npos) << text;
}
