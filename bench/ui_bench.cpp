// Replaying held touches: a recording whose fingers go down and stay down
// must cost, per frame, what changed in it, not the square of the fingers
// held. Each case puts N fingers down at frame 1 and holds them for 60 game
// seconds at 60 frames a second; the goal is that 10,000 held fingers replay
// in well under a second.

#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/input_script.h"
#include "platform/ui/ui.h"

namespace {

void HeldTouchesReplay(benchmark::State& state) {
  const int fingers = static_cast<int>(state.range(0));
  platform::Log::SetEcho(false);
  for (auto _ : state) {
    platform::Engine engine;
    platform::InputScript& script = engine.Service<platform::InputScript>();
    for (int id = 0; id < fingers; ++id) {
      platform::InputEvent down;
      down.when = platform::InputEvent::When::Frame;
      down.at = 1;
      down.kind = platform::InputEvent::Kind::TouchDown;
      down.id = id;
      down.position = {static_cast<float>(id % 1000), static_cast<float>(id / 1000)};
      script.Add(down);
    }
    for (int frame = 0; frame < 3600; ++frame) engine.Step(1.0f / 60.0f);
    benchmark::DoNotOptimize(engine.Service<platform::Input>().touchCount());
  }
  state.counters["fingers"] = fingers;
}
BENCHMARK(HeldTouchesReplay)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
