// The autopilot drives a level through the controls a player touches: the
// throttle lever, the brake, the door buttons, the track-switch lever while
// an arrow is lit, and the level-end buttons. It plans its braking from the
// distance left along the route to the next stop zone, so that the train
// comes to exactly 0 inside it.
#pragma once

#include <string>

#include "app/input_script.h"
#include "content/level_builder.h"
#include "content/level_file.h"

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
  void input(InputAction action, const char* path, double runTime, float value = 0);
  bool shown(const char* path) const;
  // Crossing cars: holds the brake short of a crossing while a car is about
  // to cross in front of the train; true while it holds.
  bool waitForCrossingCars(double runTime, double brakeDistance);

  Engine& engine_;
  InputSink& sink_;
  const content::LevelData& level_;
  const void* scene_ = nullptr;  // the scene attached to
  content::Route route_;
  std::vector<double> stops_;  // route coordinates of the stop zones' centres
  size_t nextStop_ = 0;
  TrackFollower* engineFollower_ = nullptr;
  Phase phase_ = Phase::Boarding;
  double phaseSince_ = 0;
  bool brakeHeld_ = false;
  bool switchHeld_ = false;
  bool switched_ = false;  // pulled for the arrow that is lit now
  float lever_ = -1;
  double restSince_ = -1;
  bool crossingHold_ = false;  // braking for crossing cars
};

}  // namespace cl::app
