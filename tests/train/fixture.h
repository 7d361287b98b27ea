// Small scenes for the player train's tests, built in code.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "passengers/jeep_push.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/track.h"
#include "platform/widgets.h"
#include "traffic/ai_car_script.h"
#include "traffic/deer_run.h"
#include "train/ai_race_train.h"
#include "train/train_ai_controllerzz.h"
#include "train/train_collision_script.h"
#include "train/train_collision_script2.h"
#include "train/train_move.h"

namespace cl::testing {

// A live level scene (index 2) of its own engine.
struct LevelScene {
  Engine engine;
  Scene* scene = nullptr;

  LevelScene() {
    auto s = std::make_unique<Scene>(engine);
    scene = s.get();
    engine.scenes().setCurrent(std::move(s), 2);
    AiRaceTrain::counter = 0;
  }

  float dt() const { return engine.options().fixedFrameDuration; }
  double now() const { return engine.clock().gameTime; }
  // Runs frames until the game clock reaches `t` seconds.
  void runUntil(double t) {
    while (engine.clock().gameTime + 1e-9 < t) engine.frame();
  }
  // Runs frames until `done` holds, at most `limit` seconds; returns the game
  // time at which it first held, or -1.
  template <class F>
  double timeWhen(F done, double limit) {
    while (engine.clock().gameTime < limit) {
      engine.frame();
      if (done()) return engine.clock().gameTime;
    }
    return -1;
  }
  Object& hidden(const char* name, Object* parent = nullptr) {
    Object& o = scene->create(name, parent);
    o.hide();
    return o;
  }
  Object& zone(const char* tag) {
    Object& o = scene->create(std::string("Zone ") + tag);
    o.setTag(tag);
    return o;
  }
};

struct Level : LevelScene, ::testing::Test {};

// The player's train with its controls: one follower (not on a track, so it
// only carries the speed), the consist, the lever and gauge, the brake looks,
// the sound objects, two wheels and the rival.
struct Driven : Level {
  Object* train = nullptr;
  TrackFollower* follower = nullptr;
  TrainConsist* consist = nullptr;
  AudioSource* ownSound = nullptr;
  AudioSource* engineSound = nullptr;
  Scrollbar* lever = nullptr;
  Image* gauge = nullptr;
  Object *brakeOff = nullptr, *brakeOn = nullptr;
  Object *idleSound = nullptr, *brakeSound = nullptr, *hornSound = nullptr;
  Object *wheel1 = nullptr, *wheel2 = nullptr;
  AiRaceTrain* rival = nullptr;
  TrainMove* move = nullptr;

  Driven() {
    train = &scene->create("PlayerTrain");
    follower = &train->add<TrackFollower>();
    consist = &train->add<TrainConsist>();
    ownSound = &train->add<AudioSource>();
    engineSound = &scene->create("EngineSound").add<AudioSource>();
    engineSound->setEnabled(false);
    Object& canvas = scene->create("Canvas");
    lever = &scene->create("Lever", &canvas).add<Scrollbar>();
    gauge = &scene->create("Gauge", &canvas).add<Image>();
    brakeOff = &scene->create("BrakeOff", &canvas);
    brakeOn = &hidden("BrakeON", &canvas);
    idleSound = &hidden("IdleSound");
    brakeSound = &hidden("BrakeSound");
    hornSound = &hidden("HornSound");
    wheel1 = &scene->create("Wheel1", train);
    wheel2 = &scene->create("Wheel2", train);
    rival = &scene->create("Rival").add<AiRaceTrain>();

    move = &train->add<TrainMove>();
    move->splineController = {follower};
    move->TrainManagerScript = consist;
    move->Wheels = {wheel1, wheel2};
    move->ScrollbarSize = lever;
    move->ImagFill = gauge;
    move->TrainSound = engineSound;
    move->BrakeOff = brakeOff;
    move->BrakeON = brakeOn;
    move->TrainIdleSound = idleSound;
    move->TrainBrakeSound = brakeSound;
    move->TrainHornSound = hornSound;
    move->AiRaceTrainScript = rival;
    engine.frame();  // the controller starts: speed 0
  }

  float speed() const { return follower->speed; }
  // The speed change of one frame at the current speedDelay.
  float step() const { return dt() / move->speedDelay; }
  void drive(double seconds) { engine.runFor(seconds); }
};

}  // namespace cl::testing

