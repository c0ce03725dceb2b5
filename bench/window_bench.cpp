// Frame time of the window at 1280 x 720, through the game's own views.
//
// BM_View: a table of the views where the window works hardest, each played
// to its moment by the autopilot (or opened as the game opens it) and then
// run on frame by frame as in play: the game stepped by 1/30 s, the scene
// drawn, the screen UI painted, the frame finished. Reported per view,
// graphics quality and render scale (auto:0 the full scale, auto:1 the scale
// following the frame times as in play): the median (p50_ms) and 99th
// percentile (p99_ms) frame, the render scale's median and least
// (scale_p50, scale_min),
// the objects drawn and the draw calls (the shadow map's among them), and
// (where the GL counts them) the pixels the scene's passes rasterise per
// pixel of the window, the shadow map's included: the work a software
// renderer does per frame, which does not vary with the machine's load.
// On Mesa's software renderer, also the CPU time per frame of its drawing
// threads (raster_cpu_ms) and of the thread that runs the game and sets the
// frame up (main_cpu_ms): on a shared machine these move less with others'
// load than the frame times do (though they still move), so the least of a
// few runs compares two builds where the frame times are lost in the noise.
//
//   field     the harvest level's field full of standing crops
//   town      a delivery on the road past the village houses
//   post      the same delivery held at the check post's gate
//   menu      the main menu over its yard
//   cutscene  the phone call's set piece (a broken tractor and its farmer)
//
// BM_DrawField: N field pieces with a standing crop each, all in view: the
// draw calls do not follow N (one instanced call per mesh). They still move
// a little with the view (4, 11 and 18 for 100, 400 and 1600 pieces): the
// ground is drawn once per screen run of tiles alike (fogged or clear), and
// the camera stands further back over a bigger field, which puts the fog's
// edge across more of the screen's rows of tiles.
//
// The figures the game is held to are on Mesa's software renderer with two
// threads on two cores:
//   LP_NUM_THREADS=2 taskset -c 0,1 xvfb-run -a -s "-screen 0 1280x720x24" build/window_bench
// Needs a display (Xvfb is fine); without one every case is skipped.
//
// Frame times on a shared machine move by a quarter between runs of one
// build. bench/count_instructions counts instead the instructions a view's
// frame takes (under valgrind's callgrind, which this bench then tells when
// the counted frames start and end): the same for the same build whatever
// else runs, so two builds compare in one run each.

#include <benchmark/benchmark.h>

#ifdef FARM_WINDOW_BENCH

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/tools/autopilot/autopilot.h"
#include "app/render/game_view.h"
#include "app/render/gl.h"
#include "app/render/graphics_quality.h"
#include "app/render/scene_renderer.h"
#include "app/render/view_point.h"
#include "app/window/gl_window.h"
#include "app/window/ui_painter.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/frame_times.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "platform/store/run_store.h"
#include "platform/ui/ui.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FARM_HAS_CALLGRIND 1
#endif

namespace {

using farmapp::window::GraphicsQuality;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kFrame = 1.0f / 30.0f;
const std::string kAssets = FARM_SOURCE_DIR "/assets";

// The window's own GL window and UI, hidden.
bool OpenHiddenWindow(farmapp::window::GlWindow& window) {
  return window.Open("bench", kWidth, kHeight, SDL_WINDOW_HIDDEN).empty();
}

GraphicsQuality QualityOf(const benchmark::State& state, int arg) {
  return state.range(arg) != 0 ? GraphicsQuality::High : GraphicsQuality::Low;
}

bool GlHas(const char* extension) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::string(name) == extension) return true;
  }
  return false;
}

// The fragments the GL counts for a draw (a software renderer shades them
// or throws them away at the depth test); -1 where it does not count them.
template <typename DrawFn>
double FragmentsOf(DrawFn draw) {
  if (!GlHas("GL_ARB_pipeline_statistics_query")) {
    draw();
    return -1.0;
  }
  GLuint query = 0;
  glGenQueries(1, &query);
  glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
  draw();
  glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
  GLuint64 fragments = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &fragments);
  glDeleteQueries(1, &query);
  return static_cast<double>(fragments);
}

void Report(benchmark::State& state, const platform::FrameTimes& frames, const farmapp::window::DrawStats& stats) {
  state.counters["p50_ms"] = 1000.0 * frames.Percentile(0.5);
  state.counters["p99_ms"] = 1000.0 * frames.Percentile(0.99);
  state.counters["objects"] = stats.objects;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["shadow_calls"] = stats.shadow_draw_calls;
}

