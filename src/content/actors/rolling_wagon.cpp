// A goods wagon in a station's siding that rolls toward a point for 1.5 s
// each time it is enabled (once when the level shows), and a platform
// camera on a pole that follows it for the same 1.5 s. Positions are in the
// station's frame.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "passengers/wagon_anim.h"

namespace cl::content::actors {

namespace {

// Turns three points given in a station's frame into a wagon, the point it heads for and a camera
// on a pole. build finds the station, converts start and target to world positions and sets up the
// wagon with WagonAnim, which gets the target point and the speed. WagonAnimCam on the camera gets
// the wagon itself as its target, so the wagon has to be made first. The station must be in the
// scene before this runs.
struct RollingWagon {
  std::string name;
  std::string station;
  Vec3 start;
  Vec3 target;
  double speed = 1.5;
  Vec3 camera;
};

const Color kWagon{0.45f, 0.2f, 0.15f, 1};
const Color kSteel{0.3f, 0.3f, 0.32f, 1};

void build(ActorContext& c, const RollingWagon& w) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  Object* frame = scene.findAny("Stations/" + w.station);
  if (!frame) k.fail(c.field + ".station", "the name of one of the level's stations");
  // The wagon is created without a parent, so it needs world positions, not station ones.
  const Vec3 from = frame->transformPoint(w.start);
  const Vec3 to = frame->transformPoint(w.target);

  Object& o = scene.create(w.name);
  o.setPosition(from);
  // The heading ignores height, so the wagon stays level even when the target lies higher or
  // lower. With start (0, 0, 0) and target (0, 2, 0) nothing is left to look along, and it takes
  // the station's rotation instead.
  Vec3 along = to - from;
  along.y = 0;
  o.setRotation(along.sqrMagnitude() > 1e-6f ? Quat::lookRotation(along) : frame->rotation());
  part(scene, &o, "Box", Shape::Box, {0, 1.7f, 0}, {2.6f, 2.2f, 7}, kWagon, "wood");
  part(scene, &o, "Frame", Shape::Box, {0, 0.5f, 0}, {2.2f, 0.3f, 7.4f}, kSteel, "steel");
  // Two axles at z -2.4 and 2.4 with a wheel on each side; the 90 degree turn about z lays the
  // upright cylinder across the wagon.
  for (float z : {-2.4f, 2.4f})
    for (float x : {-0.75f, 0.75f})
      part(scene, &o, "Wheel", Shape::Cylinder, {x, 0.4f, z}, {0.8f, 0.12f, 0.8f}, kSteel, "steel")
          .setLocalRotation(Quat::fromEuler(0, 0, 90));
  // The target hangs under the station, not the wagon: as a child of the wagon it would move along
  // with it.
  Object& point = scene.create(w.name + "Target", frame);
  point.setPosition(to);
  auto& roll = o.add<WagonAnim>();
  roll.Target1 = &point;
  roll.speed = static_cast<float>(w.speed);

  Object& pole = scene.create(w.name + "CameraPole", frame);
  pole.setPosition(frame->transformPoint(w.camera));
  part(scene, &pole, "Pole", Shape::Cylinder, {0, 1.5f, 0}, {0.12f, 3, 0.12f}, kSteel, "steel");
  // Local to the pole, whose cylinder is 3 high, so 3.1 puts the camera just above its top.
  Object& cam = scene.create(w.name + "Camera", &pole);
  cam.setLocalPosition({0, 3.1f, 0});
  part(scene, &cam, "Housing", Shape::Box, {0, 0, 0.15f}, {0.25f, 0.25f, 0.5f},
       {0.9f, 0.9f, 0.88f, 1}, "paint");
  cam.add<WagonAnimCam>().Target1 = &o;
}

}  // namespace

ActorKind rollingWagonKind() {
  return actorKind<RollingWagon, build>(
      "rollingWagon",
      "A goods wagon in a station's siding that rolls toward a point for 1.5 s when the level "
      "shows, watched by a platform camera on a pole for the same time. Points are in the "
      "station's frame.",
      ActorStage::Passengers, 8,
      {withDefault(textField("name", &RollingWagon::name, "the object's name"), "RollingWagon"),
       textField("station", &RollingWagon::station, "the station whose siding it stands in").need(),
       pointField("start", &RollingWagon::start, "where it stands, station frame").need(),
       pointField("target", &RollingWagon::target, "the point it rolls toward, station frame")
           .need(),
       withDefault(numberField("speed", &RollingWagon::speed, 0.1, 10, "rolling speed, units/s"),
                   1.5),
       pointField("camera", &RollingWagon::camera,
                  "the foot of the camera's pole that watches it, station frame")
           .need()});
}

}  // namespace cl::content::actors
