// The ad screen in a real window under a virtual X display, worked with real
// X input events (xdotool) and looked at on the screen itself: the menu's two
// top banners, the consent form answered by a click, the instruction panel's
// interstitial closed by a click on its close control, and the app-open ad a
// focus-out and focus-in brings. Skips when there is no display, no xdotool
// or no GL.
//
// The game runs in real time here (a player's clicks come when they come);
// what the test waits for stays on screen until it acts: the form until it
// is answered, the primary ads with the game held under them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_screen_layout.h"

#if defined(FARMGAME_BINARY) && defined(FARM_TEST_HAS_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stb_image.h>
#define FARM_AD_WINDOW_TEST 1
#endif

#include "support/shell.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
namespace ads = platform::ads;
using Colour = std::array<int, 3>;

using farmtest::OnPath;

#ifdef FARM_AD_WINDOW_TEST

double Distance(const Colour& a, const Colour& b) {
  return std::sqrt(
      double((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])));
}

// The colours the window paints the ad screen in.
const Colour kFormColour{245, 245, 245};
const Colour kSheetColour{24, 28, 40};
const Colour kCloseReadyColour{235, 235, 235};
const Colour kBannerColour{250, 250, 235};

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Where the ad screen lays its controls out on the window (1280 x 720, the
// UI's reference screen: one unit a pixel), in window pixels from the top left.
struct Place {
  int x, y;
};
Place CentreOf(const ads::AdControl& c) { return {int(c.centre().x), kHeight - int(c.centre().y)}; }
// A point of a button's fill beside its centred label, where its colour
// shows whatever the label's glyphs are.
Place FillBesideLabelOf(const ads::AdControl& c) { return {int(c.rect.x) + 10, kHeight - int(c.centre().y)}; }
ads::AdControl Laid(ads::AdControlKind kind, const std::string& label, const ads::AdScreenContents& contents) {
  for (const ads::AdControl& c : ads::LayOutAdScreen(contents, {kWidth, kHeight})) {
    if (c.kind == kind && (label.empty() || c.label == label)) return c;
  }
  ADD_FAILURE() << "no such control in the layout";
  return {};
}


using farmtest::VirtualDisplay;

// The game in its window, and what the test does to it and reads off it.
class LiveGame {
 public:
  LiveGame(const std::string& display, const fs::path& dir) : display_name_(display), dir_(dir) {}
  ~LiveGame() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (x_) XCloseDisplay(x_);
  }

  bool Start(const std::string& arguments) {
    const std::string command = "DISPLAY=" + display_name_ +
                                " ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy exec " FARMGAME_BINARY
                                " play --no-browser --no-sound --store :memory: --scenes " FARM_SOURCE_DIR "/scenes " +
                                arguments + " > " + (dir_ / "play.log").string() + " 2>&1";
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // The display is up when Xvfb names it, but a busy machine can still
    // refuse the first connection for a moment.
    WaitFor([&] { return (x_ = XOpenDisplay(display_name_.c_str())) != nullptr; }, 10.0);
    // Windows come and go while the game starts (a window walked in the
    // tree can be gone by the time its name is asked for): Xlib's own handler
    // would end the test for that. A request that fails returns nothing and
    // the search tries again.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return pid_ > 0 && x_;
  }

  // Finds the game's window once it is mapped.
  bool FindWindow() {
    return WaitFor(
        [&] {
          window_ = Search(DefaultRootWindow(x_));
          XWindowAttributes a;
          return window_ != 0 && XGetWindowAttributes(x_, window_, &a) && a.map_state == IsViewable;
        },
        20.0);
  }

  Colour PixelAt(Place p) {
    XImage* image = XGetImage(x_, window_, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff)};
  }
  // With FARM_TEST_SCREEN_DUMPS=<folder>, writes what the window shows there
  // (binary PPM), for a person to look at.
  void Dump(const std::string& name) {
    const char* folder = std::getenv("FARM_TEST_SCREEN_DUMPS");
    if (!folder) return;
    XImage* image = XGetImage(x_, window_, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) return;
    std::ofstream out(fs::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const unsigned long p = XGetPixel(image, x, y);
        const char rgb[3] = {char((p >> 16) & 0xff), char((p >> 8) & 0xff), char(p & 0xff)};
        out.write(rgb, 3);
      }
    }
    XDestroyImage(image);
  }
  bool ShowsNear(Place p, const Colour& colour, double tolerance = 12.0) {
    return Distance(PixelAt(p), colour) <= tolerance;
  }

  // A click as a mouse makes it: down, a moment held, up.
  void Click(Place p) {
    Xdotool("mousemove --window " + std::to_string(window_) + " " + std::to_string(p.x) + " " + std::to_string(p.y) +
            " mousedown 1 sleep 0.15 mouseup 1");
  }
  // The window loses the keyboard focus, then gets it back.
  void FocusOutAndIn() {
    XSetInputFocus(x_, None, RevertToNone, CurrentTime);
    XSync(x_, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
    XSync(x_, False);
  }

  std::string Log() const {
    std::ifstream in(dir_ / "play.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Ends the run as a window manager's close would, and returns its exit code.
  int Close() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

  // Polls what is on screen until `done` holds, for at most `seconds` of real time.
  static bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

 private:
  Window Search(Window w) {
    char* name = nullptr;
    if (XFetchName(x_, w, &name) && name) {
      const bool ours = std::string(name) == "Farm Driving";
      XFree(name);
      if (ours) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = Search(children[i]);
    if (children) XFree(children);
    return found;
  }
  void Xdotool(const std::string& arguments) {
    const std::string command = "DISPLAY=" + display_name_ + " xdotool " + arguments + " > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }

  std::string display_name_;
  fs::path dir_;
  pid_t pid_ = -1;
  Display* x_ = nullptr;
  Window window_ = 0;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const fs::path& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    stbi_image_free(data);
    return true;
  }
  // Mean colour of a rectangle of pixels, top-left origin.
  Colour Mean(int x0, int y0, int x1, int y1) const {
    std::array<double, 3> sum{};
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++n) {
        for (int c = 0; c < 3; ++c) sum[c] += rgb[(static_cast<size_t>(y) * width + x) * 3 + c];
      }
    }
    n = std::max(n, 1);
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
  }
};

#endif  // FARM_AD_WINDOW_TEST

TEST(AdScreenWindow, BannersFormAndFullScreenAdsAreOnScreenAndAnsweredByClicks) {
#ifndef FARM_AD_WINDOW_TEST
  GTEST_SKIP() << "farmgame is built without the window, or the test without X";
#else
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the window is not run under the thread sanitizer";
#endif
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
  VirtualDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb does not start";
  const fs::path dir = fs::path(::testing::TempDir()) / ("farm_ad_window_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Consent is required of this player; the menu is worked by an input
  // script up to the first level's instruction panel, whose moment shows the
  // primary interstitial (the rotation starts at the primary network).
  std::ofstream(dir / "settings.json") << R"({"ads": {"sim": {"consent": {"status": "required"}}}})";
  std::ofstream(dir / "menu.json") << R"({"events": [
    {"time": 10.0, "button": "MenuCanvas/MainCanvas/Play"},
    {"time": 10.5, "button": "MenuCanvas/ModeSelection/F1"},
    {"time": 11.0, "button": "MenuCanvas/LevelPanel1/0"},
    {"time": 11.5, "button": "MenuCanvas/SelectionPanal/Start"}]})";
  // A tenth of a second of game time a frame at 30 frames a second: the game
  // runs three times as fast as the clock on the wall. The banners are due
  // about 4.1 s in, but they arrive through the ad network's threads, which a
  // busy machine may wake late: the second picture waits well past that, and
  // the menu stays open until it is taken.
  const std::string shots = " --screenshot " + (dir / "menu_before.png").string() + " --at 3.85 --screenshot " +
                            (dir / "menu_banners.png").string() + " --at 8.0";
  LiveGame game(display.name(), dir);
  ASSERT_TRUE(game.Start("--step 0.1 --fps 30 --quit-after 200 --settings " + (dir / "settings.json").string() +
                         " --input " + (dir / "menu.json").string() + shots))
      << "the game did not start, or " << display.name() << " took no connection";
  if (!game.FindWindow()) {
    const std::string log = game.Log();
    if (log.find("play: no window") != std::string::npos) GTEST_SKIP() << "no GL window on this display:\n" << log;
    FAIL() << "the game's window did not appear\n" << log;
  }

  ads::AdScreenContents form;
  form.consentForm = ads::ConsentFormOnScreen{{"Consent", "Do not consent", "Close"}};
  const ads::AdControl dialog = Laid(ads::AdControlKind::ConsentForm, "", form);
  const Place form_body{int(dialog.rect.x) + 12, kHeight - int(dialog.rect.y + dialog.rect.w) + 12};
  ASSERT_TRUE(LiveGame::WaitFor([&] { return game.ShowsNear(form_body, kFormColour); }, 20.0))
      << "the consent form did not show\n" << game.Log();
  game.Dump("consent_form");
  game.Click(CentreOf(Laid(ads::AdControlKind::ConsentChoice, "Consent", form)));
  EXPECT_TRUE(LiveGame::WaitFor([&] { return !game.ShowsNear(form_body, kFormColour); }, 10.0))
      << "a click on \"Consent\" did not answer the form";

  // The interstitial covers the window; its close control works once its countdown is over.
  ads::AdScreenContents ad;
  ad.fullScreenAd = ads::FullScreenAdOnScreen{"primary", ads::FullScreenFormat::Interstitial, "unit"};
  const ads::AdControl close_control = Laid(ads::AdControlKind::CloseButton, "", ad);
  const Place close = CentreOf(close_control);
  const Place close_fill = FillBesideLabelOf(close_control);
  const Place sheet{kWidth / 2, kHeight / 4};
  const Place corner{20, kHeight - 20};
  auto ad_covers = [&] { return game.ShowsNear(sheet, kSheetColour) && game.ShowsNear(corner, kSheetColour); };
  ASSERT_TRUE(LiveGame::WaitFor(ad_covers, 40.0)) << "no interstitial over the instruction panel\n" << game.Log();
  ASSERT_TRUE(LiveGame::WaitFor([&] { return game.ShowsNear(close_fill, kCloseReadyColour); }, 10.0))
      << "the close control never became ready";
  game.Dump("interstitial");
  game.Click(close);
  EXPECT_TRUE(LiveGame::WaitFor([&] { return !ad_covers(); }, 10.0)) << "a click on the close control did not close";

  // Away and back: the held app-open ad shows on the return.
  game.FocusOutAndIn();
  EXPECT_TRUE(LiveGame::WaitFor([&] { return ad_covers(); }, 10.0)) << "no app-open ad on the return\n" << game.Log();
  game.Dump("app_open_counting");
  EXPECT_TRUE(LiveGame::WaitFor([&] { return game.ShowsNear(close_fill, kCloseReadyColour); }, 10.0));
  game.Click(close);
  EXPECT_TRUE(LiveGame::WaitFor([&] { return !ad_covers(); }, 10.0));
  // The ad's closed event comes with the game's next frame.
  EXPECT_TRUE(LiveGame::WaitFor(
      [&] { return game.Log().find("App open ad full screen content closed.") != std::string::npos; }, 10.0));
  ASSERT_TRUE(game.Running()) << game.Log();
  EXPECT_EQ(game.Close(), 0) << game.Log();
  const std::string log = game.Log();
  EXPECT_NE(log.find("App State changed to : Background"), std::string::npos) << log;
  EXPECT_NE(log.find("App State changed to : Foreground"), std::string::npos) << log;
  EXPECT_NE(log.find("Showing app open ad."), std::string::npos) << log;
  EXPECT_NE(log.find("App open ad full screen content closed."), std::string::npos) << log;
  EXPECT_EQ(log.find("Another full screen ad is showing."), std::string::npos) << log;

  // The menu's two top banners: where they lie, the screen changed when they came.
  Picture before, banners;
  ASSERT_TRUE(before.Load(dir / "menu_before.png")) << game.Log();
  ASSERT_TRUE(banners.Load(dir / "menu_banners.png"));
  for (const auto& [x0, x1] : {std::pair{0, 320}, std::pair{960, 1280}}) {
    const Colour was = before.Mean(x0 + 4, 4, x1 - 4, 46);
    const Colour now = banners.Mean(x0 + 4, 4, x1 - 4, 46);
    EXPECT_GT(Distance(was, now), 60.0) << "no banner came at x " << x0;
    EXPECT_LT(Distance(now, kBannerColour), 60.0) << "the banner at x " << x0 << " is not there";
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
#endif
}

}  // namespace
