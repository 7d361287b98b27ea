/*
 * The jeep moves toward its target while counter is 1. Meeting traffic sets it to 2, which ends
 * the movement and which each pusher polls every frame to switch its animation.
 */
#include "passengers/jeep_push.h"

#include "common/motion.h"
#include "common/scene_helpers.h"
#include "platform/engine.h"

namespace cl {

void JeepPush::onStart() {
  counter = 1;
  if (!_me) _me = &object();
}

void JeepPush::onFrame() {
  if (counter != 1) return;
  const Object* t = Target1.get();
  Object* me = _me.get();
  if (t && me) approachStep(*me, t->position(), t->position(), speed, engine().clock().deltaTime());
}

void JeepPush::onTriggerEnter(Object& other) {
  if (!other.compareTag("Traffic")) return;
  counter = 2;
  setShown(RedLight, false);
  setShown(GreenLight, true);
}

void JeepPushCharacter::onStart() {
  anim = object().get<Animator>();
  // Looked up once here; without an Animator the index stays -1, and onFrame then never uses it.
  if (Animator* a = anim.get()) idleParam_ = a->parameterIndex("IdleAnim");
}

void JeepPushCharacter::onFrame() {
  const JeepPush* jeep = JeepPushScript.get();
  Animator* a = anim.get();
  if (jeep && a && jeep->counter == 2) a->setBool(idleParam_, true);
}

}  // namespace cl
