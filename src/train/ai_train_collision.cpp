/*
 * Reacts to a TrackBusy contact by swapping the lamps and writing the shared race state, whatever
 * its previous value.
 */
#include "train/ai_train_collision.h"

#include "common/scene_helpers.h"
#include "common/tags.h"
#include "train/ai_race_train.h"

namespace cl {

void AiTrainCollision::onTriggerEnter(Object& other) {
  if (!other.compareTag(tags::TrackBusy)) return;
  setShown(RedLight, false);
  setShown(GreenLight, true);
  AiRaceTrain::counter = 1;
}

}  // namespace cl
