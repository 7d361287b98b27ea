// A deer that waits beside the line until the train passes a "Deer" zone,
// then runs through its three points and stands idle.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/animation.h"
#include "platform/audio_cues.h"
#include "traffic/deer_run.h"

namespace cl::content::actors {

namespace {

struct Deer {
  std::string name;
  Vec3 position;
  std::vector<Vec3> targets;
  double speed = 6;
  const AudioClip* hooves = nullptr;
};

// Builds the deer facing its first point, then its box model, the three target objects, and the
// run script with its sound cue. The script starts disabled, so the deer stands still until
// something enables it.
void build(ActorContext& c, const Deer& d) {
  Scene& scene = c.kit.scene;
  // The field table asks for three points too, but a deer made through makeActor does not pass the
  // reader. The code below takes front() and indexes up to 2, so the count must hold here.
  if (d.targets.size() != 3) c.kit.fail(c.field + ".targets", "exactly 3 points [x, y, z]");
  Object& deer = scene.create(d.name, c.scenery);
  deer.setPosition(d.position);
  // A first point equal to the position gives a zero direction, which has no heading; the deer
  // then keeps its default rotation.
  if (d.targets.front() != d.position)
    deer.setRotation(Quat::lookRotation(d.targets.front() - d.position).levelled());
  Object& model = scene.create("Model", &deer);
  model.add<ClipPlayer>();
  const Color coat{0.55f, 0.35f, 0.2f, 1};
  part(scene, &model, "Body", Shape::Box, {0, 1.1f, 0}, {0.5f, 0.6f, 1.4f}, coat, "deer");
  part(scene, &model, "Neck", Shape::Box, {0, 1.6f, 0.65f}, {0.25f, 0.7f, 0.25f}, coat, "deer");
  part(scene, &model, "Head", Shape::Box, {0, 1.95f, 0.85f}, {0.25f, 0.25f, 0.45f}, coat, "deer");
  // Each leg is 0.8 tall around y 0.4, so it runs from the ground at 0 up to the body's underside
  // at 1.1 - 0.3 = 0.8.
  for (float x : {-0.18f, 0.18f})
    for (float z : {-0.55f, 0.55f})
      part(scene, &model, "Leg", Shape::Box, {x, 0.4f, z}, {0.1f, 0.8f, 0.1f}, coat, "deer");
  // The points are grouped under the scenery, not under the deer; as its children they would move
  // along with it.
  Object& targets = scene.create("Targets", c.scenery);
  Ref<Object> points[3];
  for (int i = 0; i < 3; ++i) {
    Object& t = scene.create(d.name + "Target" + std::to_string(i + 1), &targets);
    t.setPosition(d.targets[i]);
    points[i] = &t;
  }
  auto& run = deer.add<DeerRun>();
  run.Target1 = points[0];
  run.Target2 = points[1];
  run.Target3 = points[2];
  run.speed = static_cast<float>(d.speed);
  run.Walkcarry = "deerRun";
  run.IdleAnim = "deerIdle";
  run.model = &model;
  run.setEnabled(false);  // the train's "Deer" zones set it off
  // Its hooves, heard while it runs.
  auto& hooves = deer.add<AudioSource>();
  hooves.clip = d.hooves;
  hooves.loop = true;
  hooves.spatial = true;
  auto& cue = deer.add<ClipSoundCue>();
  cue.player = model.get<ClipPlayer>();
  // Reuses the run script's clip name, so the cue and the script cannot name different clips;
  // Walkcarry must be set before this.
  cue.clip = run.Walkcarry;
  cue.source = &hooves;
}

}  // namespace

ActorKind deerKind() {
  // Held in a variable so that its minimum can be set before it joins the table.
  Field targets =
      pointsField("targets", &Deer::targets, 3, "the three points of its run, in order");
  targets.min = 3;
  return actorKind<Deer, build>(
      "deer",
      "A deer that runs through three points when the train passes a \"Deer\" zone, then "
      "stands idle.",
      ActorStage::Scenery, 64,
      {withDefault(textField("name", &Deer::name, "the object's name"), "Deer"),
       pointField("position", &Deer::position, "where it stands until set off").need(),
       targets.need(),
       withDefault(numberField("speed", &Deer::speed, 0.5, 40, "running speed, units/s"), 6),
       clipField("hooves", &Deer::hooves, "deer.wav", "its hooves while it runs, looping")});
}

}  // namespace cl::content::actors
