#include "app/window/window_runner.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "app/exit_codes.h"
#include "app/window/gl.h"
#include "app/window/scene_renderer.h"
#include "app/window/ui_painter.h"
#include "platform/ads/ad_screen.h"
#include "platform/engine.h"
#include "platform/audio/sdl_audio_backend.h"
#include "platform/input/input.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/scene_files.h"
#include "platform/ui/ui.h"

namespace farmapp::window {

namespace {

// The longest real frame the game is stepped by: a stall (a dragged window,
// a slow software renderer) must not throw the vehicles through walls.
constexpr double kLongestStep = 0.1;

bool IsWholeNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9;
}

bool KeyFor(SDL_Keycode code, platform::Key& key) {
  using platform::Key;
  switch (code) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: key = Key::Escape; return true;
    case SDLK_w: key = Key::W; return true;
    case SDLK_a: key = Key::A; return true;
    case SDLK_s: key = Key::S; return true;
    case SDLK_d: key = Key::D; return true;
    case SDLK_UP: key = Key::Up; return true;
    case SDLK_DOWN: key = Key::Down; return true;
    case SDLK_LEFT: key = Key::Left; return true;
    case SDLK_RIGHT: key = Key::Right; return true;
    case SDLK_SPACE: key = Key::Space; return true;
    case SDLK_RETURN: key = Key::Return; return true;
    default: return false;
  }
}

struct NoGraphics : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// SDL, its window and GL context, and Dear ImGui, torn down in reverse.
struct Display {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool imgui = false;
  ~Display() {
    if (imgui) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
      ImGui::DestroyContext();
    }
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

std::string OpenDisplay(Display& d, const PlayOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) return SDL_GetError();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  d.window = SDL_CreateWindow("farmgame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, flags);
  if (!d.window) return SDL_GetError();
  d.context = SDL_GL_CreateContext(d.window);
  if (!d.context) return SDL_GetError();
  SDL_GL_MakeCurrent(d.window, d.context);
  SDL_GL_SetSwapInterval(0);  // the --fps cap paces frames, not the display

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  d.imgui = true;
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no layout file left behind
  ImFontConfig font;
  font.SizePixels = 26.0f;  // scaled down for small labels; crisper than scaling the 13 px font up
  io.Fonts->AddFontDefault(&font);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(d.window, d.context);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  return {};
}

// Window events into the engine's input, in reference-screen pixels with the
// origin at the bottom left.
class InputBridge {
 public:
  explicit InputBridge(platform::Engine& engine) : engine_(engine) {}