namespace cl::testing {

// The player train's event handler with everything it reaches: the HUD's
// arrows, the messages, the two trains with their wreck doubles riding
// inside them, the crash effect and sound, the oncoming trains' controllers,
// the road cars, the deer, the jeep and the single-track handler.
struct Handled : Level {
  ObjectTemplate sparks{"Sparks", "Untagged", nullptr};
  AudioClip metal{"Metal"};
  Image *rightArrow = nullptr, *leftArrow = nullptr;
  Object *speedLimitUI = nullptr, *stationCrossUI = nullptr, *trackBusyUI = nullptr;
  Object *train = nullptr, *trainBody = nullptr, *aiTrain = nullptr;
  Object *playerWreck = nullptr, *aiWreck = nullptr, *effectPos = nullptr;
  Object *multiTrain[2] = {}, *multiWreck[2] = {};
  TrackFollower* follower = nullptr;
  AudioSource* own = nullptr;
  TrainAiControllerzz* oncoming = nullptr;
  TrainAiControllerzz* oncomingMulti[2] = {};
  AICarScript* cars[2] = {};
  DeerRun* deer[2] = {};
  JeepPush* jeep = nullptr;
  TrainCollisionScript2* second = nullptr;
  TrainCollisionScript* events = nullptr;

  explicit Handled(bool vibration = true) {
    if (vibration) engine.prefs().writeString("Vibration", "True");
    Object& canvas = scene->create("Canvas");
    Object& panel = scene->create("PanelRaceBtnsPanel", &canvas);
    Object& arrows = scene->create("ArrowIndiators", &panel);
    rightArrow = &scene->create("RightArrow", &arrows).add<Image>();
    leftArrow = &scene->create("LeftArrow", &arrows).add<Image>();
    speedLimitUI = &hidden("SpeedLimitUI", &canvas);
    stationCrossUI = &hidden("StationCrossUI", &canvas);
    trackBusyUI = &hidden("TrackBusyUI", &canvas);

    train = &scene->create("PlayerTrain");
    follower = &train->add<TrackFollower>();
    own = &train->add<AudioSource>();
    trainBody = &scene->create("TrainBody", train);
    playerWreck = &hidden("PlayerWreck", trainBody);
    playerWreck->setLocalPosition({0, 0, 3});
    effectPos = &scene->create("EffectPos", train);
    effectPos->setLocalPosition({0, 1, 6});
    effectPos->setLocalRotation(Quat::fromEuler(0, 30, 0));

    aiTrain = &scene->create("AiTrain");
    aiTrain->setPosition({0, 0, 100});
    aiWreck = &hidden("AiWreck", aiTrain);
    oncoming = &aiTrain->add<TrainAiControllerzz>();
    for (int k = 0; k < 2; ++k) {
      multiTrain[k] = &scene->create("MultiTrain");
      multiTrain[k]->setPosition({10.0f * (k + 1), 0, 50});
      multiWreck[k] = &hidden("MultiWreck", multiTrain[k]);
      oncomingMulti[k] = &multiTrain[k]->add<TrainAiControllerzz>();
      cars[k] = &scene->create("Car").add<AICarScript>();
      cars[k]->setEnabled(false);
      deer[k] = &scene->create("Deer").add<DeerRun>();
      deer[k]->setEnabled(false);
    }
    jeep = &scene->create("Jeep").add<JeepPush>();
    jeep->setEnabled(false);
    second = &train->add<TrainCollisionScript2>();
    second->setEnabled(false);

    events = &train->add<TrainCollisionScript>();
    events->TrainsplineController = follower;
    events->SpeedLimitUI = speedLimitUI;
    events->StationCrossUI = stationCrossUI;
    events->TrackBusyUI = trackBusyUI;
    events->TrainManager = trainBody;
    events->AiTrainManager = aiTrain;
    events->DupPlayerTrainPos = playerWreck;
    events->DupAITrainPos = aiWreck;
    events->Metal_effectPrefab = &sparks;
    events->MetalEffectPos = effectPos;
    events->MetalSound = &metal;
    events->AICarScriptArray = {cars[0], cars[1]};
    events->DeerRunArray = {deer[0], deer[1]};
    events->CollisionScript2 = second;
    events->TrainAiControllerzzScript = oncoming;
    events->TrainAiControllerScriptMulti = {oncomingMulti[0], oncomingMulti[1]};
    events->DupAITrainPosMulti = {multiWreck[0], multiWreck[1]};
    events->AiTrainManagerMulti = {multiTrain[0], multiTrain[1]};
    events->JeepPushScript = jeep;
    engine.frame();
  }

  void enter(const char* tag) { events->onTriggerEnter(zone(tag)); }
  // A solid contact of the train with a body tagged `tag`.
  Collision contactWith(Object& other, const Vec3& point, const Vec3& normal) {
    Collision c;
    c.other = &other;
    c.contactCount = 1;
    c.contacts[0] = {point, normal};
    return c;
  }
  // Live copies of the spark template.
  int sparksAlive() const {
    int n = 0;
    for (Object* r : scene->roots()) n += r->name() == "Sparks" && !r->destroyPending();
    return n;
  }
};

}  // namespace cl::testing
