// A broken-down jeep beside a station, pushed toward a point by figures
// once the train has met its "PBuggy2" zone on the line (the train's handler
// switches its JeepPush on). Road traffic reaching it stops it: its red
// lamp goes out, its green lamp comes on, and the pushers fall idle.
// Positions are in the station's frame.
#include "common/tags.h"
#include "content/actors/figure_parts.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "passengers/figure_animations.h"
#include "passengers/jeep_push.h"
#include "platform/animation.h"
#include "platform/physics.h"
#include "train/train_collision_script.h"

namespace cl::content::actors {

namespace {

// Filled from the level's fields. start and target stay in the station's frame until build turns
// them into world points, while meetAt is a distance along track.
struct PushedJeep {
  std::string name;
  std::string station;
  Vec3 start;
  Vec3 target;
  double speed = 1.2;
  int pushers = 2;
  std::string track;
  double meetAt = 0;
};

const Color kClothes{0.3f, 0.35f, 0.45f, 1};

void pusher(Scene& scene, Object& jeep, JeepPush& push, float x) {
  Object& fig = scene.create("Pusher", &jeep);
  fig.setLocalPosition({x, 0, -2.1f});
  addFigureParts(scene, fig, kClothes, {0.2f, 0.2f, 0.22f, 1});
  auto& a = fig.add<Animator>();
  a.setController(pushingFigureController());
  fig.add<JeepPushCharacter>().JeepPushScript = &push;
}

// The checks come before the first object is created. The code after them uses frame and handler
// without testing again, so it relies on k.fail not returning.
void build(ActorContext& c, const PushedJeep& j) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  Object* frame = scene.findAny("Stations/" + j.station);
  if (!frame) k.fail(c.field + ".station", "the name of one of the level's stations");
  k.checked(j.track, j.meetAt, c.field + ".meetAt");
  TrainCollisionScript* handler = nullptr;
  for (TrainCollisionScript* h : scene.componentsOf<TrainCollisionScript>()) handler = h;
  if (!handler) k.fail(c.field, "a level with the player's train");
  // The handler holds a single JeepPush pointer, so a second jeep would replace the first, which
  // would then never be switched on through it.
  if (handler->JeepPushScript) k.fail(c.field, "at most one pushed jeep in a level");

  Object& o = scene.create(j.name);
  const Vec3 from = frame->transformPoint(j.start);
  const Vec3 to = frame->transformPoint(j.target);
  o.setPosition(from);
  Vec3 look = to - from;
  // Dropping the height keeps the jeep level even when the target lies higher or lower. If the two
  // points are within about 0.001 units of each other on the ground, there is no direction to face
  // and it takes the station's rotation.
  look.y = 0;
  o.setRotation(look.sqrMagnitude() > 1e-6f ? Quat::lookRotation(look) : frame->rotation());
  part(scene, &o, "Body", Shape::Box, {0, 0.9f, 0}, {1.8f, 1.1f, 3.6f}, {0.35f, 0.42f, 0.25f, 1},
       "paint");
  part(scene, &o, "Cabin", Shape::Box, {0, 1.75f, -0.3f}, {1.7f, 0.7f, 1.6f},
       {0.3f, 0.36f, 0.22f, 1}, "paint");
  // The trigger road traffic meets.
  auto& zone = o.add<BoxCollider>();
  zone.isTrigger = true;
  zone.center = {0, 1, 0};
  // Larger than the body, 0.2 at each side and 0.3 at each end, so traffic meets the trigger
  // before it reaches the bodywork.
  zone.size = {2.2f, 2, 4.2f};

  // The target hangs under the station and not under the jeep: as the jeep's child it would move
  // along with it and stay out of reach.
  Object& point = scene.create(j.name + "Target", frame);
  point.setPosition(to);
  auto& push = o.add<JeepPush>();
  push.Target1 = &point;
  push.speed = static_cast<float>(j.speed);
  push.RedLight = &part(scene, &o, "RedLight", Shape::Sphere, {0, 2.2f, 0.4f},
                        {0.25f, 0.25f, 0.25f}, {0.95f, 0.1f, 0.1f, 1}, "lamp");
  // Both lamps share one spot, so only one may show at a time; the jeep starts with red.
  push.GreenLight = &part(scene, &o, "GreenLight", Shape::Sphere, {0, 2.2f, 0.4f},
                          {0.25f, 0.25f, 0.25f}, {0.1f, 0.9f, 0.2f, 1}, "lamp");
  push.GreenLight->setShown(false);
  push.setEnabled(false);  // until the train meets the zone below
  handler->JeepPushScript = &push;
  // Centres the row behind the jeep, 0.7 apart: two pushers stand at -0.35 and 0.35, three at
  // -0.7, 0 and 0.7.
  for (int n = 0; n < j.pushers; ++n)
    pusher(scene, o, push, (static_cast<float>(n) - static_cast<float>(j.pushers - 1) / 2) * 0.7f);

  Object& meet = scene.create(j.name + "Zone", c.zones);
  meet.setTag(tags::PBuggy2);
  k.place(meet, j.track, j.meetAt);
  auto& box = meet.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  box.size = {6, 4, 4};
}

}  // namespace

ActorKind pushedJeepKind() {
  return actorKind<PushedJeep, build>(
      "pushedJeep",
      "A jeep beside a station pushed toward a point by figures once the train passes its zone "
      "on the line; road traffic reaching it stops it and swaps its red lamp for the green one. "
      "Points are in the station's frame. At most one in a level.",
      ActorStage::Passengers, 1,
      {withDefault(textField("name", &PushedJeep::name, "the object's name"), "PushedJeep"),
       textField("station", &PushedJeep::station, "the station it stands beside").need(),
       pointField("start", &PushedJeep::start, "where it stands, station frame").need(),
       pointField("target", &PushedJeep::target, "where it is pushed to, station frame").need(),
       withDefault(numberField("speed", &PushedJeep::speed, 0.1, 10, "pushing speed, units/s"),
                   1.2),
       withDefault(integerField("pushers", &PushedJeep::pushers, 1, 4, "the figures pushing it"),
                   2),
       textField("track", &PushedJeep::track, "the track of the zone that sets it off")
           .need()
           .naming(NameOf::Track),
       numberField("meetAt", &PushedJeep::meetAt, 0, kMaxDistance,
                   "distance of that zone along the track")
           .need()});
}

}  // namespace cl::content::actors
