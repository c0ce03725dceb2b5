// Engine core costs, each beside the plain code it must stay close to:
//   - Update dispatch to 10,000 components vs a plain loop over the same objects
//     (goal: within 2x);
//   - resuming 10,000 waiting sequences vs calling 10,000 std::functions
//     (goal: within 3x, and no heap allocation per resume);
//   - a tag lookup among 10,000 objects vs a scan of the hierarchy (goal: 10x faster).
// Build in release (scripts/bench) and compare the pairs' times.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "platform/engine.h"

// ---- counting heap allocations ---------------------------------------------
// Every allocation of the process goes through these, the engine's shared
// libraries included, so a benchmark can report allocations per operation.

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// g++ cannot see that these deletes free what the operator new below got
// from malloc, and warns about a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr int kCount = 10000;  // the goals' count; the pairs also run at 1,000 (all in cache)
constexpr float kFrame = 1.0f / 60.0f;

// Reports heap allocations per `per` operations over the timed loop.
class AllocationMeter {
 public:
  explicit AllocationMeter(benchmark::State& state) : state_(state), start_(g_allocations.load()) {}
  ~AllocationMeter() {
    const double ops = static_cast<double>(state_.iterations()) * static_cast<double>(state_.range(0));
    state_.counters["allocs_per_op"] = static_cast<double>(g_allocations.load() - start_) / ops;
  }

 private:
  benchmark::State& state_;
  long long start_;
};

// ---- Update dispatch ---------------------------------------------------------

class Mover : public platform::Component {
 public:
  glm::vec3 position{0.0f};
  glm::vec3 velocity{1.0f, 0.0f, 2.0f};
  // What a game component's Update typically does: read the frame time, move.
  void Update() override { Advance(platform::Time::deltaTime()); }
  void Advance(float dt) { position += velocity * dt; }
};

void SpawnMovers(platform::Engine& engine, int count, std::vector<Mover*>* out = nullptr) {
  for (int i = 0; i < count; ++i) {
    Mover& m = engine.CreateObject("Mover" + std::to_string(i)).AddComponent<Mover>();
    if (out) out->push_back(&m);
  }
  engine.Step(kFrame);  // Start
}

