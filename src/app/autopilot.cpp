#include "app/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "common/hud_paths.h"
#include "common/scene_table.h"
#include "menu/menu_paths.h"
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
// The start station's boarding passengers are seated by then.
constexpr double kBoardingSeconds = 7.0;
}  // namespace

bool Autopilot::shown(const char* path) const {
  Scene* s = engine_.scene();
  return s && s->find(path) != nullptr;
}

namespace {

// One input through the same sink a replay uses; false when it was refused.
// `in` is the caller's, kept from input to input so that its path keeps its
// storage.
bool applyInput(InputSink& sink, ScriptedInput& in, InputAction action, std::string_view path,
                double runTime, float value) {
  std::string error;
  in.seconds = runTime;
  in.action = action;
  in.path = path;
  in.value = value;
  return sink.apply(in, runTime, error);
}

}  // namespace

void Autopilot::input(InputAction action, const char* path, double runTime, float value) {
  applyInput(sink_, input_, action, path, runTime, value);
}

// The intro: skip it as soon as its skip button shows; until it has ended
// the train waits at the platform. Levels without an intro have none to wait for.
bool Autopilot::introRunning(double runTime) {
  if (!introSkipped_ && shown(hud::SkipIntro)) {
    input(InputAction::Click, hud::SkipIntro, runTime);
    introSkipped_ = true;
    return true;
  }
  Scene* s = engine_.scene();
  Object* intro = s ? s->findAny(content::kIntroCameraPath) : nullptr;
  return intro && intro->shownInHierarchy();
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
  brakeHeld_ = switchHeld_ = switched_ = introSkipped_ = crossingHold_ = false;
  lever_ = -1;
  nextStop_ = 0;
  stops_.clear();
  engineFollower_ = nullptr;
  hasTrackButtons_ = false;
  // Only the level this autopilot knows is driven; menus and other scenes
  // are left alone.
  if (!s || engine_.scenes().currentIndex() != level_.level + 1) return;
  Object* engine = s->findAny(content::kEnginePath);
  engineFollower_ = engine ? engine->get<TrackFollower>() : nullptr;
  hasTrackButtons_ = s->findAny(hud::TrackChangeButtons) != nullptr;
  std::string error;
  if (!content::planRoute(*s, level_, route_, error)) return;
  TrackNetwork& net = TrackNetwork::of(*s);
  for (const content::StationDef& st : level_.stations)
    if (st.role != content::StationRole::Start)
      stops_.push_back(route_.coordinate({net.find(st.track), st.at}));
}

// The single-track section's buttons: each junction they switch is on the
// route, so press every one as soon as it shows (pressed, it hides).
void Autopilot::pressTrackChangeButtons(double runTime) {
  if (!hasTrackButtons_) return;
  if (shown(hud::TrackChangeRightButton))
    input(InputAction::Click, hud::TrackChangeRightButton, runTime);
  Scene* s = engine_.scene();
  Object* buttons = s ? s->findAny(hud::TrackChangeButtons) : nullptr;
  if (!buttons) return;
  for (Object* b : buttons->children())
    if (b->shownInHierarchy())
      input(InputAction::Click, (std::string(hud::TrackChangeButtons) + "/" + b->name()).c_str(),
            runTime);
}

void Autopilot::step(double runTime) {
  Scene* s = engine_.scene();
  if (s != scene_) attach();
  if (!s || !engineFollower_) return;
  const double now = engine_.clock().realTime;
  const float speed = engineFollower_->speed;

  // The first drive's tutorial: take it when offered and drive on.
  if (shown(hud::TutorialOk)) input(InputAction::Click, hud::TutorialOk, runTime);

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
    pressTrackChangeButtons(runTime);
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
      // Let the boarding passengers take their seats and the intro end, then
      // close the doors.
      if (now - phaseSince_ > kBoardingSeconds && !introRunning(runTime) && shown(hud::CloseDoor)) {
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

// ------------------------------------------------------------------ monkey

namespace {

const char* kWaysOn[] = {hud::CloseDoor,  hud::OpenDoor,    "Canvas/PanelRaceBtnsPanel",
                         hud::PausePanel, hud::FailedPanel, hud::CompletePanel};
const Key kMonkeyKeys[] = {Key::Back, Key::J,     Key::K,     Key::L,     Key::Up, Key::Down,
                           Key::Left, Key::Right, Key::Space, Key::Enter, Key::H,  Key::B,
                           Key::W,    Key::S,     Key::A,     Key::D,     Key::P,  Key::M};

bool acceptingWidget(Object& o, bool& slider) {
  if (auto* b = o.get<Button>(); b && b->accepts()) {
    slider = false;
    return true;
  }
  if (auto* sl = o.get<Slider>(); sl && sl->accepts()) {
    slider = true;
    return true;
  }
  return false;
}

}  // namespace

bool Monkey::wayOnShown(Scene& scene, int sceneIndex) {
  if (isLevelScene(sceneIndex)) {
    for (const char* path : kWaysOn)
      if (scene.find(path)) return true;
    return false;
  }
  bool any = false;
  auto walk = [&](auto&& self, Object& o) -> void {
    if (any || !o.shownInHierarchy()) return;
    bool slider;
    if (acceptingWidget(o, slider)) any = true;
    for (Object* c : o.children()) self(self, *c);
  };
  for (Object* r : scene.roots()) walk(walk, *r);
  // The start-up scene passes on by itself.
  return any || sceneIndex == kStartupScene;
}

void Monkey::memory(long& resident, long& peak) {
  resident = peak = 0;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) resident = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
  }
}

