// Cost of moving trains along the track network.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "platform/engine.h"
#include "platform/track.h"

namespace {

using namespace cl;

constexpr int kFollowers = 1000;

// A 5 km loop, rolling up and down, joined to itself so nothing ever stops.
TrackId addLoop(TrackNetwork& net) {
  std::vector<Vec3> points;
  const double r = 5000.0 / (2.0 * kPi);
  for (int i = 0; i <= 360; ++i) {
    double a = 2.0 * kPi * (i % 360) / 360.0;
    points.push_back(Vec3(static_cast<float>(r * std::cos(a)),
                          static_cast<float>(4.0 * std::sin(5.0 * a)),
                          static_cast<float>(r * std::sin(a))));
  }
  TrackId loop = net.addTrack("loop", points);
  net.link(loop, loop);
  return loop;
}

void reportFrames(benchmark::State& state, size_t allocations, double movers) {
  state.counters["per_follower"] = benchmark::Counter(
      movers, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// 1,000 lone followers advanced in one frame each iteration.
void BM_FollowersFrame(benchmark::State& state) {
  Engine engine;
  auto scene = std::make_unique<Scene>(engine);
  TrackNetwork& net = TrackNetwork::of(*scene);
  TrackId loop = addLoop(net);
  for (int i = 0; i < kFollowers; ++i) {
    auto& f = scene->create("Follower").add<TrackFollower>();
    f.place(loop, net.length(loop) * i / kFollowers);
    f.speed = 20.0f;
  }
  engine.scenes().setCurrent(std::move(scene), 2);
  engine.runFrames(120);  // past the first starts and a lap seam or two
  size_t before = static_cast<size_t>(cl::bench::allocationCount());
  for (auto _ : state) engine.frame();
  reportFrames(state, static_cast<size_t>(cl::bench::allocationCount()) - before, kFollowers);
}
BENCHMARK(BM_FollowersFrame);

// 200 trains of an engine and four wagons: the engines' followers plus the
// consists' wagon placement, per vehicle.
void BM_ConsistsFrame(benchmark::State& state) {
  constexpr int kTrains = 200, kWagons = 4;
  Engine engine;
  auto scene = std::make_unique<Scene>(engine);
  TrackNetwork& net = TrackNetwork::of(*scene);
  TrackId loop = addLoop(net);
  for (int i = 0; i < kTrains; ++i) {
    auto& f = scene->create("Engine").add<TrackFollower>();
    f.place(loop, net.length(loop) * i / kTrains);
    f.speed = 20.0f;
    auto& consist = f.object().add<TrainConsist>();
    consist.setEngine(f);
    for (int w = 0; w < kWagons; ++w) consist.addWagon(scene->create("Wagon"), 12.0);
  }
  engine.scenes().setCurrent(std::move(scene), 2);
  engine.runFrames(120);
  size_t before = static_cast<size_t>(cl::bench::allocationCount());
  for (auto _ : state) engine.frame();
  reportFrames(state, static_cast<size_t>(cl::bench::allocationCount()) - before,
               kTrains * (1 + kWagons));
}
BENCHMARK(BM_ConsistsFrame);

// One arc-length look-up at a scattered distance, without a hint.
void BM_CurvePose(benchmark::State& state) {
  Engine engine;
  Scene scene(engine);
  TrackNetwork& net = TrackNetwork::of(scene);
  TrackId loop = addLoop(net);
  const TrackCurve& curve = net.curve(loop);
  double s = 0.0;
  for (auto _ : state) {
    s += 1234.567;
    if (s > curve.length()) s -= curve.length();
    benchmark::DoNotOptimize(curve.pose(s));
  }
}
BENCHMARK(BM_CurvePose);

}  // namespace

BENCHMARK_MAIN();
