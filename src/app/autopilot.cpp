#include "app/autopilot.h"

#include <algorithm>
#include <cmath>

#include "common/hud_paths.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/track.h"
#include "platform/widgets.h"
#include "traffic/car_driver.h"

namespace cl::app {

namespace {
// Braking lowers the speed by the frame's duration over 0.7 each frame.
constexpr double kBrakeRate = 1.0 / 0.7;
constexpr float kCruiseLever = 0.9f;  // top notch: towards 20 units/s
}  // namespace

bool Autopilot::shown(const char* path) const {
  Scene* s = engine_.scene();
  return s && s->find(path) != nullptr;
}

void Autopilot::input(InputAction action, const char* path, double runTime, float value) {
  std::string error;
  ScriptedInput in;
  in.seconds = runTime;
  in.action = action;
  in.path = path;
  in.value = value;
  sink_.apply(in, runTime, error);
}

// A crossing car threatens the train while it drives towards the line ahead
// of the train, or stands on it. The train stops this far short of the car:
// half the engine's length and a margin.
bool Autopilot::waitForCrossingCars(double runTime, double brakeDistance) {
  constexpr float kLookAhead = 250, kOnTheLine = 5, kShortOf = 16;
  const Object& engine = engineFollower_->object();
  const Vec3 at = engine.position(), ahead = engine.forward(), side = engine.right();
  double nearest = 1e9;
  for (const AICarScript* car : engine_.scene()->componentsOf<AICarScript>()) {
    if (!car->isActiveAndEnabled()) continue;
    const Vec3 d = car->object().position() - at;
    const float along = d.dot(ahead), across = d.dot(side);
    const Rigidbody* body = car->object().get<Rigidbody>();
    const float closing = body ? -body->velocity().dot(side) * (across > 0 ? 1.0f : -1.0f) : 0;
    const bool coming = closing > 0.5f && std::fabs(across) < 120;
    if (along > 0 && along < kLookAhead && (std::fabs(across) < kOnTheLine || coming))
      nearest = std::min(nearest, static_cast<double>(along - kShortOf));
  }
  const bool hold = nearest < 1e9 && (crossingHold_ || nearest <= brakeDistance);
  if (hold && !brakeHeld_) {
    input(InputAction::Press, hud::Brake, runTime);
    brakeHeld_ = true;
  }
  crossingHold_ = hold;
  return hold;
}

void Autopilot::attach() {
  Scene* s = engine_.scene();
  scene_ = s;
  phase_ = Phase::Boarding;
  phaseSince_ = engine_.clock().realTime;
  brakeHeld_ = switchHeld_ = switched_ = crossingHold_ = false;
  lever_ = -1;
  nextStop_ = 0;
  stops_.clear();
  engineFollower_ = nullptr;
  // Only the level this autopilot knows is driven; menus and other scenes
  // are left alone.
  if (!s || engine_.scenes().currentIndex() != level_.level + 1) return;
  Object* engine = s->findAny(content::kEnginePath);
  engineFollower_ = engine ? engine->get<TrackFollower>() : nullptr;
  std::string error;
  if (!content::planRoute(*s, level_, route_, error)) return;
  TrackNetwork& net = TrackNetwork::of(*s);
  for (const content::StationDef& st : level_.stations)
    if (st.role != content::StationRole::Start)
      stops_.push_back(route_.coordinate({net.find(st.track), st.at}));
}

void Autopilot::step(double runTime) {
  Scene* s = engine_.scene();
  if (s != scene_) attach();
  if (!s || !engineFollower_) return;
  const double now = engine_.clock().realTime;
  const float speed = engineFollower_->speed;

  // A lit arrow: pull the lever its way while it is lit, let go next frame.
  if (switchHeld_) {
    input(InputAction::Release, hud::TrackSwitch, runTime);
    switchHeld_ = false;
  } else if (phase_ == Phase::Driving || phase_ == Phase::Braking) {
    // One pull per lit arrow: the arrow stays green a while after the
    // junction has switched.
    bool lit = false;
    for (auto [path, value] : {std::pair{hud::LeftArrow, 0.1f}, std::pair{hud::RightArrow, 0.9f}}) {
      Object* arrow = s->find(path);
      Image* image = arrow ? arrow->get<Image>() : nullptr;
      if (!image || image->color != Color::green()) continue;
      lit = true;
      if (!switched_) {
        input(InputAction::Press, hud::TrackSwitch, runTime);
        input(InputAction::Set, hud::TrackSwitch, runTime, value);
        switchHeld_ = switched_ = true;
      }
      break;
    }
    if (!lit) switched_ = false;
  }

  if (shown(hud::CompletePanel)) {
    if (phase_ != Phase::Finished) {
      phase_ = Phase::Finished;
      phaseSince_ = now;
    } else if (now - phaseSince_ > 1.0 && shown(hud::CompleteNext)) {
      input(InputAction::Click, hud::CompleteNext, runTime);
    }
    return;
  }
  if (shown(hud::FailedPanel)) {
    phase_ = Phase::Finished;
    return;
  }

  switch (phase_) {
    case Phase::Boarding:
      // Let the passengers settle a moment, then close the doors.
      if (now - phaseSince_ > 1.0 && shown(hud::CloseDoor)) {
        input(InputAction::Click, hud::CloseDoor, runTime);
        phase_ = Phase::Driving;
        phaseSince_ = now;
      }
      break;
    case Phase::Driving: {
      if (!shown(hud::Throttle)) break;
      const double v = speed > 0 ? speed : 0;
      const double dt = engine_.clock().frameDuration;
      const double brakeDistance = v * v / (2 * kBrakeRate) + v * dt * 2 + 0.5;
      if (waitForCrossingCars(runTime, brakeDistance)) break;
      if (brakeHeld_) {
        input(InputAction::Release, hud::Brake, runTime);
        brakeHeld_ = false;
      }
      double remaining = 1e9;
      double at = route_.coordinate(engineFollower_->location());
      if (nextStop_ < stops_.size() && at >= 0) remaining = stops_[nextStop_] - at;
      if (remaining <= brakeDistance) {
        // The brake overrides the lever, which stays up: when the doors
        // close again the train pulls away at once, before the stop zone
        // can register the standing train a second time.
        input(InputAction::Press, hud::Brake, runTime);
        brakeHeld_ = true;
        phase_ = Phase::Braking;
        phaseSince_ = now;
      } else if (lever_ != kCruiseLever) {
        input(InputAction::Set, hud::Throttle, runTime, kCruiseLever);
        lever_ = kCruiseLever;
      }
      break;
    }
    case Phase::Braking:
      // The door button may linger from the last station: open only once the
      // train has stood still a moment, so that this stop has registered.
      if (speed != 0.0f) restSince_ = -1;
      if (speed == 0.0f && restSince_ < 0) restSince_ = engine_.clock().gameTime;
      if (restSince_ >= 0 && engine_.clock().gameTime - restSince_ >= 0.1 && shown(hud::OpenDoor)) {
        restSince_ = -1;
        input(InputAction::Click, hud::OpenDoor, runTime);
        ++nextStop_;
        phase_ = Phase::AtStation;
        phaseSince_ = now;
      }
      break;
    case Phase::AtStation:
      // The doors stay open until the close button comes back.
      if (shown(hud::CloseDoor)) {
        input(InputAction::Click, hud::CloseDoor, runTime);
        if (brakeHeld_) input(InputAction::Release, hud::Brake, runTime);
        brakeHeld_ = false;
        phase_ = Phase::Driving;
        phaseSince_ = now;
        lever_ = -1;
      }
      break;
    case Phase::Finished:
      break;
  }
}

}  // namespace cl::app
