// A level crossing: a road across the line, planks between the rails, a
// barrier and a crossing sign on each side.
#include "content/actors/kinds.h"
#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

struct Crossing {
  std::string name;
  std::string track;
  double at = 0;
};

void build(ActorContext& c, const Crossing& x) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  // Comes before anything is created, so a bad track or distance is reported under this actor's
  // "at" field first.
  k.checked(x.track, x.at, c.field + ".at");
  Object& o = scene.create(x.name);
  k.place(o, x.track, x.at);
  // The road is 9 wide along the line, the same as the solid RoadBed that crossing cars lay; its
  // top lies at -0.15, below the planks' top at 0.17.
  part(scene, &o, "Road", Shape::Box, {0, -0.2f, 0}, {500, 0.1f, 9}, {0.25f, 0.25f, 0.27f, 1},
       "asphalt");
  part(scene, &o, "Planks", Shape::Box, {0, 0.12f, 0}, {3.2f, 0.1f, 9}, {0.45f, 0.35f, 0.25f, 1},
       "wood");
  // `side` flips both x and z, so the posts take opposite corners, (4.5, -5.5) and (-4.5, 5.5),
  // and the signs the other two. At 5.5 they stand 1 unit clear of the road's edge at 4.5.
  for (float side : {-1.0f, 1.0f}) {
    Object& post = part(scene, &o, "BarrierPost", Shape::Box, {side * 4.5f, 0.6f, side * -5.5f},
                        {0.3f, 1.2f, 0.3f}, {0.9f, 0.9f, 0.9f, 1}, "paint");
    part(scene, &post, "Arm", Shape::Box, {side * -3.5f, 0.5f, 0}, {7, 0.18f, 0.18f},
         {0.9f, 0.15f, 0.1f, 1}, "paint");
    Object& sign = scene.create("CrossingSign", &o);
    sign.setLocalPosition({side * 4.5f, 0, side * 5.5f});
    part(scene, &sign, "Pole", Shape::Cylinder, {0, 1.4f, 0}, {0.12f, 2.8f, 0.12f},
         {0.6f, 0.6f, 0.6f, 1}, "steel");
    // Two boards tilted 40 degrees either way form the X; the 90 degree turn makes their broad
    // sides face along the road, towards its traffic.
    for (float tilt : {40.0f, -40.0f})
      part(scene, &sign, "Cross", Shape::Box, {0, 2.8f, 0}, {1.6f, 0.25f, 0.05f},
           {0.95f, 0.95f, 0.95f, 1}, "sign")
          .setLocalRotation(Quat::fromEuler(0, 90, tilt));
  }
}

}  // namespace

ActorKind crossingKind() {
  return actorKind<Crossing, build>(
      "crossing", "A level crossing: a road across the line with planks, barriers and signs.",
      ActorStage::Line, 64,
      {withDefault(textField("name", &Crossing::name, "the object's name"), "LevelCrossing"),
       textField("track", &Crossing::track, "the track it crosses").need().naming(NameOf::Track),
       numberField("at", &Crossing::at, 0, kMaxDistance, "distance along the track").need()});
}

}  // namespace cl::content::actors
