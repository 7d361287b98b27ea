// A trigger zone beside the track, tagged with the event it raises on the
// train: speed limits, busy track, track changes before a junction, deer,
// race checkpoints. Each shows a sign of its kind.
#include "common/tags.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/physics.h"

namespace cl::content::actors {

namespace {

// An empty name is meaningful: build then names the object after its tag. The length is centred on
// `at`, not measured forward from it.
struct Zone {
  std::string tag;
  std::string track;
  double at = 0;
  double length = 6;
  std::string name;
};

void build(ActorContext& c, const Zone& z) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  // The distance is tested before anything is created, so a bad one throws without leaving a
  // half-built zone. The returned value is not needed. Only the centre is tested: with `at` 2 and
  // length 6 the box runs from -1 to 5.
  k.checked(z.track, z.at, c.field + ".at");
  Object& o = scene.create(z.name.empty() ? z.tag : z.name, c.zones);
  o.setTag(z.tag);
  // This gives the zone the track's position and heading, so in the child offsets below x is
  // across the track (negative is left), y is up and z is along it.
  k.place(o, z.track, z.at);
  auto& box = o.add<BoxCollider>();
  box.isTrigger = true;
  // The centre is raised by half the height, so the box spans 0 to 4 above the track point and 3
  // to each side. The signs, at 3.2 or more sideways, have their centres outside it.
  box.center = {0, 2, 0};
  box.size = {6, 4, static_cast<float>(z.length)};
  if (z.tag == tags::SpeedLimit) {
    Object& sign = scene.create("Sign", &o);
    sign.setLocalPosition({3.2f, 0, 0});
    part(scene, &sign, "Pole", Shape::Cylinder, {0, 1.5f, 0}, {0.15f, 3, 0.15f},
         {0.6f, 0.6f, 0.6f, 1}, "steel");
    part(scene, &sign, "Plate", Shape::Cylinder, {0, 3.3f, 0}, {1.2f, 0.1f, 1.2f},
         {0.95f, 0.95f, 0.95f, 1}, "sign");
    part(scene, &sign, "Ring", Shape::Cylinder, {0, 3.3f, -0.02f}, {1.3f, 0.08f, 1.3f},
         {0.85f, 0.1f, 0.1f, 1}, "sign")
        .setLocalRotation(Quat::fromEuler(90, 0, 0));
    // The quarter turn about x points the disc's axis along the track, so its flat face meets the
    // train, as with the ring. The lookup is dereferenced at once, so the name must match the
    // plate created above.
    sign.find("Plate")->setLocalRotation(Quat::fromEuler(90, 0, 0));
  } else if (z.tag == tags::TrackChangeLeft || z.tag == tags::TrackChangeRight) {
    bool left = z.tag == tags::TrackChangeLeft;
    Object& sign = scene.create("Signal", &o);
    sign.setLocalPosition({left ? -3.2f : 3.2f, 0, 0});
    part(scene, &sign, "Pole", Shape::Cylinder, {0, 2, 0}, {0.2f, 4, 0.2f}, {0.2f, 0.2f, 0.2f, 1},
         "steel");
    part(scene, &sign, "Lamp", Shape::Box, {0, 4.2f, 0}, {0.8f, 0.8f, 0.3f}, {0.1f, 0.9f, 0.2f, 1},
         "lamp");
  } else if (z.tag == tags::CollScript2 || z.tag == tags::TrackChange ||
             z.tag == tags::TrackChnage1) {
    // The single-track section's boards: blue and white, on the left.
    const bool start = z.tag == tags::CollScript2;
    part(scene, &o, "Post", Shape::Cylinder, {-3.4f, 1.4f, 0}, {0.15f, 2.8f, 0.15f},
         {0.6f, 0.6f, 0.6f, 1}, "steel");
    part(scene, &o, "Board", Shape::Box, {-3.4f, 3, 0}, {0.15f, 1, 1.4f},
         start ? Color{0.1f, 0.3f, 0.8f, 1} : Color{0.95f, 0.95f, 0.95f, 1}, "sign");
  } else if (z.tag == tags::TrackBusy) {
    // Deer and Points zones match none of these branches and stay bare trigger boxes with no
    // visible part.
    part(scene, &o, "Board", Shape::Box, {3.4f, 2.5f, 0}, {0.2f, 1.2f, 1.6f}, {1, 0.55f, 0.1f, 1},
         "sign");
  }
}

}  // namespace

ActorKind zoneKind() {
  // build compares against these same constants, so a new tag that needs a sign takes an entry
  // here and a branch there.
  const std::vector<std::string> tagNames{
      tags::SpeedLimit,       tags::TrackBusy,   tags::TrackChangeLeft,
      tags::TrackChangeRight, tags::Deer,        tags::Points,
      tags::CollScript2,      tags::TrackChange, tags::TrackChnage1};
  // The field's upper bound for `at` is the same for every track. The limit of the named track is
  // applied later, in build.
  return actorKind<Zone, build>(
      "zone",
      "A trigger zone beside the track; its tag is the event the train meets. A "
      "\"TrackChangeLeft\" or \"TrackChangeRight\" zone comes before each lever junction, in "
      "order. A \"CollScript2\" zone starts the single-track section, where a \"TrackChange\" "
      "zone and each \"TrackChnage1\" zone show the button of a junction switched by it.",
      ActorStage::Line, 500,
      {choiceField("tag", &Zone::tag, tagNames, tagNames, "the event the zone raises").need(),
       textField("track", &Zone::track, "the track the zone is on").need().naming(NameOf::Track),
       numberField("at", &Zone::at, 0, kMaxDistance, "distance of its centre along the track")
           .need(),
       withDefault(numberField("length", &Zone::length, 0.5, 500, "length along the track"), 6),
       textField("name", &Zone::name, "the zone object's name").showDefault("its tag")});
}

}  // namespace cl::content::actors
