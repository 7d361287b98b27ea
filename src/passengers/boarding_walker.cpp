/*
 * Walks a passenger to a seat, with `counter` choosing the leg and CurrentState the animation.
 * Each frame first sends the previous frame's state to the animator, then moves or turns the
 * figure for the current leg. This code sets `counter` to 1 at the start and, for a family that
 * seats on arrival, from 5 to 6. Enabling and disabling keep the walker's entry in the scene's
 * waypoint markers up to date.
 */
#include "passengers/boarding_walker.h"

#include "common/motion.h"
#include "passengers/waypoint_markers.h"
#include "platform/engine.h"

namespace cl {

const BoardingFamily kBoardingFamily1{"PassangerEnter1", false};
const BoardingFamily kBoardingFamily2{"PassangerEnter2", false};
const BoardingFamily kBoardingFamily3{"PassangerEnter3", false};
// Walkers hold a reference to their family, not a copy, so these objects have to outlive them.
const BoardingFamily kBoardingFamily4{"PassangerEnter4", true};

namespace {

// The four parameters by state, in the order "Idle", "Walk", "ChangetoSit", "Sit".
constexpr bool kParams[4][4] = {
    {true, false, false, false},
    {false, true, false, false},
    {false, false, true, false},
    {false, false, false, true},
};

}  // namespace

void BoardingWalker::onStart() {
  anim = object().get<Animator>();
  counter = 1;
  CurrentState = IdleAnim;
  if (Animator* a = anim.get()) {
    params_[0] = a->parameterIndex("Idle");
    params_[1] = a->parameterIndex("Walk");
    params_[2] = a->parameterIndex("ChangetoSit");
    params_[3] = a->parameterIndex("Sit");
  }
}

void BoardingWalker::onFrame() {
  // Phase 1: the parameters follow the state the last frame left.
  if (Animator* a = anim.get(); a && params_[0] >= 0) {
    // Rows follow the PlayAnim values: SitAnim is 3, and row 3 sets only "Sit".
    const bool* row = kParams[CurrentState];
    for (int i = 0; i < 4; ++i) a->setBool(params_[i], row[i]);
  }
  // Phase 2: the route step.
  const float dt = engine().clock().deltaTime();
  Object* me = &object();  // the walker's own object: it moves, turns and is levelled
  // Target and facing are separate so the figure can move to one point while looking at another;
  // if either is missing it stays put, though the state still changes.
  auto row = [&](PlayAnim state, const Ref<Object>& target, const Ref<Object>& facing) {
    CurrentState = state;
    const Object* t = target.get();
    const Object* f = facing.get();
    if (t && f && me) approachStep(*me, t->position(), f->position(), speed, dt);
  };
  auto sit = [&] {
    if (const Object* f = SitLook.get(); f && me) turnTowards(*me, f->position(), dt);
  };
  switch (counter) {
    case 1:
      row(WalkAnim, Target1, Target1);
      break;
    case 2:
      row(WalkAnim, Target2, Target2);
      break;
    case 3:
      row(WalkAnim, Target3, Target3);
      break;
    case 4:
      // The sit-down animation plays while the figure is still moving, here toward Target4.
      row(ChnagetoSitAnim, Target4, Target4);
      break;
    case 5:
      row(SitAnim, Target5, SitLook);
      if (family_.seatsOnArrival) {
        const Object* seat = Target5.get();
        // Tested after this frame's step, so the frame that lands on the seat already counts as
        // seated and turns toward SitLook.
        if (seat && samePosition(object().position(), seat->position())) {
          counter = 6;
          sit();
        }
      }
      break;
    // Only turning is left here; position is no longer driven, so a parent object can carry the
    // figure along.
    case 6:
      CurrentState = SitAnim;
      sit();
      break;
    default:
      break;
  }
}

void BoardingWalker::onEnable() {
  WaypointMarkers::of(scene()).addWalker(*this, family_.tag);
  listed_ = true;
}

void BoardingWalker::onDisable() {
  if (!listed_) return;
  listed_ = false;
  if (auto* m = scene().system<WaypointMarkers>()) m->removeWalker(*this);
}

}  // namespace cl
