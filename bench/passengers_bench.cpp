// Station life: walkers stepping in one frame, the navigation mesh's build
// for the largest level, and Detour agents stepping.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "allocation_counter.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "passengers/boarding_walker.h"
#include "passengers/figure_animations.h"
#include "platform/engine.h"
#include "platform/navigation.h"

namespace cl {
namespace {

// 1,000 boarders walking between two far points: ns per walker per frame.
void BM_WalkersStep(benchmark::State& state) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  Scene& scene = *owned;
  const int n = static_cast<int>(state.range(0));
  Object& far = scene.create("Far");
  // The target lies a million units down +Z. At the walkers' speed of 1.4, some 700,000 simulated
  // seconds would pass before one arrived, so a run keeps measuring the walk and not the arrival.
  far.setPosition({0, 0, 1e6f});
  for (int i = 0; i < n; ++i) {
    Object& o = scene.create("Walker");
    // Rows of 40 one unit apart: walker 85 stands at x 5, z 2.
    o.setPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
    o.add<Animator>().setController(boardingFigureController());
    auto& w = o.add<Character1Enter>();
    w.Target1 = w.Target2 = w.Target3 = w.Target4 = w.Target5 = w.SitLook = &far;
    w.speed = 1.4f;
  }
  engine.scenes().setCurrent(std::move(owned), 2);
  // Two whole frames run before anything is counted, so what the walkers do once at their start
  // stays out of the figures.
  engine.runFrames(2);
  long allocations = 0;
  for (auto _ : state) {
    long before = bench::allocationCount();
    // The loop calls the scene's frame hooks directly, without engine.frame(), so the frame
    // duration is set here by hand. Physics and the rest of a frame are not in the measured time.
    engine.clock().frameDuration = 1.0f / 60.0f;
    scene.frameHooks();
    allocations += bench::allocationCount() - before;
  }
  // A rate turned upside down: elapsed time divided by walker steps. With 1,000 walkers, 100
  // iterations in 10 ms are 100,000 steps, reported as 100 ns each.
  state.counters["ns_per_walker"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WalkersStep)->Arg(1000);

// The navigation mesh of the largest level file: built from its surfaces
// (what the bake tool does, and a level without a current bake), and loaded
// from its baked tiles as a level load does.
void navMeshOfLevel1(benchmark::State& state, bool baked) {
  content::LevelData level;
  std::string error;
  if (!content::loadLevelFile(std::string(CL_SOURCE_ASSETS) + "/levels/level01.json", level,
                              error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine engine;
  Scene scene(engine);
  if (!content::buildLevel(scene, level, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Navigation& nav = Navigation::of(scene);
  // With no file of baked tiles named, build() has to work from the surfaces. This comes after
  // buildLevel and before the first build, so each iteration takes the same route.
  if (!baked) nav.bakedTilesFile.clear();
  for (auto _ : state) {
    bool ok = nav.build(&error);
    benchmark::DoNotOptimize(ok);
  }
  // Guards the meaning of the figure: if the bake was not used, the loading benchmark would
  // otherwise report the time of a full build under its own name.
  if (nav.loadedBake() != baked) state.SkipWithError("the mesh did not come from where it should");
  state.counters["tiles"] = static_cast<double>(nav.tileCount());
  state.counters["polygons"] = static_cast<double>(nav.polygonCount());
}
void BM_NavMeshBuildLevel1(benchmark::State& state) {
  navMeshOfLevel1(state, false);
}
void BM_NavMeshLoadBakedLevel1(benchmark::State& state) {
  navMeshOfLevel1(state, true);
}
BENCHMARK(BM_NavMeshBuildLevel1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavMeshLoadBakedLevel1)->Unit(benchmark::kMillisecond);

// 200 agents crossing a forecourt both ways: µs per agent per physics step.
void BM_CrowdStep(benchmark::State& state) {
  Engine engine;
  auto owned = std::make_unique<Scene>(engine);
  Scene& scene = *owned;
  scene.create("Forecourt").add<NavSurface>().size = {80, 1, 80};
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    Object& o = scene.create("Agent");
    const float x = -35.0f + static_cast<float>(i % 20) * 3.5f;
    // Odd agents start at the -Z side and even ones at +Z, each heading for the point mirrored
    // through the origin. Agent 45 starts at x -17.5, z -28.5 and makes for 17.5, 28.5, so the two
    // streams meet in the middle.
    const float z = (i % 2 ? -30.0f : 30.0f) + static_cast<float>(i / 40) * 1.5f;
    o.setPosition({x, 1, z});
    auto& a = o.add<NavMeshAgent>();
    a.setDestination({-x, 1, -z});
  }
  engine.scenes().setCurrent(std::move(owned), 2);
  engine.runFrames(3);
  Navigation& nav = Navigation::of(scene);
  long allocations = 0;
  for (auto _ : state) {
    long before = bench::allocationCount();
    // Steps the navigation alone, by a fixed 0.02 s, so the time holds no other engine work.
    nav.physicsStep(0.02f);
    allocations += bench::allocationCount() - before;
  }
  state.counters["agents"] = static_cast<double>(nav.agentCount());
  state.counters["us_per_agent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdStep)->Arg(200);

}  // namespace
}  // namespace cl

BENCHMARK_MAIN();
