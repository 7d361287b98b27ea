#include "train/train_move.h"

#include "platform/engine.h"
#include "platform/track.h"
#include "train/ai_race_train.h"
#include "train/train_collision_script.h"

namespace cl {

namespace {

void showObject(const Ref<Object>& o) {
  if (Object* p = o.get()) p->show();
}
void hideObject(const Ref<Object>& o) {
  if (Object* p = o.get()) p->hide();
}

}  // namespace

TrainMove::Notch TrainMove::notchOf(float lever) {
  // The notch bounds are double constants and the lever is single precision:
  // the floats nearest 0.2, 0.4, 0.6 and 0.8 all lie just above them, so a
  // lever snapped exactly onto a bound reads as the upper notch.
  const double wide = lever;
  if (lever <= 0.0f) return {0, 0.0f, 0.0f};
  if (wide <= 0.2) return {1, 0.2f, 4.0f};
  if (wide >= 0.2 && wide <= 0.4) return {2, 0.4f, 8.0f};
  if (wide >= 0.4 && wide <= 0.6) return {3, 0.6f, 12.0f};
  if (wide >= 0.6 && wide <= 0.8) return {4, 0.8f, 16.0f};
  if (wide >= 0.8 && lever <= 1.0f) return {5, 1.0f, 20.0f};
  return {};
}

// The brake lowers the speed faster; letting go restores the normal rate.
void TrainMove::BrakesApply_Click() {
  speedDelay = 0.7f;
  ApplyBrakesBool = true;
  hideObject(BrakeOff);
  showObject(BrakeON);
}

void TrainMove::BrakesApplyOFF_Click() {
  speedDelay = 2.0f;
  ApplyBrakesBool = false;
  showObject(BrakeOff);
  hideObject(BrakeON);
}

void TrainMove::Horn_Click() {
  showObject(TrainHornSound);
}

void TrainMove::Horn_UnClick() {
  hideObject(TrainHornSound);
}

void TrainMove::onStart() {
  for (const auto& ref : splineController) {
    TrackFollower* f = ref.get();
    if (!f) continue;
    f->speed = 0.0f;
    if (TrainConsist* consist = TrainManagerScript.get()) consist->speed = f->speed;
  }
}

void TrainMove::onFrame() {
  const float dt = engine().clock().frameDuration;
  for (const auto& ref : splineController)
    if (TrackFollower* f = ref.get()) drive(*f, dt);
}

void TrainMove::drive(TrackFollower& f, float dt) {
  if (TrainConsist* consist = TrainManagerScript.get()) consist->speed = f.speed;
  if (AiRaceTrain* rival = AiRaceTrainScript.get()) rival->Speed = f.speed;

  // Engine sounds. The rival sets off the first time the player moves.
  if (f.speed > 0.0f) {
    if (RaceTrainGo) {
      AiRaceTrain::counter = 1;
      RaceTrainGo = false;
    }
    if (AudioSource* s = TrainSound.get()) s->setEnabled(true);
    hideObject(TrainIdleSound);
    pitch = f.speed / 20.0f;
    if (AudioSource* own = ownSound()) own->pitch = pitch;
  } else {
    if (AudioSource* s = TrainSound.get()) s->setEnabled(false);
    if (TrainIdleSoundBool) showObject(TrainIdleSound);
  }

  // A train standing at a station, or held by LimitCrossBool, keeps its speed.
  const TrainCollisionScript* events = TrainCollisionScriptScript.get();
  const bool frozen =
      LimitCrossBool || (events && (events->TrainStopBool || events->TrainStopBoolMulti));
  if (!frozen) {
    const float step = dt / speedDelay;
    if (ApplyBrakesBool) {
      // Below zero for one frame, then exactly 0: only a train at exactly 0
      // registers a station stop.
      if (f.speed > 0.0f) {
        f.speed -= step;
        showObject(TrainBrakeSound);
      } else {
        f.speed = 0.0f;
        hideObject(TrainBrakeSound);
      }
    } else {
      hideObject(TrainBrakeSound);
      if (Scrollbar* lever = ScrollbarSize.get()) throttle(f, lever->value(), step);
    }
  }

  if (f.speed > 0.0f) {
    // Every wheel turns by the same angle: one rotation for all of them.
    const Quat turn = Quat::fromEuler(Vec3{dt * 500.0f, 0.0f, 0.0f});
    for (const auto& wheel : Wheels)
      if (Object* w = wheel.get()) w->setLocalRotation(w->localRotation() * turn);
  }
}

AudioSource* TrainMove::ownSound() {
  // Sounds added later come after it and a destroyed one never returns, so
  // the one found stays the first until it is destroyed itself.
  AudioSource* s = ownSound_.get();
  if (!s || s->destroyed() || &s->object() != &object()) {
    s = object().get<AudioSource>();
    ownSound_ = s;
  }
  return s;
}

void TrainMove::throttle(TrackFollower& f, float lever, float step) {
  if (lever > 0.0f) TrainIdleSoundBool = true;
  const Notch notch = notchOf(lever);
  if (notch.band < 0) return;
  if (Image* gauge = ImagFill.get()) gauge->setFillAmount(notch.fill);
  if (notch.band == 0) {
    if (f.speed > 0.0f)
      f.speed -= step;
    else
      f.speed = 0.0f;
    return;
  }
  // Top notch holds exactly 20; elsewhere the speed saw-tooths round the
  // target, one step up at the target and back down the next frame.
  if (notch.band == 5 && f.speed == 20.0f) return;
  if (f.speed <= notch.target)
    f.speed += step;
  else
    f.speed -= step;
}

}  // namespace cl
