// Frame time of the window's scene drawing: a field of N pieces (half of
// them worked) plus the ground, all in view, at 1280 x 720. The draw calls
// are reported beside the time and should not grow with N.
//
// Needs a display (Xvfb is fine: then it measures Mesa's software
// renderer); without one every case is skipped.

#include <benchmark/benchmark.h>

#ifdef FARM_WINDOW_BENCH

#include <SDL.h>

#include <cmath>
#include <memory>

#include "app/window/gl.h"
#include "app/window/scene_renderer.h"
#include "platform/engine.h"
#include "platform/render/render.h"

namespace {

struct HiddenWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool Open(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
  }
  ~HiddenWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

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

void BM_DrawField(benchmark::State& state) {
  constexpr int kWidth = 1280, kHeight = 720;
  HiddenWindow window;
  if (!window.Open(kWidth, kHeight)) {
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
  state.counters["objects"] = stats.objects;
  state.counters["draw_calls"] = stats.draw_calls;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawField)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

#endif

BENCHMARK_MAIN();
