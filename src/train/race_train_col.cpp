/*
 * Sorts the rival's trigger contacts by tag into the shared race state, a finish flag and a point
 * count.
 */
#include "train/race_train_col.h"

#include "common/tags.h"
#include "platform/engine.h"
#include "train/ai_race_train.h"

namespace cl {

void RaceTrainCol::onTriggerEnter(Object& other) {
  if (other.compareTag(tags::RaceTrainStop)) {
    AiRaceTrain::counter = 2;
    scene().destroy(other);
  }
  if (other.compareTag(tags::Racewin)) {
    engine().log().info("AI Train Counter Click");
    AITraincounter = 1;
    scene().destroy(other);
  }
  // Unlike the two markers above, a point marker is not destroyed, so it stays available to the
  // other train.
  if (other.compareTag(tags::Points)) {
    engine().log().info("Ai col");
    ++AITrainpoints;
  }
}

}  // namespace cl
