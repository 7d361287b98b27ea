/*
 * Turns the zones that the player's train enters or stands in into messages, buttons, starts of
 * other actors and a crash sequence. Entering a zone acts at once, while a station stop is noted
 * only as long as the train stands in its zone. A crash goes on through two scheduled steps, first
 * swapping the trains for their wrecks and then raising the failure flag.
 */
#include "train/train_collision_script2.h"

#include <charconv>

#include "common/crash_effects.h"
#include "common/scene_helpers.h"
#include "common/tags.h"
#include "platform/engine.h"
#include "platform/track.h"
#include "traffic/ai_car_script.h"
#include "traffic/deer_run.h"
#include "train/train_ai_controllerzz.h"

namespace cl {

void TrainCollisionScript2::onFrame() {
  // "i Val:" and the number, formatted without allocating.
  char line[32] = "i Val:";
  constexpr size_t prefix = 6;
  // The 26 characters left hold any int, so the conversion cannot fail. It writes no terminator,
  // so the length comes from the returned end: i = 12 gives 8 characters.
  auto end = std::to_chars(line + prefix, line + sizeof line, i).ptr;
  engine().log().info(std::string_view(line, static_cast<size_t>(end - line)));
}

void TrainCollisionScript2::onTriggerStay(Object& other) {
  const TrackFollower* engineFollower = TrainsplineController.get();
  // The comparison is exact, so a train still rolling through the zone registers no stop.
  if (!engineFollower || engineFollower->speed != 0.0f) return;
  if (other.compareTag(tags::StopPoint)) {
    TrainStopBool = true;
    MissionCompleteBool = true;
  }
}

void TrainCollisionScript2::onTriggerEnter(Object& other) {
  if (other.compareTag(tags::MissionFailed)) {
    show(StationCrossUI);
    schedule("LevelFailDelay", 6.5, &TrainCollisionScript2::LevelFailDelay);
  }
  if (other.compareTag(tags::SpeedLimit)) show(SpeedLimitUI);
  if (other.compareTag(tags::AiTrain)) {
    // Unlike the main handler, this one also switches the controller on.
    if (TrainAiControllerzz* ai = TrainAiControllerzzScript.get()) {
      ai->setEnabled(true);
      ai->AiTrainStartBool = true;
    }
  }
  if (other.compareTag(tags::TrackBusy)) show(TrackBusyUI);
  if (other.compareTag(tags::TrackChange)) show(TrackChangeRightButton);
  if (other.compareTag(tags::TrackChnage1)) {
    engine().log().info("Yess");
    if (i >= 0 && static_cast<size_t>(i) < TrackChangeButtons.size()) show(TrackChangeButtons[i]);
    // The counter moves on even when its entry is empty or past the end, so the third zone always
    // means entry 2.
    ++i;
  }
  if (other.compareTag(tags::AiTrainCol)) {
    crash::vibrate(engine());
    crash::flash(*this, Metal_effectPrefab, MetalEffectPos, MetalSound);
    schedule("DelayTrainActive", 0.5, &TrainCollisionScript2::DelayTrainActive);
  }
  if (other.compareTag(tags::TrafficCar)) {
    show(TrackBusyUI);
    enableAll(AICarScriptArray);
  }
  if (other.compareTag(tags::Deer)) enableAll(DeerRunArray);
}

void TrainCollisionScript2::DelayTrainActive() {
  crash::leaveWreck(DupPlayerTrainPos);
  crash::leaveWreck(DupAITrainPos);
  hide(AiTrainManager);
  hide(TrainManager);
  // With the 0.5 s before this step, the failure comes about 7 s after the crash.
  schedule("LevelFailDelay", 6.5, &TrainCollisionScript2::LevelFailDelay);
}

void TrainCollisionScript2::LevelFailDelay() {
  MissionFailedBool = true;
}

}  // namespace cl
