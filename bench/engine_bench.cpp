// Engine core costs: frame dispatch against a raw virtual loop, the delayed
// action queue under load, and heap allocations per frame in steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "platform/engine.h"

namespace cl {
namespace {

struct Ticker : Component {
  int ticks = 0;
  void onFrame() override { benchmark::DoNotOptimize(++ticks); }
};

constexpr int kComponents = 10000;

// Raw loop and engine dispatch in one benchmark run, so their ratio is read
// off one measurement of the machine.
void BM_FrameDispatchVsRawLoop(benchmark::State& state) {
  Engine engine;
  auto scene = std::make_unique<Scene>(engine);
  Scene* s = scene.get();
  for (int i = 0; i < kComponents; ++i) s->create("T").add<Ticker>();
  engine.scenes().setCurrent(std::move(scene), 2);
  s->runPendingStarts();
  // The raw loop makes the same virtual calls on the same components, so
  // the ratio is the engine's dispatch overhead alone.
  std::vector<Component*> rawPtrs(s->components().begin(), s->components().end());

  double dispatchNs = 0, rawNs = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    s->frameHooks();
    auto t1 = std::chrono::steady_clock::now();
    for (Component* r : rawPtrs) r->onFrame();
    auto t2 = std::chrono::steady_clock::now();
    dispatchNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    rawNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
  }
  state.counters["dispatch_ns_per_frame"] = dispatchNs / state.iterations();
  state.counters["raw_ns_per_frame"] = rawNs / state.iterations();
  state.counters["ratio"] = dispatchNs / rawNs;
}
BENCHMARK(BM_FrameDispatchVsRawLoop)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
  int fired = 0;
  void act() { ++fired; }
};

// With 100,000 actions pending, schedule one more and fire the earliest.
void BM_DelayedActionsUnderLoad(benchmark::State& state) {
  Engine engine;
  auto scene = std::make_unique<Scene>(engine);
  Scene* s = scene.get();
  std::vector<Waiter*> waiters;
  for (int i = 0; i < 100; ++i) waiters.push_back(&s->create("W").add<Waiter>());
  engine.scenes().setCurrent(std::move(scene), 2);
  for (int i = 0; i < 100000; ++i)
    waiters[i % 100]->schedule("Act", 1000.0 + i * 0.001, &Waiter::act);
  size_t k = 0;
  for (auto _ : state) {
    // Scheduled at "now": due at once, so runDue fires exactly it (the
    // 100,000 stay pending far in the future).
    waiters[k++ % 100]->schedule("Act", 0.0, &Waiter::act);
    s->runDue();
  }
  state.counters["pending"] = static_cast<double>(s->pendingActionCount());
}
BENCHMARK(BM_DelayedActionsUnderLoad);

struct Busy : Component {
  int n = 0;
  void onFrame() override { ++n; }
  void onPhysicsStep() override { ++n; }
  void act() { ++n; }
  Sequence loop() {
    for (;;) {
      co_await waitSeconds(0.5);
      ++n;
      co_await nextFrame();
    }
  }
};

// A scene in steady state (frame and physics hooks, a repeating action, a
// running sequence): heap allocations per frame, goal 0.
void BM_AllocationsPerFrame(benchmark::State& state) {
  Engine engine;
  auto scene = std::make_unique<Scene>(engine);
  Scene* s = scene.get();
  for (int i = 0; i < 100; ++i) s->create("B").add<Busy>();
  engine.scenes().setCurrent(std::move(scene), 2);
  for (Component* c : s->components()) {
    auto* b = static_cast<Busy*>(c);
    b->scheduleRepeating("Act", 0.1, 0.1, &Busy::act);
    b->startSequence(b->loop());
  }
  engine.runFrames(600);  // warm up: queues reach their steady sizes
  long before = bench::allocationCount();
  long frames = 0;
  for (auto _ : state) {
    engine.frame();
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AllocationsPerFrame);

}  // namespace
}  // namespace cl

BENCHMARK_MAIN();
