// The campaign from launch, headless: consent, the menu, every level that
// has a level file, Next, back to the menu. Simulated seconds per
// wall-clock second over the whole run, and the peak memory after the first
// level and at the end (it must not grow from level to level).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/options.h"
#include "app/runner.h"

namespace cl::app {
namespace {

double peakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_CampaignFromLaunch(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("cl-campaign-bench-" + std::to_string(getpid()));
  double simulated = 0, wall = 0, afterFirst = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    Options o;
    o.headless = o.autopilot = o.quiet = true;
    o.dataDir = dir.string();
    Session session;
    std::string error;
    if (!session.init(o, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    Engine& engine = session.engine();
    engine.scenes().setWaitForBackgroundLoads(true);
    int levelsLeft = 0, levelsPlayed = 0;
    auto t0 = std::chrono::steady_clock::now();
    while (!session.finished(engine.clock().realTime)) {
      const int before = engine.scenes().currentIndex();
      session.beforeFrame(engine.clock().realTime);
      engine.frame();
      session.afterFrame(engine.clock().realTime);
      // Leaving the first level played: the memory it took.
      const int now = engine.scenes().currentIndex();
      levelsPlayed += before < 2 && now >= 2;
      if (before >= 2 && now < 2 && levelsLeft++ == 0 && !afterFirst) afterFirst = peakRssMiB();
    }
    auto t1 = std::chrono::steady_clock::now();
    simulated += engine.clock().gameTime;
    wall += std::chrono::duration<double>(t1 - t0).count();
    state.counters["levels_played"] = levelsPlayed;
  }
  fs::remove_all(dir);
  state.counters["sim_seconds_per_wall_second"] = simulated / wall;
  state.counters["simulated_seconds"] = simulated / static_cast<double>(state.iterations());
  state.counters["peak_rss_mib_after_first_level"] = afterFirst;
  state.counters["peak_rss_mib_at_end"] = peakRssMiB();
}
BENCHMARK(BM_CampaignFromLaunch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace cl::app

BENCHMARK_MAIN();
