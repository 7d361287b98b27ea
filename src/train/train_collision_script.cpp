#include "train/train_collision_script.h"

#include "common/crash_effects.h"
#include "common/hud_paths.h"
#include "common/scene_helpers.h"
#include "common/tags.h"
#include "passengers/jeep_push.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/track.h"
#include "traffic/ai_car_script.h"
#include "traffic/deer_run.h"
#include "train/train_ai_controllerzz.h"
#include "train/train_collision_script2.h"

namespace cl {

void TrainCollisionScript::vibrate() {
  crash::vibrate(engine());
}

void TrainCollisionScript::crashFlash() {
  crash::flash(*this, Metal_effectPrefab, MetalEffectPos, MetalSound);
}

void TrainCollisionScript::sparksAt(const ContactPoint& contact) {
  crash::sparks(scene(), Metal_effectPrefab, contact.point,
                Quat::fromToRotation(Vec3::up(), contact.normal));
}

void TrainCollisionScript::onEnable() {
  RightIndicator = imageAt(scene(), hud::RightArrow);
  LeftIndicator = imageAt(scene(), hud::LeftArrow);
  paint(RightIndicator, Color::red());
  paint(LeftIndicator, Color::red());
}

void TrainCollisionScript::onDisable() {
  // The oncoming-train crash still goes ahead: DelayTrainActive stays.
  cancelScheduled("LevelFailDelay");
  cancelScheduled("DelayTrafficAccident");
  cancelScheduled("DelayTrainActiveMulti");
  cancelScheduled("RightBoolFalse_Delay");
  cancelScheduled("LeftBoolFalse_Delay");
}

void TrainCollisionScript::onTriggerStay(Object& other) {
  // A stop counts only at exactly zero speed, so rolling through does not.
  const TrackFollower* engineFollower = TrainsplineController.get();
  if (!engineFollower) return;
  if (engineFollower->speed != 0.0f) {
    if (other.compareTag(tags::StopPointMulti)) multiStopHeld_ = multiStopReleased_ = false;
    return;
  }
  if (other.compareTag(tags::StopPoint)) {
    TrainStopBool = true;
    MissionCompleteBool = true;
  }
  if (other.compareTag(tags::StopPointMulti)) {
    // Closing the doors clears the stop while the train still stands in the
    // zone. Registering that same standing train again would freeze the
    // controls for good, so it counts again only after it has moved.
    if (multiStopHeld_ && !TrainStopBoolMulti) multiStopReleased_ = true;
    if (!multiStopReleased_) {
      TrainStopBoolMulti = true;
      TrainStopCounter = 1;
      multiStopHeld_ = true;
    }
  }
}

void TrainCollisionScript::onTriggerEnter(Object& other) {
  if (other.compareTag(tags::Points)) {
    engine().log().info("player col");
    ++PlayerTrainPoints;
  }
  if (other.compareTag(tags::Racewin)) {
    PlayerTraincounter = 1;
    // Gone at the end of the frame, before the rival can reach it.
    scene().destroy(other);
  }
  if (other.compareTag(tags::MissionFailed)) {
    show(StationCrossUI);
    schedule("LevelFailDelay", 6.5, &TrainCollisionScript::LevelFailDelay);
  }
  if (other.compareTag(tags::CollScript2)) {
    if (TrainCollisionScript2* second = CollisionScript2.get()) second->setEnabled(true);
  }
  if (other.compareTag(tags::SpeedLimit)) show(SpeedLimitUI);
  if (other.compareTag(tags::AiTrain)) {
    if (TrainAiControllerzz* ai = TrainAiControllerzzScript.get()) ai->AiTrainStartBool = true;
  }
  if (other.compareTag(tags::AiTrainMulti)) {
    // One zone per oncoming train; an empty entry does not use up a train.
    if (j >= 0 && static_cast<size_t>(j) < TrainAiControllerScriptMulti.size()) {
      if (TrainAiControllerzz* ai = TrainAiControllerScriptMulti[j].get()) {
        ai->AiTrainStartBool = true;
        ++j;
      }
    }
  }
  if (other.compareTag(tags::TrackBusy)) show(TrackBusyUI);
  if (other.compareTag(tags::TrackChangeRight)) {
    TrackChangeRightBool = true;
    ++i;
    paint(RightIndicator, Color::green());
    schedule("RightBoolFalse_Delay", 5.0, &TrainCollisionScript::RightBoolFalse_Delay);
  }
  if (other.compareTag(tags::TrackChangeLeft)) {
    TrackChangeLefttBool = true;
    ++i;
    paint(LeftIndicator, Color::green());
    schedule("LeftBoolFalse_Delay", 5.0, &TrainCollisionScript::LeftBoolFalse_Delay);
  }
  if (other.compareTag(tags::AiTrainCol)) {
    vibrate();
    crashFlash();
    schedule("DelayTrainActive", 0.5, &TrainCollisionScript::DelayTrainActive);
  }
  if (other.compareTag(tags::AiTrainColMulti)) {
    vibrate();
    crashFlash();
    schedule("DelayTrainActiveMulti", 0.5, &TrainCollisionScript::DelayTrainActiveMulti);
  }
  if (other.compareTag(tags::TrafficCar)) {
    show(TrackBusyUI);
    enableAll(AICarScriptArray);
  }
  if (other.compareTag(tags::Deer)) enableAll(DeerRunArray);
  if (other.compareTag(tags::PBuggy2)) {
    if (JeepPush* jeep = JeepPushScript.get()) jeep->setEnabled(true);
  }
}

// The car's body is the nearest rigid body on the car's collider object or
// above it.
void TrainCollisionScript::pushCar(Object& car) {
  for (Object* o = &car; o; o = o->parent())
    if (Rigidbody* body = o->get<Rigidbody>()) {
      body->addForce({0.0f, 50.0f, 0.0f}, ForceMode::Force);
      return;
    }
}

void TrainCollisionScript::onCollisionBegin(const Collision& collision) {
  Object* other = collision.other;
  if (!other) return;
  const bool touched = collision.contactCount > 0;
  if (other->compareTag(tags::TrafficCar)) {
    if (JeepPush* jeep = JeepPushScript.get()) jeep->setEnabled(false);
    pushCar(*other);
    if (touched) sparksAt(collision.contacts[0]);
    vibrate();
    schedule("LevelFailDelay", 3.5, &TrainCollisionScript::LevelFailDelay);
  }
  if (other->compareTag(tags::TrainCol)) {
    if (touched) sparksAt(collision.contacts[0]);
    vibrate();
    schedule("DelayTrafficAccident", 0.2, &TrainCollisionScript::DelayTrafficAccident);
  }
}

// The moving trains vanish and their wreck doubles stay where the crash
// happened. Hiding the train may disable this handler, which cancels pending
// failures, so the failure is scheduled afresh after the hiding.
void TrainCollisionScript::DelayTrainActive() {
  crash::leaveWreck(DupPlayerTrainPos);
  crash::leaveWreck(DupAITrainPos);
  hide(AiTrainManager);
  hide(TrainManager);
  schedule("LevelFailDelay", 6.5, &TrainCollisionScript::LevelFailDelay);
}

void TrainCollisionScript::DelayTrainActiveMulti() {
  // The oncoming train started last is the one that hit.
  const size_t last = static_cast<size_t>(j - 1);
  const Ref<Object> wreck =
      j >= 1 && last < DupAITrainPosMulti.size() ? DupAITrainPosMulti[last] : Ref<Object>();
  const Ref<Object> moving =
      j >= 1 && last < AiTrainManagerMulti.size() ? AiTrainManagerMulti[last] : Ref<Object>();
  crash::leaveWreck(DupPlayerTrainPos);
  crash::leaveWreck(wreck);
  hide(moving);
  hide(TrainManager);
  schedule("LevelFailDelay", 6.5, &TrainCollisionScript::LevelFailDelay);
}

void TrainCollisionScript::DelayTrafficAccident() {
  crashFlash();
  crash::leaveWreck(DupPlayerTrainPos);
  hide(TrainManager);
  schedule("LevelFailDelay", 6.5, &TrainCollisionScript::LevelFailDelay);
}

void TrainCollisionScript::LevelFailDelay() {
  MissionFailedBool = true;
}

void TrainCollisionScript::RightBoolFalse_Delay() {
  paint(RightIndicator, Color::red());
  TrackChangeRightBool = false;
}

void TrainCollisionScript::LeftBoolFalse_Delay() {
  paint(LeftIndicator, Color::red());
  TrackChangeLefttBool = false;
}

}  // namespace cl
