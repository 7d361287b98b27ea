// The sound mixer's cost per frame: 64 sources playing at once, moving, on
// OpenAL's loopback device (the mixing is done on the calling thread), and
// the heap allocations of a frame in steady state.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"

#if CL_HAVE_DESKTOP

#include <cmath>

#include "app/desktop/sound.h"
#include "common/assets_directory.h"
#include "platform/engine.h"
#include "platform/rendering.h"

namespace cl {
namespace {

// Divides evenly by 60: a frame is exactly 735 samples, so the sound rendered per frame matches
// the simulated time.
constexpr int kRate = 44100;
constexpr int kSources = 64;
constexpr float kFrame = 1.0f / 60;

void BM_MixFrameWith64Sources(benchmark::State& state) {
  desktop::SoundDevice device;
  std::string error;
  if (!device.openLoopback(kRate, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Declared after the device it is built on, so it is destroyed first.
  desktop::SoundMixer mixer(device);
  const char* files[] = {"train_running.wav",    "train_idle.wav", "brake_squeal.wav",
                         "crossing_bell.wav",    "car_engine.wav", "helicopter.wav",
                         "station_ambience.wav", "deer.wav"};
  std::vector<const AudioClip*> clips;
  for (const char* f : files) {
    const AudioClip* c = loadClip(assetsDirectory() + "/sounds/" + f, error);
    if (!c) {
      state.SkipWithError(error.c_str());
      return;
    }
    clips.push_back(c);
  }
  Engine engine;
  auto scene = std::make_unique<Scene>(engine, "sound", 2);
  Scene* s = scene.get();
  s->create("Camera").add<Camera>();
  std::vector<Object*> objects;
  for (int i = 0; i < kSources; ++i) {
    Object& o = s->create("Source");
    // A grid of eight by eight, 10 units apart: source 0 at x -40, z 5 and source 63 at x 30, z
    // 75.
    o.setPosition({static_cast<float>(i % 8) * 10 - 40, 0, static_cast<float>(i / 8) * 10 + 5});
    auto& a = o.add<AudioSource>();
    // The clips are dealt out in turn, so each of the eight is shared by eight sources.
    a.clip = clips[static_cast<size_t>(i) % clips.size()];
    a.loop = true;
    a.spatial = true;
    a.pitch = 0.5f + 0.01f * static_cast<float>(i);
    a.play();
    objects.push_back(&o);
  }
  engine.scenes().setCurrent(std::move(scene), 2);
  // Two floats per sample, one for each channel: 1,470 floats for 735 samples. render() is given
  // the sample count, hence the halving there.
  std::vector<float> out(2 * static_cast<size_t>(kRate / 60));
  // One frame in the order the mixer needs: sources are moved and repitched, the engine advances,
  // the mixer takes over the new state, and only then is the sound rendered. The pitch climbs from
  // 0.5 to 0.999 over 500 frames and starts again, so it changes every frame.
  auto frame = [&](int n) {
    for (Object* o : objects) o->setPosition(o->position() + Vec3{0.2f, 0, 0});
    for (AudioSource* a : s->componentsOf<AudioSource>())
      a->pitch = 0.5f + 0.001f * static_cast<float>(n % 500);
    engine.frame(kFrame);
    mixer.update(engine);
    device.render(out.data(), static_cast<int>(out.size() / 2));
  };
  for (int i = 0; i < 120; ++i) frame(i);  // every clip's buffer made, every voice started
  // With fewer voices the benchmark would report a cheaper mix than its name promises.
  if (mixer.voiceCount() != kSources) {
    state.SkipWithError("not every source plays");
    return;
  }
  const long before = bench::allocationCount();
  int n = 0;
  for (auto _ : state) {
    frame(n++);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["allocs/frame"] = static_cast<double>(bench::allocationCount() - before) / n;
  state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(BM_MixFrameWith64Sources)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace cl

#endif

// Stays outside the condition, so a build without the desktop part still has a main function and
// links, with no benchmark registered.
BENCHMARK_MAIN();
