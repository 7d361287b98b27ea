/*
 * Plays a passenger's exit as two small state machines: CurrentState picks the animation and
 * `counter` picks the route leg. Two chained timers bring the figure from sitting to standing to
 * walking, after which onFrame steers by `counter`, which this code itself sets only to 0 and 1.
 * Enabling and disabling add the walker to and remove it from the scene's waypoint markers.
 */
#include "passengers/alighting_walker.h"

#include "common/motion.h"
#include "passengers/waypoint_markers.h"
#include "platform/engine.h"

namespace cl {

namespace {

// The four parameters by state, in the order "Idle", "Walk", "ExitToStand", "Sit".
constexpr bool kParams[4][4] = {
    {false, false, false, true},
    {false, false, true, false},
    {false, true, false, false},
    {true, false, false, false},
};

}  // namespace

void AlightingWalker::onCreate() {
  anim = object().get<Animator>();
  counter = 0;
  CurrentState = SitAnim;
  if (Animator* a = anim.get()) {
    params_[0] = a->parameterIndex("Idle");
    params_[1] = a->parameterIndex("Walk");
    params_[2] = a->parameterIndex("ExitToStand");
    params_[3] = a->parameterIndex("Sit");
  }
}

void AlightingWalker::onStart() {
  schedule("ChangeStateExitToStand", 0.8, &AlightingWalker::ChangeStateExitToStand);
}

void AlightingWalker::ChangeStateExitToStand() {
  CurrentState = ExittoStandAnim;
  schedule("ChangeStateWalk", 0.8, &AlightingWalker::ChangeStateWalk);
}

void AlightingWalker::ChangeStateWalk() {
  // Reached 1.6 s after onStart; the next onFrame takes the first leg and sets the walking state
  // itself.
  counter = 1;
}

void AlightingWalker::onFrame() {
  // Phase 1: the parameters follow the state the last frame left.
  if (Animator* a = anim.get(); a && params_[0] >= 0) {
    // The enum value is the row number, so the two orders must stay matched: WalkAnim is 2, and
    // row 2 sets only "Walk". A state chosen in phase 2 therefore reaches the animator one frame
    // later.
    const bool* row = kParams[CurrentState];
    for (int i = 0; i < 4; ++i) a->setBool(params_[i], row[i]);
  }
  // Phase 2: the route step.
  const float dt = engine().clock().deltaTime();
  Object* me = &object();  // the walker's own object: it moves, turns and is levelled
  auto walk = [&](const Ref<Object>& target) {
    CurrentState = WalkAnim;
    // With no target the figure plays its walk on the spot.
    if (const Object* t = target.get(); t && me)
      approachStep(*me, t->position(), t->position(), speed, dt);
  };
  switch (counter) {
    case 1:
      walk(Target1);
      break;
    case 2:
      walk(Target2);
      break;
    case 3:
      walk(Target3);
      break;
    case 4:
      CurrentState = IdleAnim;
      if (const Object* t = Target3.get(); t && me) turnTowards(*me, t->position(), dt);
      break;
    default:
      break;
  }
}

void AlightingWalker::onEnable() {
  WaypointMarkers::of(scene()).addWalker(*this, tag_);
  listed_ = true;
}

void AlightingWalker::onDisable() {
  // The flag makes a second disable, or one without an enable before it, do nothing.
  if (!listed_) return;
  listed_ = false;
  if (auto* m = scene().system<WaypointMarkers>()) m->removeWalker(*this);
}

}  // namespace cl
