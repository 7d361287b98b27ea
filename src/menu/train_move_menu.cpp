/*
 * Drives an object to a marker while easing its rotation toward a look point, and lets a second
 * component switch that motion off. The counter is 1 while driving and 2 from arrival on; after
 * that only the turning continues, even if the marker moves.
 */
#include "menu/train_move_menu.h"

#include <algorithm>

#include "common/motion.h"
#include "platform/engine.h"

namespace cl {

void TrainMoveMenu::onStart() {
  counter = 1;
  if (!_me) _me = Ref<Object>(&object());
}

void TrainMoveMenu::turn(bool levelled) {
  Object* me = _me.get();
  Object* look = TruckLook.get();
  if (!me || !look) return;
  Vec3 to = look->position() - me->position();
  if (to.sqrMagnitude() < 1e-10f) return;
  // The share of the remaining turn made this frame: 0.15 at 1/60 s. The clamp stops a frame
  // longer than 1/9 s from overshooting.
  const float t = std::clamp(9.0f * engine().clock().deltaTime(), 0.0f, 1.0f);
  Quat r = Quat::slerp(me->rotation(), Quat::lookRotation(to), t);
  // Keeps only the y angle, so the train does not tilt while driving; after arrival it may.
  if (levelled) r = Quat::fromEuler({0, r.euler().y, 0});
  me->setRotation(r);
}

void TrainMoveMenu::onFrame() {
  Object* target = Target1.get();
  if (!target) return;
  if (counter == 1) {
    object().setPosition(
        moveTowards(object().position(), target->position(), speed * engine().clock().deltaTime()));
    turn(true);
  }
  if (samePosition(object().position(), target->position())) counter = 2;
  if (counter == 2) turn(false);
}

void TrainScriptFalseMenu::onFrame() {
  schedule("UIDisable", 7.5, &TrainScriptFalseMenu::UIDisable);
}

void TrainScriptFalseMenu::UIDisable() {
  if (TrainMoveMenu* t = TrainMoveMenuScript.get()) t->setEnabled(false);
}

}  // namespace cl
