// Frame time of the window's drawing at 1280 x 720.
//
// BM_DrawField: a field of N pieces (half of them worked) on the land, all in
// view. The draw calls are reported beside the time and should not grow
// with N.
// BM_LevelFrame: the first level as the autopilot plays it, at a moment on
// the road (20 s) and one in the field (120 s), through the game's camera or
// from the overview; a whole window frame: the scene, then the screen UI.
//
// Needs a display (Xvfb is fine: then it measures Mesa's software renderer);
// without one every case is skipped. The CPU column is the whole process,
// the renderer's own threads included.

#include <benchmark/benchmark.h>

#ifdef FARM_WINDOW_BENCH

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cmath>
#include <memory>
#include <optional>

#include "app/autopilot/autopilot.h"
#include "app/window/gl.h"
#include "app/window/gl_window.h"
#include "app/window/scene_renderer.h"
#include "app/window/ui_painter.h"
#include "app/window/view_point.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/scene/scene_files.h"
#include "platform/store/run_store.h"
#include "platform/ui/ui.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The window's own GL window and UI, hidden.
bool OpenHiddenWindow(farmapp::window::GlWindow& window) {
  return window.Open("bench", kWidth, kHeight, SDL_WINDOW_HIDDEN).empty();
}

std::shared_ptr<platform::Material> PatternMaterial(const std::string& pattern) {
  auto texture = std::make_shared<platform::Texture>();
  texture->pattern = pattern;
  auto material = std::make_shared<platform::Material>();
  material->mainTexture = texture;
  return material;
}

void BuildField(platform::Engine& engine, int pieces) {
  auto soil = PatternMaterial("soil");
  auto ploughed = PatternMaterial("ploughed");
  auto& ground = engine.CreateObject("Ground");
  auto& ground_look = ground.AddComponent<platform::MeshRenderer>();
  ground_look.shape = "Plane";
  ground_look.size = glm::vec3(400, 1, 400);
  ground_look.material = PatternMaterial("grass");
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(pieces))));
  for (int i = 0; i < pieces; ++i) {
    auto& piece = engine.CreateObject("Piece");
    piece.transform().SetPosition(glm::vec3(static_cast<float>(i % side) * 2.0f - static_cast<float>(side),
                                            0.02f, static_cast<float>(i / side) * 2.0f));
    auto& look = piece.AddComponent<platform::MeshRenderer>();
    look.shape = "Plane";
    look.size = glm::vec3(1.9f, 1, 1.9f);
    look.material = (i % 2 == 0) ? ploughed : soil;
  }
  auto& eye = engine.CreateObject("Camera");
  eye.SetTag("MainCamera");
  eye.AddComponent<platform::Camera>();
  eye.transform().SetPosition(glm::vec3(0, static_cast<float>(side) * 1.6f, -static_cast<float>(side) * 0.6f));
  eye.transform().LookAt(glm::vec3(0, 0, static_cast<float>(side)));
}

void ReportFrames(benchmark::State& state, const farmapp::window::DrawStats& stats) {
  state.counters["objects"] = stats.objects;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawField(benchmark::State& state) {
  farmapp::window::GlWindow window;
  if (!OpenHiddenWindow(window)) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  platform::Engine engine;
  BuildField(engine, static_cast<int>(state.range(0)));
  engine.Step(1.0f / 60.0f);
  farmapp::window::SceneRenderer renderer;
  farmapp::window::DrawStats stats;
  for (auto _ : state) {
    stats = renderer.Draw(engine, kWidth, kHeight);
    glFinish();  // the frame is done only when the renderer has drawn it
  }
  ReportFrames(state, stats);
}
BENCHMARK(BM_DrawField)
    ->Arg(100)
    ->Arg(400)
    ->Arg(1600)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The game as `farmgame play --autopilot --levels 0 --step 0.0333` runs it.
struct PlayedLevel {
  platform::Engine engine;
  std::unique_ptr<farmapp::Autopilot> pilot;
  bool Start(double game_seconds) {
    engine.random().Seed(1);
    std::shared_ptr<const platform::SceneLibrary> scenes;
    try {
      scenes = platform::InstallSceneFiles(engine, FARM_SOURCE_DIR "/scenes");
    } catch (const platform::SceneLoadFailure&) {
      return false;
    }
    platform::AudioClip::SetAssetsRoot(FARM_SOURCE_DIR "/assets");
    platform::store::ProvideForRun(engine, ":memory:");
    engine.Service<platform::Input>();
    pilot = std::make_unique<farmapp::Autopilot>(engine, farmapp::AutopilotPlan{{0}, true});
    engine.Service<platform::UISystem>();
    engine.LoadSceneNow(scenes->build_list().front());
    engine.StepGameSeconds(game_seconds, 1.0f / 30.0f);
    return true;
  }
  ~PlayedLevel() { pilot.reset(); }  // the pilot leaves the engine's systems first
};

void BM_LevelFrame(benchmark::State& state) {
  farmapp::window::GlWindow window;
  if (!OpenHiddenWindow(window)) {
    state.SkipWithError("no display for a GL window");
    return;
  }
  window.StartUi();
  PlayedLevel level;
  if (!level.Start(static_cast<double>(state.range(0)))) {
    state.SkipWithError("the scene files do not load");
    return;
  }
  const bool overview = state.range(1) != 0;
  farmapp::window::SceneRenderer renderer;
  farmapp::window::OverviewCamera overview_camera;
  farmapp::window::UiPainter painter;
  const glm::vec2 window_size(kWidth, kHeight);
  farmapp::window::DrawStats stats;
  for (auto _ : state) {
    const std::optional<farmapp::window::ViewPoint> view =
        overview ? overview_camera.View(level.engine, window_size.x / window_size.y)
                 : farmapp::window::CameraView(level.engine);
    if (!view) {
      state.SkipWithError("no camera in the level");
      return;
    }
    stats = renderer.Draw(level.engine, kWidth, kHeight, *view);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    painter.PaintSceneUi(level.engine, window_size);
    painter.PaintAds(level.engine, window_size);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
  }
  ReportFrames(state, stats);
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"at", "overview"})
    ->Args({20, 0})
    ->Args({120, 0})
    ->Args({120, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

#endif

BENCHMARK_MAIN();
