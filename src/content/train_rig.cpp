// The passenger train: the engine on its follower with the consist of
// coaches, its collider and sounds, the crash effect's place and the wreck
// double.
#include "common/tags.h"
#include "content/build_kit.h"
#include "content/build_parts.h"
#include "content/level_builder.h"
#include "platform/audio_cues.h"
#include "platform/physics.h"

namespace cl::content {

namespace {

const Color kTrainBody{0.85f, 0.86f, 0.9f, 1};
const Color kTrainStripe{0.1f, 0.35f, 0.75f, 1};
const Color kWreck{0.3f, 0.28f, 0.27f, 1};

// Builds the parts that engine and coaches share and appends four wheels to the caller's list. The
// list thus runs engine first, then coach by coach: 20 entries for four coaches. Stripe and
// windows are 3.15 wide against the body's 3.1, so their sides stand just proud of it.
void vehicleBody(Scene& scene, Object& v, bool engine, std::vector<Object*>& wheels) {
  part(scene, &v, "Body", Shape::Box, {0, 2.2f, 0}, {3.1f, 3.4f, engine ? 15.0f : 15.4f},
       kTrainBody, "train");
  part(scene, &v, "Stripe", Shape::Box, {0, 1.6f, 0}, {3.15f, 0.5f, engine ? 15.05f : 15.45f},
       kTrainStripe, "stripe");
  part(scene, &v, "Windows", Shape::Box, {0, 2.9f, 0}, {3.15f, 0.8f, engine ? 12.0f : 14.0f},
       {0.15f, 0.2f, 0.3f, 1}, "glass");
  if (engine)
    part(scene, &v, "Cab", Shape::Box, {0, 2.7f, 7.4f}, {2.9f, 1.6f, 0.4f}, {0.1f, 0.15f, 0.25f, 1},
         "glass");
  for (float z : {-5.5f, -4.0f, 4.0f, 5.5f}) {
    Object& w = part(scene, &v, "Wheel", Shape::Cylinder, {0, 0.5f, z}, {2.8f, 0.9f, 0.9f},
                     {0.15f, 0.15f, 0.15f, 1}, "steel");
    w.setLocalRotation(Quat::fromEuler(0, 0, 90));
    wheels.push_back(&w);
  }
}

}  // namespace

TrainRig buildTrainRig(const BuildKit& k) {
  const TrainDef& t = k.level.train;
  Scene& scene = k.scene;
  k.checked(t.track, t.at, "train.at");
  // The room needed is one spacing per coach plus one unit to spare: four coaches at spacing 16
  // need the engine at 65 or further.
  if (t.at < t.spacing * t.coaches + 1)
    k.fail("train.at", "at least " + std::to_string(static_cast<int>(t.spacing * t.coaches + 1)) +
                           " so that the coaches stand on the track");
  TrainRig r;
  r.rig = &scene.create(kTrainRig);
  Object& engine = scene.create("TrainEngine", r.rig);
  engine.setTag(tags::Player);
  r.engine = &engine;
  r.follower = &engine.add<TrackFollower>();
  r.follower->place(k.track(t.track), t.at);
  r.consist = &engine.add<TrainConsist>();
  r.consist->setEngine(*r.follower);
  auto& body = engine.add<Rigidbody>();
  // The follower moves the engine along the track, so the body is kinematic and takes no gravity.
  body.isKinematic = true;
  body.useGravity = false;
  auto& box = engine.add<BoxCollider>();
  box.center = {0, 2.1f, 0};
  box.size = {3.2f, 4.2f, 15.5f};
  r.engineSound = &engine.add<AudioSource>();
  r.engineSound->clip = t.runningSound;
  r.engineSound->loop = true;
  r.engineSound->spatial = true;
  r.engineSound->playOnEnable = true;
  // This source sits on the engine object itself, so it is switched by enabling the component;
  // hiding the object would take the train with it.
  r.engineSound->setEnabled(false);
  r.animators.push_back(&engine.add<Animator>());
  vehicleBody(scene, engine, true, r.wheels);

  Object& sounds = scene.create("Sounds", &engine);
  // Unlike the running sound, each of these loops has an object of its own and begins hidden. With
  // playOnEnable set, showing the object is what starts the sound.
  auto sound = [&](const char* name, const AudioClip* clip) {
    Object& o = scene.create(name, &sounds);
    auto& s = o.add<AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.playOnEnable = true;
    s.spatial = true;
    o.hide();
    return &o;
  };
  r.idleSound = sound("TrainIdleSound", t.idleSound);
  r.brakeSound = sound("TrainBrakeSound", t.brakeSound);
  r.hornSound = sound("TrainHornSound", t.hornSound);

  r.metalPos = &scene.create("MetalEffectPos", &engine);
  r.metalPos->setLocalPosition({0, 2.2f, 8.2f});
  // As a child of the engine the double is already in place when it is shown, turned by 8 and 14
  // degrees to look derailed. wireTraffic hands it to the crossing cars' accidents.
  r.wreck = &scene.create("DupPlayerTrainPos", &engine);
  r.wreck->setLocalRotation(Quat::fromEuler(0, 8, 14));
  part(scene, r.wreck, "Body", Shape::Box, {0, 2.0f, 0}, {3.1f, 3.6f, 15.5f}, kWreck, "wreck");
  r.wreck->hide();

  // The engine's animator is at index 0, so coach c has its animator at index c.
  for (int c = 1; c <= t.coaches; ++c) {
    Object& coach = scene.create("Coach" + std::to_string(c), r.rig);
    r.animators.push_back(&coach.add<Animator>());
    vehicleBody(scene, coach, false, r.wheels);
    r.consist->addWagon(coach, t.spacing);
  }

  // The doors heard from the middle of the train as its animators open and
  // close them.
  Object& middle = r.animators[r.animators.size() / 2]->object();
  // size / 2 picks the middle vehicle: four coaches make five animators, so index 2 is the second
  // coach. Without coaches it is index 0, the engine.
  Object& doors = scene.create("DoorSounds", &middle);
  doors.setLocalPosition({0, 2, 0});
  auto& doorSource = doors.add<AudioSource>();
  doorSource.spatial = true;
  auto cue = [&](const char* parameter, const AudioClip* clip, const AudioClip* second) {
    // Both cues play through the one source. Their parameter names must match the ones
    // GameMaster::setDoors sets.
    auto& c = doors.add<AnimatorSoundCue>();
    c.animator = r.animators[r.animators.size() / 2];
    c.parameter = parameter;
    c.source = &doorSource;
    c.clip = clip;
    c.second = second;
  };
  cue("DoorOpen", t.doorOpenSound, t.doorChime);
  cue("DoorClosed", t.doorCloseSound, t.doorChime);
  return r;
}

}  // namespace cl::content
