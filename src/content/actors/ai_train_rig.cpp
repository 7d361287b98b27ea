/*
 * Assembles a computer-driven train from scene objects and returns pointers to its main pieces.
 * One helper shapes both engine and wagons. The engine goes on its track follower first, because
 * the consist takes that follower as its lead; wagons are then added one by one and placed by the
 * consist. Only the engine gets a body and a collider here.
 */
#include "content/actors/ai_train_rig.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/track.h"

namespace cl::content::actors {

namespace {

const Color kWreck{0.3f, 0.28f, 0.27f, 1};
const Color kGlass{0.12f, 0.16f, 0.24f, 1};
const Color kWheel{0.15f, 0.15f, 0.15f, 1};

void vehicle(Scene& scene, Object& v, bool engine, const AiTrainLook& look) {
  const float len = engine ? 15.0f : 15.4f;
  part(scene, &v, "Body", Shape::Box, {0, 2.2f, 0}, {3.1f, 3.4f, len}, look.body, "train");
  // Stripe and windows are 0.05 wider than the body, so they stand 0.025 proud of each side
  // instead of sharing its faces.
  part(scene, &v, "Stripe", Shape::Box, {0, 1.6f, 0}, {3.15f, 0.5f, len + 0.05f}, look.stripe,
       "stripe");
  part(scene, &v, "Windows", Shape::Box, {0, 2.9f, 0}, {3.15f, 0.8f, len - 2}, kGlass, "glass");
  if (engine)
    part(scene, &v, "Cab", Shape::Box, {0, 2.7f, 7.4f}, {2.9f, 1.6f, 0.4f}, kGlass, "glass");
  for (float z : {-5.5f, -4.0f, 4.0f, 5.5f})
    part(scene, &v, "Wheel", Shape::Cylinder, {0, 0.5f, z}, {2.8f, 0.9f, 0.9f}, kWheel, "steel")
        .setLocalRotation(Quat::fromEuler(0, 0, 90));
}

}  // namespace

AiTrainRig buildAiTrain(const BuildKit& k, const std::string& name, TrackId track, double at,
                        int wagons, double spacing, const AiTrainLook& look,
                        const char* colliderTag, bool trigger) {
  Scene& scene = k.scene;
  AiTrainRig r;
  r.root = &scene.create(name);
  Object& engine = scene.create(kAiEngine, r.root);
  r.engine = &engine;
  engine.setTag(colliderTag);
  r.follower = &engine.add<TrackFollower>();
  r.follower->place(track, at);
  r.consist = &engine.add<TrainConsist>();
  r.consist->setEngine(*r.follower);
  auto& body = engine.add<Rigidbody>();
  // Kinematic and without gravity, so that the follower moves the engine and physics forces do
  // not.
  body.isKinematic = true;
  body.useGravity = false;
  auto& box = engine.add<BoxCollider>();
  box.isTrigger = trigger;
  // The box spans y 0 to 4.2, and its length reaches 7.75 forward, just past the cab front at 7.6.
  box.center = {0, 2.1f, 0};
  box.size = {3.2f, 4.2f, 15.5f};
  engine.add<AudioSource>().spatial = true;
  vehicle(scene, engine, true, look);

  r.wreck = &scene.create(kAiWreck, &engine);
  r.wreck->setLocalRotation(Quat::fromEuler(0, -10, -12));
  part(scene, r.wreck, "Body", Shape::Box, {0, 2.0f, 0}, {3.1f, 3.6f, 15.5f}, kWreck, "wreck");
  r.wreck->hide();

  for (int c = 1; c <= wagons; ++c) {
    Object& wagon = scene.create("Wagon" + std::to_string(c), r.root);
    vehicle(scene, wagon, false, look);
    r.consist->addWagon(wagon, spacing);
  }
  // Nothing above positions a wagon; the consist does it here, once all have joined.
  r.consist->placeWagons();
  return r;
}

}  // namespace cl::content::actors