void Monkey::input(InputAction action, const std::string& path, double runTime, float value) {
  if (applyInput(sink_, input_, action, path, runTime, value)) ++inputs_;
}

void Monkey::collect(Scene& scene) {
  controls_.clear();
  auto walk = [&](auto&& self, Object& o, const std::string& path) -> void {
    if (!o.shownInHierarchy()) return;
    bool slider;
    // The monkey plays on: it never answers Yes to the quit question.
    if (acceptingWidget(o, slider) && path != menupath::QuitYes)
      controls_.push_back({path, slider});
    for (Object* c : o.children()) self(self, *c, path + "/" + c->name());
  };
  for (Object* r : scene.roots()) walk(walk, *r, r->name());
}

void Monkey::step(double runTime) {
  Scene* scene = engine_.scene();
  // Let go of what is held when its time is up.
  for (size_t i = 0; i < held_.size();) {
    if (held_[i].until <= runTime) {
      // A button hidden meanwhile was let go with it.
      if (held_[i].release == InputAction::KeyUp || (scene && scene->find(held_[i].path)))
        input(held_[i].release, held_[i].path, runTime);
      held_.erase(held_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (!scene || runTime < nextAt_) return;
  nextAt_ = runTime + random_.range(0.05f, 2.0f);
  double pick = random_.unit();
  if (pick < 0.1) {
    Key k = kMonkeyKeys[random_.range(0, static_cast<int>(std::size(kMonkeyKeys)))];
    input(InputAction::KeyDown, keyName(k), runTime);
    held_.push_back({runTime + random_.range(0.05f, 1.0f), InputAction::KeyUp, keyName(k)});
    return;
  }
  if (pick > 0.8) return;  // a pause to watch
  collect(*scene);
  if (controls_.empty()) return;
  const Control& c =
      controls_[static_cast<size_t>(random_.range(0, static_cast<int>(controls_.size())))];
  if (c.slider) {
    input(InputAction::Set, c.path, runTime, random_.range(0.0f, 1.0f));
  } else if (random_.unit() < 0.8) {
    input(InputAction::Click, c.path, runTime);
    // Quick hands: now and then the next touch comes in the very next frame
    // (the first frame of a scene a click has just loaded, say).
    if (random_.unit() < 0.25) nextAt_ = runTime;
  } else {
    input(InputAction::Press, c.path, runTime);
    held_.push_back({runTime + random_.range(0.1f, 3.0f), InputAction::Release, c.path});
  }
}

void Monkey::afterFrame(double runTime) {
  Scene* scene = engine_.scene();
  if (!scene) return;
  int index = engine_.scenes().currentIndex();
  if (scene != scene_) {
    scene_ = scene;
    ++loads_;
    wayOnAt_ = runTime;
    inDeadEnd_ = false;
    held_.clear();  // the old scene's controls went with it
    if (isLevelScene(index)) {
      long resident, peak;
      memory(resident, peak);
      levels_[levelOfScene(index)].resident.push_back(resident);
    }
  }
  if (wayOnShown(*scene, index)) {
    wayOnAt_ = runTime;
    inDeadEnd_ = false;
  } else if (!inDeadEnd_ && runTime - wayOnAt_ >= kDeadEndSeconds) {
    inDeadEnd_ = true;
    ++deadEnds_;
    std::fprintf(stderr,
                 "commuter-line: monkey: dead end in scene %d at %.2f s: no control that leads on "
                 "for %.0f s\n",
                 index, runTime, kDeadEndSeconds);
  }
}

std::string Monkey::summary() const {
  long resident, peak;
  memory(resident, peak);
  std::string s = "monkey: " + std::to_string(inputs_) + " inputs, " + std::to_string(loads_) +
                  " scene loads, " + std::to_string(deadEnds_) + " dead ends, peak memory " +
                  std::to_string(peak) + " KiB";
  for (const auto& [level, m] : levels_) {
    const std::vector<long>& r = m.resident;
    s += "; level " + std::to_string(level) + ": " + std::to_string(r.size()) + " entries, first " +
         std::to_string(r.front()) + " KiB, middle " + std::to_string(r[r.size() / 2]) +
         " KiB, last " + std::to_string(r.back()) + " KiB";
  }
  return s;
}

}  // namespace cl::app
