/*
 * Holds a train at speed 0 until `AiTrainStartBool` is set from outside, then starts it and
 * schedules its horn once.
 */
#include "train/train_ai_controllerzz.h"

#include "platform/track.h"

namespace cl {

void TrainAiControllerzz::setSpeed(float speed) {
  for (const auto& ref : splineController)
    if (TrackFollower* f = ref.get()) f->speed = speed;
}

void TrainAiControllerzz::onStart() {
  AiTrainStartBool = false;
  setSpeed(0.0f);
}

void TrainAiControllerzz::onFrame() {
  if (!AiTrainStartBool || !GoBool) return;
  setSpeed(kRunSpeed);
  if (BlowHornBool) {
    schedule("TraiNHornn", kHornDelay, &TrainAiControllerzz::TraiNHornn);
    BlowHornBool = false;
  }
  // Ends the start step for good, so the speed is written once and clearing the request later does
  // not stop the train.
  GoBool = false;
}

void TrainAiControllerzz::TraiNHornn() {
  if (AudioSource* source = object().get<AudioSource>()) source->playOneShot(TrainHorn, 1.0f);
}

}  // namespace cl