// The CPU time so far of the software renderer's drawing threads (Mesa names
// them "llvmpipe-N"), from Linux's per-thread scheduler counts; 0 elsewhere.
double RasterThreadSeconds() {
  double total = 0.0;
  std::error_code error;
  for (const auto& thread : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(thread.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("llvmpipe", 0) != 0) continue;
    std::ifstream schedstat(thread.path() / "schedstat");
    double nanoseconds = 0.0;  // the first field: time spent running
    if (schedstat >> nanoseconds) total += nanoseconds * 1e-9;
  }
  return total;
}

// Set by bench/count_instructions: how many frames of each view callgrind
// counts (0: none, the bench runs as usual). The first frames are left out:
// they compile the renderer's shader variants, which a steady frame does not.
int CountedFrames() {
  const char* frames = std::getenv("FARM_BENCH_COUNTED_FRAMES");
  return frames ? std::max(std::atoi(frames), 0) : 0;
}
constexpr int kWarmUpFrames = 6;

// Callgrind counts from the first counted frame to the last.
void CountInstructionsAround(int frame, int counted) {
#ifdef FARM_HAS_CALLGRIND
  if (frame == kWarmUpFrames || frame == kWarmUpFrames + counted) CALLGRIND_TOGGLE_COLLECT;
#else
  (void)frame;
  (void)counted;
#endif
}

double ThisThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// ---- the game's views ------------------------------------------------------------------------

struct View {
  const char* name;
  int level;       // the level the autopilot plays (from the splash screen on); -1: none
  const char* scene;  // a scene opened directly instead; nullptr: the autopilot's way
  double at;       // game seconds to play before measuring
};

// The moments were found by playing each level in the window with
// screenshots (seed 1, 1/30 s frames).
const View kViews[] = {
    {"field", 4, nullptr, 60.0},
    {"town", 14, nullptr, 40.0},
    {"post", 14, nullptr, 72.0},
    {"menu", -1, "MainMenu", 2.0},
    {"cutscene", 12, nullptr, 20.0},
};

struct PlayedGame {
  platform::Engine engine;
  std::unique_ptr<farmapp::Autopilot> pilot;
  bool Start(const View& view) {
    engine.random().Seed(1);
    std::shared_ptr<const platform::SceneLibrary> scenes;
    try {
      scenes = platform::InstallSceneFiles(engine, FARM_SOURCE_DIR "/scenes");
    } catch (const platform::SceneLoadFailure&) {
      return false;
    }
    platform::AudioClip::SetAssetsRoot(kAssets);
    platform::KeyValueStore& store = platform::store::ProvideForRun(engine, ":memory:");
    // Every level open, as for a player who has played them all.
    store.SetInt("LevelsUnlocked", 11);
    store.SetInt("LevelsUnlocked1", 23);
    engine.Service<platform::Input>();
    if (view.level >= 0)
      pilot = std::make_unique<farmapp::Autopilot>(engine, farmapp::AutopilotPlan{{view.level}, false});
    engine.Service<platform::UISystem>();
    engine.LoadSceneNow(view.scene ? view.scene : scenes->build_list().front());
    engine.StepGameSeconds(view.at, kFrame);
    return true;
  }
  ~PlayedGame() { pilot.reset(); }  // the pilot leaves the engine's systems first
};

