// The autopilot's run of level 1, headless: simulated seconds per wall-clock
// second, and the process's peak memory.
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

void BM_AutopilotLevel1(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cl-bench-" + std::to_string(getpid()));
  double simulated = 0, wall = 0;
  long drivingAllocations = 0, drivingFrames = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    Options o;
    o.headless = o.autopilot = o.quiet = true;
    o.level = 1;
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
      // Count what the frames allocate while the train is under way: after
      // the first minute (scene load and first activations done) and before
      // the final stop (the level's end writes the store, loads the menu).
      const bool counted = runTime > 60 && runTime < 175;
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
    if (session.exitCode() != 0) state.SkipWithError("the autopilot did not complete level 1");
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
  state.counters["peak_rss_mib"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_AutopilotLevel1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace cl::app

BENCHMARK_MAIN();
