/*
 * Plays out a crash with the train as a chain of scheduled steps. Both contact callbacks lead to
 * touched, which stops the listed drivers and schedules DelayTrafficAccident; that stages the
 * wreck and schedules LevelFailDelay, which raises the class-wide flag.
 */
#include "traffic/traffic_car_collision.h"

#include "common/crash_effects.h"
#include "common/scene_helpers.h"
#include "common/tags.h"
#include "platform/physics.h"
#include "traffic/car_driver.h"

namespace cl {

void TrafficCarCollision::onStart() {
  MissionFailedBool = false;
}

// Each contact runs a sequence of its own: a car that meets the train with
// a trigger volume and a solid collider runs it twice.
void TrafficCarCollision::touched(const Object& other) {
  if (!other.compareTag(tags::Player)) return;
  for (const Ref<AICarScript>& driver : AICarScriptArray)
    if (AICarScript* d = driver.get()) d->setEnabled(false);
  schedule("DelayTrafficAccident", 0.2, &TrafficCarCollision::DelayTrafficAccident);
}

void TrafficCarCollision::onTriggerEnter(Object& other) {
  touched(other);
}

void TrafficCarCollision::onCollisionBegin(const Collision& collision) {
  // The other object can be null here, while touched needs a reference.
  if (collision.other) touched(*collision.other);
}

void TrafficCarCollision::DelayTrafficAccident() {
  // A missing body, effect position or audio source skips only its own effect; the train swap and
  // the failure still follow.
  if (Rigidbody* body = object().get<Rigidbody>())
    body->addForce({0.0f, 1000.0f, 1000.0f}, ForceMode::Force);
  if (const Object* at = MetalEffectPos.get())
    crash::sparks(scene(), Metal_effectPrefab, at->position(), at->rotation());
  if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(MetalSound, 0.5f);
  crash::leaveWreck(DupPlayerTrain);
  hide(TrainManager);
  // Counted from this step, so the flag rises 0.2 + 6.5 = 6.7 seconds after the touch.
  schedule("LevelFailDelay", 6.5, &TrafficCarCollision::LevelFailDelay);
}

void TrafficCarCollision::LevelFailDelay() {
  MissionFailedBool = true;
}

}  // namespace cl