  void Handle(const SDL_Event& e, glm::vec2 window_size, bool pointer_taken) {
    platform::Input& input = engine_.Service<platform::Input>();
    auto to_ref = [&](float x, float y) {
      return glm::vec2(x / window_size.x, 1.0f - y / window_size.y) * platform::UIRect::kReferenceScreen;
    };
    switch (e.type) {
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // already seen as a touch
        input.SetMousePosition(to_ref(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (down && pointer_taken) break;  // a press on an ad or form is not the game's
        const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        input.SetMousePosition(to_ref(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        input.SetMouseButton(button, down);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        const int id = static_cast<int>(e.tfinger.fingerId);
        const glm::vec2 p = to_ref(e.tfinger.x * window_size.x, e.tfinger.y * window_size.y);
        if (e.type == SDL_FINGERUP) {
          input.TouchUp(id);
        } else if (e.type == SDL_FINGERDOWN) {
          if (!pointer_taken) input.TouchDown(id, p);
        } else {
          input.TouchMove(id, p);
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        platform::Key key;
        if (!KeyFor(e.key.keysym.sym, key)) break;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && !e.key.repeat) input.PressKey(key);
        input.SetKeyHeld(key, down);
        break;
      }
      default: break;
    }
  }

 private:
  platform::Engine& engine_;
};

}  // namespace

WindowRunner::WindowRunner(PlayOptions options) : options_(std::move(options)) {}

int WindowRunner::Run() {
  Display display;
  if (const std::string error = OpenDisplay(display, options_); !error.empty()) {
    std::cerr << "play: no window: " << error << "\n";
    return kExitFailure;
  }
  try {
    platform::Engine engine;
    // Runs the end hooks however the loop is left, while the engine lives.
    struct EndHooks {
      WindowRunner& runner;
      platform::Engine& engine;
      ~EndHooks() {
        for (auto& hook : runner.before_engine_ends) hook(engine);
      }
    } end_hooks{*this, engine};
    engine.random().Seed(options_.seed);
    std::shared_ptr<const platform::SceneLibrary> scenes;
    try {
      scenes = platform::InstallSceneFiles(engine, options_.scenes_dir);
    } catch (const platform::SceneLoadFailure& failure) {
      for (const auto& e : failure.errors()) std::cerr << e.ToString() << "\n";
      std::cerr << "play: the scene files of " << options_.scenes_dir << " do not load\n";
      return kExitScenesDoNotLoad;
    }
    std::string first = options_.scene;
    const std::vector<std::string>& list = scenes->build_list();
    if (first.empty()) {
      first = list.front();
    } else if (std::find(list.begin(), list.end(), first) == list.end()) {
      const size_t index = IsWholeNumber(first) ? std::stoul(first) : list.size();
      if (index >= list.size()) {
        std::cerr << "play: no scene \"" << first << "\" in the build list\n";
        return kExitBadArguments;
      }
      first = list[index];
    }
    engine.Service<platform::App>().set_use_system_opener(options_.open_browser);
    if (options_.audio) {
      auto sound = std::make_shared<platform::SdlAudioBackend>([scenes](const std::string& name) {
        auto clip = std::dynamic_pointer_cast<platform::AudioClip>(scenes->assets().Find(name));
        return clip ? clip->ResolvedPath() : std::string();
      });
      // Without a sound device the game plays on silently, as headless.
      if (sound->is_open()) engine.Provide<platform::AudioBackend>(sound);
    }
    // The window's pointer presses reach buttons through these; made before
    // the first scene so its first frame already sees them.
    // Input first, then what the hooks add (the autopilot writes input at the
    // frame's start), then the UI dispatch that reads it in the same frame.
    engine.Service<platform::Input>();
    for (auto& hook : before_first_scene) hook(engine);
    engine.Service<platform::UISystem>();
    engine.LoadSceneNow(first);

    std::unique_ptr<SceneRenderer> renderer_owner;
    try {
      renderer_owner = std::make_unique<SceneRenderer>();
    } catch (const std::exception& e) {
      throw NoGraphics(e.what());  // a GL that cannot run our shaders is no window for the game
    }
    SceneRenderer& renderer = *renderer_owner;
    UiPainter painter;
    InputBridge input(engine);
    std::vector<bool> taken(options_.screenshots.size(), false);
    bool ad_covers = false;
    bool in_background = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    Clock::time_point next_frame = last;
    int exit_code = kExitOk;

    for (bool running = true; running;) {
      int width = 0, height = 0;
      SDL_GL_GetDrawableSize(display.window, &width, &height);
      const glm::vec2 window_size(std::max(width, 1), std::max(height, 1));
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_WINDOWEVENT) {
          const Uint8 what = event.window.event;
          const bool away = what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_FOCUS_LOST;
          const bool back = what == SDL_WINDOWEVENT_RESTORED || what == SDL_WINDOWEVENT_FOCUS_GAINED;
          if ((away && !in_background) || (back && in_background)) {
            in_background = away;
            if (auto* screen = engine.TryService<platform::ads::AdScreen>()) {
              screen->SetAppState(away ? platform::ads::AppState::Background : platform::ads::AppState::Foreground);
            }
          }
        }
        input.Handle(event, window_size, ad_covers || ImGui::GetIO().WantCaptureMouse);
      }

      const Clock::time_point now = Clock::now();
      const double real_dt = std::chrono::duration<double>(now - last).count();
      last = now;
      const double step = options_.fixed_step > 0.0 ? options_.fixed_step : std::min(real_dt, kLongestStep);
      engine.Step(static_cast<float>(step));
      if (const auto* app = engine.TryService<platform::App>(); app && app->quit_requested()) running = false;
      for (auto& hook : after_frame) running = hook(engine) && running;

      renderer.Draw(engine, width, height);
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      painter.PaintSceneUi(engine, window_size);
      ad_covers = painter.PaintAds(engine, window_size, static_cast<float>(real_dt));
      ImGui::Render();
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

      const double game_time = engine.time().time;
      for (size_t i = 0; i < options_.screenshots.size(); ++i) {
        if (taken[i] || game_time < options_.screenshots[i].at) continue;
        taken[i] = true;
        if (WriteBackBufferPng(options_.screenshots[i].path, width, height)) {
          std::cout << "play: screenshot " << options_.screenshots[i].path << " at " << game_time << " s\n";
        } else {
          std::cerr << "play: cannot write " << options_.screenshots[i].path << "\n";
          exit_code = kExitFailure;
        }
      }
      SDL_GL_SwapWindow(display.window);
      if (options_.quit_after > 0.0 && game_time >= options_.quit_after) running = false;

      if (options_.fps_cap > 0.0) {
        next_frame += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options_.fps_cap));
        const Clock::time_point after = Clock::now();
        if (next_frame > after) {
          std::this_thread::sleep_until(next_frame);
        } else {
          next_frame = after;  // behind: do not rush to catch up
        }
      }
    }
    return exit_code;
  } catch (const NoGraphics& e) {
    std::cerr << "play: no window: " << e.what() << "\n";
    return kExitFailure;
  } catch (const std::exception& e) {
    std::cerr << "play failed: " << e.what() << "\n";
    return kExitFailure;
  }
}

}  // namespace farmapp::window
