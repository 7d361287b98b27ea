// The autopilot drives a level through the controls a player touches: the
// throttle lever, the brake, the door buttons, the track-switch lever while
// an arrow is lit, and the level-end buttons. It plans its braking from the
// distance left along the route to the next stop zone, so that the train
// comes to exactly 0 inside it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "content/level_builder.h"
#include "content/level_file.h"
#include "platform/random.h"

namespace cl {
class TrackFollower;
class Engine;
}  // namespace cl

namespace cl::app {

class Autopilot {
 public:
  Autopilot(Engine& engine, InputSink& sink, const content::LevelData& level)
      : engine_(engine), sink_(sink), level_(level) {}
  // Called once before every frame with the run's unscaled time.
  void step(double runTime);

 private:
  enum class Phase { Boarding, Driving, Braking, AtStation, Finished };
  void attach();
  void pressTrackChangeButtons(double runTime);
  void input(InputAction action, const char* path, double runTime, float value = 0);
  bool shown(const char* path) const;
  bool introRunning(double runTime);
  // Crossing cars: holds the brake short of a crossing while a car is about
  // to cross in front of the train; true while it holds.
  bool waitForCrossingCars(double runTime, double brakeDistance);

  Engine& engine_;
  InputSink& sink_;
  ScriptedInput input_;  // the last input given
  const content::LevelData& level_;
  const void* scene_ = nullptr;  // the scene attached to
  content::Route route_;
  std::vector<double> stops_;  // route coordinates of the stop zones' centres
  size_t nextStop_ = 0;
  TrackFollower* engineFollower_ = nullptr;
  bool hasTrackButtons_ = false;  // the level has a single-track section
  Phase phase_ = Phase::Boarding;
  double phaseSince_ = 0;
  bool brakeHeld_ = false;
  bool switchHeld_ = false;
  bool switched_ = false;  // pulled for the arrow that is lit now
  float lever_ = -1;
  double restSince_ = -1;
  bool introSkipped_ = false;
  bool crossingHold_ = false;  // braking for crossing cars
};

// The monkey: random inputs on whatever controls are shown, from its own
// random source seeded by the run's seed (a monkey run replays from its
// recording). It also watches for dead ends: a level in which no control
// that leads on (a door button, the driving panel, a panel's buttons) has
// been shown for kDeadEndSeconds, or another scene with no button at all.
class Monkey {
 public:
  static constexpr double kDeadEndSeconds = 60;
  Monkey(Engine& engine, InputSink& sink, uint64_t seed)
      : engine_(engine), sink_(sink), random_(seed ^ 0x6D6F6E6B6579ull) {}
  void step(double runTime);
  void afterFrame(double runTime);
  int deadEnds() const { return deadEnds_; }
  // One line: inputs, scene loads, dead ends, peak memory, and per level
  // the resident memory at its first, middle and last entry (the growth
  // over the second half is the steady one, past the allocators' warm-up).
  std::string summary() const;

  // Whether some control that leads on is shown in the current scene.
  static bool wayOnShown(Scene& scene, int sceneIndex);
  // The resident and the peak resident memory of this process, in KiB (0
  // where the system does not tell).
  static void memory(long& residentKiB, long& peakKiB);

 private:
  struct Control {
    std::string path;
    bool slider;
  };
  struct Held {
    double until;
    InputAction release;
    std::string path;
  };
  struct LevelMemory {
    std::vector<long> resident;  // KiB at every entry
  };
  void input(InputAction action, const std::string& path, double runTime, float value = 0);
  void collect(Scene& scene);

  Engine& engine_;
  InputSink& sink_;
  ScriptedInput input_;  // the last input given
  Random random_;
  std::vector<Control> controls_;
  std::vector<Held> held_;
  double nextAt_ = 0.5;
  int inputs_ = 0, loads_ = 0, deadEnds_ = 0;
  const void* scene_ = nullptr;
  double wayOnAt_ = 0;  // the last time a way on was seen
  bool inDeadEnd_ = false;
  std::map<int, LevelMemory> levels_;
};

}  // namespace cl::app
