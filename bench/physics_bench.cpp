// Cost of road traffic in the physics step: cars with a rigid body, a box
// body and four simulated wheels, each driven by a component that holds a
// speed and casts three rays ahead every step, as the game's drivers do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/physics.h"

namespace {

using namespace cl;

class BenchDriver final : public Component {
 public:
  WheelCollider* wheels[4] = {};
  PhysicsWorld* world = nullptr;
  int seen = 0;

  void onPhysicsStep() override {
    WheelCollider& sensor = *wheels[2];
    const float speed = sensor.rpm() * 2.0f * kPi * sensor.radius / 60.0f;
    const bool over = speed > 10.0f;
    wheels[2]->motorTorque = wheels[3]->motorTorque = over ? 0.0f : 600.0f;
    for (WheelCollider* w : wheels) w->brakeTorque = over ? 200.0f : 0.0f;
    const Object& o = object();
    const Vec3 forward = o.forward(), right = o.right();
    const Vec3 centre = o.position() + forward * 2.3f + Vec3{0, 0.6f, 0};
    RaycastHit hit;
    for (float side : {-1.28f, 0.0f, 1.28f})
      if (world->raycast(centre + right * side, forward, 5.0f, hit)) ++seen;
  }
};

// Lanes 6 units apart, cars 30 apart in a lane, all driving +Z on one road.
struct Traffic {
  Engine engine;
  Scene* scene = nullptr;
  int cars;

  explicit Traffic(int count) : cars(count) {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    // A road of boxes, as in a level: a car on its wheels keeps clear of it.
    PhysicsWorld::createGroundBox(*scene, {0, -0.5f, 0}, {4000, 1, 4000}, "Road");
    PhysicsWorld& world = PhysicsWorld::of(*scene);
    const int lanes = 50;
    const Vec3 mounts[4] = {
        {-0.8f, 0.5f, 1.4f}, {0.8f, 0.5f, 1.4f}, {-0.8f, 0.5f, -1.4f}, {0.8f, 0.5f, -1.4f}};
    for (int i = 0; i < count; ++i) {
      Object& car = scene->create("Car");
      car.setTag("Traffic");
      car.setPosition({6.0f * (i % lanes), 0.02f, 30.0f * (i / lanes)});
      car.add<Rigidbody>().mass = 1500;
      auto& box = car.add<BoxCollider>();
      box.size = {1.8f, 0.8f, 4.2f};
      box.center = {0, 0.9f, 0};
      auto& driver = car.add<BenchDriver>();
      driver.world = &world;
      for (int k = 0; k < 4; ++k) {
        Object& w = scene->create("Wheel", &car);
        w.setLocalPosition(mounts[k]);
        auto& wc = w.add<WheelCollider>();
        wc.radius = 0.35f;
        driver.wheels[k] = &wc;
      }
    }
    engine.scenes().setCurrent(std::move(owned), 1);
    for (int k = 0; k < 50; ++k) step();  // settle and get going
  }

  void step() {
    engine.clock().inPhysicsStep = true;
    scene->physicsStep(engine.clock().physicsStep);
    engine.clock().inPhysicsStep = false;
  }
};

void BM_TrafficStep(benchmark::State& state) {
  Traffic traffic(static_cast<int>(state.range(0)));
  for (auto _ : state) traffic.step();
  state.counters["per_car_step"] =
      benchmark::Counter(static_cast<double>(traffic.cars) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TrafficStep)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// 2,000 cars against 1,000 in the same run (goal: at most 2.2), and 4,000
// against 2,000. Each size is measured while it is the only scene alive, as
// in the game: with both alive and stepped in turns, their 30 MB fill the
// last-level cache and each mostly measures the other's evictions. The best
// of several rounds is kept, so that other work on the machine counts less.
// The step is linear in the number of cars, but a car touches about 5 KB per
// step, so between 1,000 and 2,000 cars the working set outgrows the cache
// and the cost per car rises once, by about a quarter; past that it is flat
// (compare the 4,000 to 2,000 ratio).
double secondsPerStep(int cars) {
  Traffic traffic(cars);
  using Clock = std::chrono::steady_clock;
  double best = 1e9;
  for (int round = 0; round < 8; ++round) {
    auto t0 = Clock::now();
    for (int k = 0; k < 10; ++k) traffic.step();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 10);
  }
  return best;
}

void BM_TrafficScaling(benchmark::State& state) {
  double small = 1e9, big = 1e9, bigger = 1e9;
  for (auto _ : state) {
    small = std::min(small, secondsPerStep(1000));
    big = std::min(big, secondsPerStep(2000));
    bigger = std::min(bigger, secondsPerStep(4000));
  }
  state.counters["ratio_2000_vs_1000"] = big / small;
  state.counters["ratio_4000_vs_2000"] = bigger / big;
  state.counters["per_car_step_1000"] = small / 1000;
  state.counters["per_car_step_2000"] = big / 2000;
  state.counters["per_car_step_4000"] = bigger / 4000;
}
BENCHMARK(BM_TrafficScaling)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
