// Road traffic as the levels build it: FollowScript cars on square loops of
// a road grid, each with its driver (three rays a frame), two anti-roll bars
// and four wheel visuals, stepped by whole engine frames (physics included).
// Goals: at most 3 µs per car per frame, 2,000 cars at most 2.1 times the
// cost of 1,000, and no allocation per frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "allocation_counter.h"
#include "content/road_car.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "traffic/road_tags.h"

namespace {

using namespace cl;

// Loops of 60 by 60 on an 80 grid, four cars a loop, one a side.
struct Grid {
  Engine engine;
  Scene* scene = nullptr;
  int cars;

  explicit Grid(int count) : cars(count) {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    const int loops = (count + 3) / 4;
    const int across = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(loops))));
    PhysicsWorld::createGroundBox(*scene, {40.0f * across, -0.5f, 40.0f * across},
                                  {80.0f * across + 80, 1, 80.0f * across + 80}, "Road");
    int made = 0;
    for (int l = 0; l < loops; ++l) {
      const Vec3 o{80.0f * (l % across) + 10, 0, 80.0f * (l / across) + 10};
      const Vec3 corners[4] = {o, o + Vec3{0, 0, 60}, o + Vec3{60, 0, 60}, o + Vec3{60, 0, 0}};
      Object& route = scene->create("Loop" + std::to_string(l));
      for (int i = 0; i < 4; ++i)
        scene->create("Waypoint", &route).setPosition(corners[(i + 1) % 4]);
      for (int side = 0; side < 4 && made < count; ++side, ++made) {
        const Vec3 from = corners[side], to = corners[(side + 1) % 4];
        const Vec3 dir = (to - from).normalized();
        auto& d = content::buildRoadCar<FollowScript>(*scene, nullptr, "Car", from + dir * 20,
                                                      Quat::lookRotation(dir), tags::Traffic,
                                                      Color::white(), &route, true);
        d.currentPathobj = side;
      }
    }
    engine.scenes().setCurrent(std::move(owned), 2);
    engine.runFrames(120);  // settle and get going
  }
};

void BM_TrafficFrame(benchmark::State& state) {
  Grid grid(static_cast<int>(state.range(0)));
  for (auto _ : state) grid.engine.frame();
  state.counters["per_car_frame"] =
      benchmark::Counter(static_cast<double>(grid.cars) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficFrame)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// Each size measured while it is the only scene alive; the best of several
// rounds, so that other work on the machine counts less.
double secondsPerFrame(int cars, double* allocationsPerFrame = nullptr) {
  Grid grid(cars);
  using Clock = std::chrono::steady_clock;
  double best = 1e9;
  const long before = bench::allocationCount();
  int frames = 0;
  for (int round = 0; round < 8; ++round) {
    auto t0 = Clock::now();
    grid.engine.runFrames(12);
    frames += 12;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 12);
  }
  if (allocationsPerFrame)
    *allocationsPerFrame = static_cast<double>(bench::allocationCount() - before) / frames;
  return best;
}

void BM_TrafficScaling(benchmark::State& state) {
  double small = 1e9, big = 1e9, allocations = 0;
  for (auto _ : state) {
    small = std::min(small, secondsPerFrame(1000, &allocations));
    big = std::min(big, secondsPerFrame(2000));
  }
  state.counters["ratio_2000_vs_1000"] = big / small;
  state.counters["us_per_car_frame_1000"] = small / 1000 * 1e6;
  state.counters["us_per_car_frame_2000"] = big / 2000 * 1e6;
  state.counters["allocations_per_frame"] = allocations;
}
BENCHMARK(BM_TrafficScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