void BM_UpdateDispatch(benchmark::State& state) {
  platform::Engine engine;
  SpawnMovers(engine, static_cast<int>(state.range(0)));
  AllocationMeter meter(state);
  for (auto _ : state) engine.Step(kFrame);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(1000)->Arg(kCount);

void BM_UpdatePlainLoop(benchmark::State& state) {
  platform::Engine engine;
  std::vector<Mover*> movers;
  SpawnMovers(engine, static_cast<int>(state.range(0)), &movers);
  for (auto _ : state) {
    const float dt = engine.time().deltaTime;
    for (Mover* m : movers) m->Advance(dt);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdatePlainLoop)->Arg(1000)->Arg(kCount);

// ---- sequences ------------------------------------------------------------------

class Owner : public platform::Component {};

platform::Sequence CountEveryFrame(long long* count) {
  for (;;) {
    ++*count;
    co_await platform::NextFrame();
  }
}

platform::Sequence WaitAndCount(long long* count) {
  for (;;) {
    ++*count;
    co_await platform::Wait(0.0f);
  }
}

template <platform::Sequence (*Body)(long long*)>
void BM_ResumeSequences(benchmark::State& state) {
  platform::Engine engine;
  long long count = 0;
  for (int i = 0; i < state.range(0); ++i) {
    Owner& o = engine.CreateObject("Owner" + std::to_string(i)).AddComponent<Owner>();
    o.StartSequence(Body(&count));
  }
  engine.Step(kFrame);
  AllocationMeter meter(state);
  for (auto _ : state) engine.Step(kFrame);
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeSequences<CountEveryFrame>)->Name("BM_ResumeNextFrame")->Arg(1000)->Arg(kCount);
BENCHMARK(BM_ResumeSequences<WaitAndCount>)->Name("BM_ResumeWait")->Arg(1000)->Arg(kCount);

void BM_CallStdFunctions(benchmark::State& state) {
  long long count = 0;
  std::vector<std::function<void()>> calls;
  for (int i = 0; i < state.range(0); ++i) calls.emplace_back([&count] { ++count; });
  for (auto _ : state) {
    for (auto& call : calls) call();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(count);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CallStdFunctions)->Arg(1000)->Arg(kCount);

// ---- tag lookup ---------------------------------------------------------------------

// 100 levels of 100 objects each; every level holds a few tagged objects, and
// the wanted tag sits only in the last level, as a checkpoint of level 23 does.
void BuildTaggedWorld(platform::Engine& engine) {
  for (int level = 0; level < 100; ++level) {
    platform::SceneObject& root = engine.CreateObject("Level" + std::to_string(level));
    for (int i = 0; i < 99; ++i) {
      platform::SceneObject& o = engine.CreateChild(root, "Piece" + std::to_string(i));
      if (i % 10 == 0) o.SetTag("Field");
    }
    if (level == 99) root.child(50).SetTag("Finish");
  }
}

void BM_FindWithTag(benchmark::State& state) {
  platform::Engine engine;
  BuildTaggedWorld(engine);
  engine.FindWithTag("Finish");  // the index is ordered once, after the world is built
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindWithTag("Finish"));
}
BENCHMARK(BM_FindWithTag);

// The scan the index replaces: every object in hierarchy order, flat.
std::vector<platform::SceneObject*> AllObjects(platform::Engine& engine) {
  std::vector<platform::SceneObject*> all;
  engine.ForEachObject([&](platform::SceneObject& o) { all.push_back(&o); });
  return all;
}

void BM_FindWithTagByScan(benchmark::State& state) {
  platform::Engine engine;
  BuildTaggedWorld(engine);
  const std::vector<platform::SceneObject*> all = AllObjects(engine);
  for (auto _ : state) {
    platform::SceneObject* found = nullptr;
    for (platform::SceneObject* o : all) {
      if (o->activeInHierarchy() && o->CompareTag("Finish")) {
        found = o;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindWithTagByScan);

void BM_FindObjectsWithTag(benchmark::State& state) {
  platform::Engine engine;
  BuildTaggedWorld(engine);
  std::vector<platform::SceneObject*> out;
  engine.FindObjectsWithTag("Field", out);
  for (auto _ : state) benchmark::DoNotOptimize(engine.FindObjectsWithTag("Field", out).size());
}
BENCHMARK(BM_FindObjectsWithTag);

void BM_FindObjectsWithTagByScan(benchmark::State& state) {
  platform::Engine engine;
  BuildTaggedWorld(engine);
  const std::vector<platform::SceneObject*> all = AllObjects(engine);
  std::vector<platform::SceneObject*> out;
  for (auto _ : state) {
    out.clear();
    for (platform::SceneObject* o : all) {
      if (o->activeInHierarchy() && o->CompareTag("Field")) out.push_back(o);
    }
    benchmark::DoNotOptimize(out.size());
  }
}
BENCHMARK(BM_FindObjectsWithTagByScan);

// ---- the goals ------------------------------------------------------------------
// After the table, each pair's ratio beside its goal. Repetitions (say
// --benchmark_repetitions=5) make it steadier: each ratio uses the fastest run
// of each side, the one least disturbed by the rest of the machine.

class GoalReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double ns = run.GetAdjustedRealTime();
      auto [it, fresh] = fastest_.try_emplace(run.run_name.str(), ns);
      if (!fresh && ns < it->second) it->second = ns;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nGoals, at 10,000 (fastest run of each side):\n");
    Ratio("Update dispatch / plain loop", "BM_UpdateDispatch/10000", "BM_UpdatePlainLoop/10000", "<= 2x", 2.0, true);
    Ratio("Resume (next frame) / std::function calls", "BM_ResumeNextFrame/10000", "BM_CallStdFunctions/10000",
          "<= 3x", 3.0, true);
    Ratio("Resume (wait) / std::function calls", "BM_ResumeWait/10000", "BM_CallStdFunctions/10000", "<= 3x", 3.0,
          true);
    Ratio("Tag scan / tag lookup", "BM_FindWithTagByScan", "BM_FindWithTag", ">= 10x", 10.0, false);
    std::printf("The same at 1,000, where everything stays in cache (no goal):\n");
    Ratio("Update dispatch / plain loop", "BM_UpdateDispatch/1000", "BM_UpdatePlainLoop/1000", "-", 0.0, false);
    Ratio("Resume (next frame) / std::function calls", "BM_ResumeNextFrame/1000", "BM_CallStdFunctions/1000", "-",
          0.0, false);
    Ratio("Tag scan for 1,000 / FindObjectsWithTag", "BM_FindObjectsWithTagByScan", "BM_FindObjectsWithTag", "-",
          0.0, false);
  }

 private:
  void Ratio(const char* what, const std::string& a, const std::string& b, const char* goal, double limit,
             bool at_most) {
    auto ia = fastest_.find(a), ib = fastest_.find(b);
    if (ia == fastest_.end() || ib == fastest_.end() || ib->second <= 0.0) return;
    const double ratio = ia->second / ib->second;
    const bool met = at_most ? ratio <= limit : ratio >= limit;
    std::printf("  %-44s %8.2fx  (goal %s)%s\n", what, ratio, goal, limit <= 0.0 ? "" : met ? " met" : " MISSED");
  }

  std::map<std::string, double> fastest_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  GoalReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
