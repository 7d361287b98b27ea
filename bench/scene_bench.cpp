// Scene graph costs: reading world poses against local ones in a scene of
// 10,000 objects three levels deep, the same after the roots moved, and
// destroying objects one at a time out of a long list of roots.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/engine.h"

namespace cl {
namespace {

// 100 roots, 9 children each, 10 grandchildren under every child: 10,000.
struct Forest {
  Engine engine;
  Scene* scene = nullptr;
  std::vector<Object*> all, roots;
  Forest() {
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    for (int r = 0; r < 100; ++r) {
      Object& root = scene->create("Root");
      root.setLocalPosition({r * 3.0f, 0, 1});
      root.setLocalRotation(Quat::fromEuler(0, r * 7.0f, 0));
      roots.push_back(&root);
      all.push_back(&root);
      for (int c = 0; c < 9; ++c) {
        Object& child = scene->create("Child", &root);
        child.setLocalPosition({0, c * 0.5f, 2});
        child.setLocalRotation(Quat::fromEuler(c * 3.0f, 0, 0));
        child.setLocalScale({1.5f, 1.5f, 1.5f});
        all.push_back(&child);
        for (int g = 0; g < 10; ++g) {
          Object& leaf = scene->create("Leaf", &child);
          leaf.setLocalPosition({g * 0.25f, 0, 0.5f});
          all.push_back(&leaf);
        }
      }
    }
    engine.scenes().setCurrent(std::move(s), 2);
  }
};

// Gathers every position into `out`, as a renderer or a trace would.
void readWorld(const std::vector<Object*>& all, std::vector<Vec3>& out) {
  Vec3* to = out.data();
  for (const Object* o : all) *to++ = o->position();
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}
// Gathers every position into `out`, as a renderer or a trace would.
void readLocal(const std::vector<Object*>& all, std::vector<Vec3>& out) {
  Vec3* to = out.data();
  for (const Object* o : all) *to++ = o->localPosition();
  benchmark::DoNotOptimize(out.data());
  benchmark::ClobberMemory();
}

// Both loops in one run, so their ratio is read off one measurement; they
// take turns going first, so neither always finds the objects in the cache.
void BM_WorldVsLocalPositions(benchmark::State& state) {
  Forest f;
  std::vector<Vec3> out(f.all.size());
  double worldNs = 0, localNs = 0;
  bool worldFirst = true;
  auto timed = [](auto&& fn) {
    auto t0 = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    if (worldFirst) {
      worldNs += timed([&] { readWorld(f.all, out); });
      localNs += timed([&] { readLocal(f.all, out); });
    } else {
      localNs += timed([&] { readLocal(f.all, out); });
      worldNs += timed([&] { readWorld(f.all, out); });
    }
    worldFirst = !worldFirst;
  }
  state.counters["objects"] = static_cast<double>(f.all.size());
  state.counters["world_ns_per_pass"] = worldNs / state.iterations();
  state.counters["local_ns_per_pass"] = localNs / state.iterations();
  state.counters["ratio"] = worldNs / localNs;
}
BENCHMARK(BM_WorldVsLocalPositions)->Unit(benchmark::kMicrosecond);

// Every root moves, then every world position is read: the cost a frame pays
// when everything moved.
void BM_MoveRootsThenReadWorld(benchmark::State& state) {
  Forest f;
  float step = 0;
  for (auto _ : state) {
    step += 0.01f;
    for (Object* r : f.roots) r->setLocalPosition(r->localPosition() + Vec3{step, 0, 0});
    Vec3 sum;
    for (const Object* o : f.all) sum += o->position();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_MoveRootsThenReadWorld)->Unit(benchmark::kMicrosecond);

// Destroys 1,000 of 10,000 flat roots, one per frame's end, front first.
void BM_DestroyAmongManyRoots(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Engine engine;
    auto s = std::make_unique<Scene>(engine);
    Scene* scene = s.get();
    std::vector<Object*> objects;
    for (int i = 0; i < 10000; ++i) objects.push_back(&scene->create("Flat"));
    engine.scenes().setCurrent(std::move(s), 2);
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) {
      scene->destroy(*objects[i * 10]);
      scene->destroyPending();
    }
    state.PauseTiming();
    engine.scenes().setCurrent(nullptr, -1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyAmongManyRoots)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace cl

BENCHMARK_MAIN();
