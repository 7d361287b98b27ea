// The autopilot's run of a level, headless: simulated seconds per wall-clock
// second, the allocations of the frames while the train is under way, and
// the process's peak memory. Level 1 (two stops and a junction), a race
// (16) and a level heavy with road traffic (9).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "allocation_counter.h"
#include "app/options.h"
#include "app/runner.h"

namespace cl::app {
namespace {

// A level and the stretch of its run, in run seconds, whose frames are
// counted: after the scene load and first activations, before the final
// stop (the level's end writes the store, loads the menu).
struct Window {
  int level;
  double from, to;
};

void BM_Autopilot(benchmark::State& state, Window window) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cl-bench-" + std::to_string(getpid()));
  double simulated = 0, wall = 0;
  long drivingAllocations = 0, drivingFrames = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    Options o;
    o.headless = o.autopilot = o.quiet = true;
    o.level = window.level;
    o.dataDir = dir.string();
    Session session;
    std::string error;
    if (!session.init(o, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Engine& engine = session.engine();
    auto t0 = std::chrono::steady_clock::now();
    for (;;) {
      double runTime = engine.clock().realTime;
      if (session.finished(runTime)) break;
      const bool counted = runTime > window.from && runTime < window.to;
      long before = bench::allocationCount();
      session.beforeFrame(runTime);
      engine.frame();
      session.afterFrame(engine.clock().realTime);
      if (counted) {
        drivingAllocations += bench::allocationCount() - before;
        ++drivingFrames;
      }
    }
    auto t1 = std::chrono::steady_clock::now();
    if (session.exitCode() != 0) state.SkipWithError("the autopilot did not complete the level");
    simulated += engine.clock().gameTime;
    wall += std::chrono::duration<double>(t1 - t0).count();
  }
  fs::remove_all(dir);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["sim_seconds_per_wall_second"] = simulated / wall;
  state.counters["simulated_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["allocations_per_frame_driving"] =
      drivingFrames ? static_cast<double>(drivingAllocations) / static_cast<double>(drivingFrames)
                    : 0;
  // The process's peak so far: a level's own with --benchmark_filter.
  state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(BM_Autopilot, Level1, Window{1, 60, 175})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Autopilot, Level9, Window{9, 30, 200})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_Autopilot, Level16, Window{16, 30, 155})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace cl::app

BENCHMARK_MAIN();