void BM_View(benchmark::State& state) {
  const View& view = kViews[state.range(0)];
  state.SetLabel(std::string(view.name) + (QualityOf(state, 1) == GraphicsQuality::High ? " high" : " low"));
  farmapp::window::GlWindow window;
  if (!OpenHiddenWindow(window)) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  if (const std::string error = window.StartUi(kAssets + "/fonts/DejaVuSans.ttf"); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  PlayedGame game;
  if (!game.Start(view)) {
    state.SkipWithError("the scene files do not load");
    return;
  }
  farmapp::window::SceneRenderer renderer(kAssets);
  renderer.SetQuality(QualityOf(state, 1));
  // auto:1 lets the render scale follow the frame times, as a run in real time does.
  renderer.render_scale().SetAdapting(state.range(2) != 0);
  platform::FrameTimes scales;
  farmapp::window::GameView game_view;
  farmapp::window::UiPainter painter;
  const glm::vec2 window_size(kWidth, kHeight);
  farmapp::window::DrawStats stats;
  platform::FrameTimes frames;
  const double raster_before = RasterThreadSeconds(), main_before = ThisThreadSeconds();
  const int counted = CountedFrames();
  int frame = 0;
  for (auto _ : state) {
    if (counted > 0) {
      CountInstructionsAround(frame, counted);
      if (frame++ >= kWarmUpFrames + counted) continue;  // the rest of the iterations idle
    }
    const auto start = std::chrono::steady_clock::now();
    game.engine.Step(kFrame);
    const std::optional<farmapp::window::ViewPoint> eye = game_view.View(game.engine);
    stats = eye ? renderer.Draw(game.engine, kWidth, kHeight, *eye) : renderer.Draw(game.engine, kWidth, kHeight);
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    painter.PaintSceneUi(game.engine, window_size);
    painter.PaintAds(game.engine, window_size);
    ImGui::Render();
    window.DrawUi();
    glFinish();  // the frame is done only when the renderer has drawn it
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames.Add(took);
    scales.Add(renderer.render_scale().scale());
    renderer.render_scale().FrameTook(took);
  }
  Report(state, frames, stats);
  state.counters["scale_p50"] = scales.Percentile(0.5);
  state.counters["scale_min"] = scales.Percentile(0.0);
  const double per_frame_ms = 1000.0 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["raster_cpu_ms"] = (RasterThreadSeconds() - raster_before) * per_frame_ms;
  state.counters["main_cpu_ms"] = (ThisThreadSeconds() - main_before) * per_frame_ms;
  // Counted on one more frame, outside the timed ones (counting slows the
  // rasteriser a little), at the full scale: per pixel of the window.
  renderer.render_scale().SetAdapting(false);
  const double fragments = FragmentsOf([&] {
    const std::optional<farmapp::window::ViewPoint> eye = game_view.View(game.engine);
    if (eye) {
      renderer.Draw(game.engine, kWidth, kHeight, *eye);
    } else {
      renderer.Draw(game.engine, kWidth, kHeight);
    }
  });
  if (fragments >= 0.0) state.counters["raster_per_px"] = fragments / (kWidth * kHeight);
}
BENCHMARK(BM_View)
    ->ArgNames({"view", "high", "auto"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}, {0, 1}})
    ->Iterations(150)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// ---- draw calls against the number of pieces -------------------------------------------------

std::shared_ptr<platform::Material> PatternMaterial(const std::string& pattern) {
  auto texture = std::make_shared<platform::Texture>();
  texture->pattern = pattern;
  auto material = std::make_shared<platform::Material>();
  material->mainTexture = texture;
  return material;
}

void BuildField(platform::Engine& engine, int pieces) {
  auto soil = PatternMaterial("soil");
  auto crop_colour = std::make_shared<platform::Material>();
  crop_colour->color = glm::vec4(0.9f, 0.78f, 0.25f, 1.0f);
  auto crop = std::make_shared<platform::Model>();
  crop->name = "CropModel";
  crop->file = "models/crop.glb";
  auto& ground = engine.CreateObject("Ground");
  auto& ground_look = ground.AddComponent<platform::MeshRenderer>();
  ground_look.shape = "Plane";
  ground_look.size = glm::vec3(400, 1, 400);
  ground_look.material = PatternMaterial("grass");
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pieces))));
  for (int i = 0; i < pieces; ++i) {
    auto& piece = engine.CreateObject("Piece");
    piece.transform().SetPosition(glm::vec3(static_cast<float>(i % side) * 3.0f - 1.5f * static_cast<float>(side),
                                            0.0f, static_cast<float>(i / side) * 3.0f));
    auto& look = piece.AddComponent<platform::MeshRenderer>();
    look.size = glm::vec3(2.96f, 0.04f, 2.96f);
    look.offset = glm::vec3(0, 0.02f, 0);
    look.material = soil;
    auto& crop_look = piece.AddComponent<platform::MeshRenderer>();  // the crop standing on it
    crop_look.size = glm::vec3(2.6f, 1.3f, 2.6f);
    crop_look.offset = glm::vec3(0, 0.65f, 0);
    crop_look.material = crop_colour;
    crop_look.model = crop;
  }
  auto& eye = engine.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<platform::Camera>();
  eye.transform().SetPosition(glm::vec3(0, static_cast<float>(side) * 2.4f, -static_cast<float>(side) * 0.9f));
  eye.transform().LookAt(glm::vec3(0, 0, 1.5f * static_cast<float>(side)));
}

void BM_DrawField(benchmark::State& state) {
  farmapp::window::GlWindow window;
  if (!OpenHiddenWindow(window)) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  platform::Engine engine;
  BuildField(engine, static_cast<int>(state.range(0)));
  engine.Step(kFrame);
  farmapp::window::SceneRenderer renderer(kAssets);
  renderer.SetQuality(QualityOf(state, 1));
  farmapp::window::DrawStats stats;
  platform::FrameTimes frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    stats = renderer.Draw(engine, kWidth, kHeight);
    glFinish();
    frames.Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Report(state, frames, stats);
}
BENCHMARK(BM_DrawField)
    ->ArgNames({"pieces", "high"})
    ->ArgsProduct({{100, 400, 1600}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

#endif

BENCHMARK_MAIN();
