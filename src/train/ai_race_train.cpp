/*
 * Sets the rival's speed from the shared race state: state 1 maps the player's speed through
 * `paceFor` every frame, state 2 writes 0, and state 0 leaves the 0 written at the start.
 */
#include "train/ai_race_train.h"

#include "platform/engine.h"
#include "platform/track.h"

namespace cl {

float AiRaceTrain::paceFor(float s, float slowSpeed, bool* top) {
  if (top) *top = false;
  // A speed of 10 is matched as 10, 19 is held at 18, and 3 or 25 falls through to `slowSpeed`.
  if (s > 5.0f && s <= 18.0f) return s;
  // Only speeds above 18 and up to 20 reach this test.
  if (s > 16.0f && s <= 20.0f) {
    if (top) *top = true;
    return 18.0f;
  }
  return slowSpeed;
}

void AiRaceTrain::setSpeed(float speed) {
  for (const auto& ref : splineController)
    if (TrackFollower* f = ref.get()) f->speed = speed;
}

void AiRaceTrain::onStart() {
  counter = 0;
  setSpeed(0.0f);
}

void AiRaceTrain::onFrame() {
  if (counter == 1) {
    bool top = false;
    setSpeed(paceFor(Speed, TrainSlowSpeed, &top));
    if (top) engine().log().info("Max Speed Player");
  } else if (counter == 2) {
    setSpeed(0.0f);
  }
}

}  // namespace cl
