// Crossing cars at a level crossing: two cars waiting on the road either
// side of the line, and the "trafficCar" zone that sets them off when the
// train passes it. They cross the line without looking and stop at the
// "StopTraffic" blocks at the far ends of their road; a train that does not
// wait for them is hit.
#include "common/tags.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "content/road_car.h"
#include "platform/physics.h"
#include "traffic/road_tags.h"
#include "traffic/traffic_car_collision.h"

namespace cl::content::actors {

namespace {

struct CrossingCars {
  std::string name;
  std::string track;
  double at = 0;
  double zoneAt = 0;
  double start = 60;
  double runOut = 70;
  const AudioClip* crashSound = nullptr;
};

const ObjectTemplate kSparks{"MetalEffect", "Untagged", [](Object& o) {
                               auto& r = o.add<Renderer>();
                               r.shape = Shape::Sphere;
                               r.size = {1.6f, 1.6f, 1.6f};
                               r.material = {"sparks", {1.0f, 0.65f, 0.1f, 1}, {}, {}};
                             }};

void build(ActorContext& c, const CrossingCars& x) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  k.checked(x.track, x.at, c.field + ".at");
  k.checked(x.track, x.zoneAt, c.field + ".zoneAt");
  Object& root = scene.create(x.name);
  k.place(root, x.track, x.at);
  const Vec3 p = root.position();
  const Vec3 across = root.right();
  const float start = static_cast<float>(x.start), runOut = static_cast<float>(x.runOut);

  // The road's solid top, level with the line, under both lanes.
  const float half = std::max(start, runOut) + 12;
  Object& road = scene.create("RoadBed", &root);
  auto& bed = road.add<BoxCollider>();
  bed.center = {0, -0.5f, 0};
  bed.size = {2 * half, 1, 9};

  Object& zone = scene.create("TrafficCarZone", c.zones);
  zone.setTag(tags::TrafficCar);
  k.place(zone, x.track, x.zoneAt);
  auto& box = zone.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  box.size = {6, 4, 6};

  // One car a side, each in its own lane, driving across.
  std::vector<Ref<AICarScript>> drivers;
  std::vector<TrafficCarCollision*> accidents;
  for (int side = 0; side < 2; ++side) {
    const float dir = side == 0 ? 1.0f : -1.0f;  // +1 drives towards the line's right
    const Vec3 lane = root.forward() * (-2.0f * dir);
    const std::string n = side == 0 ? "CarA" : "CarB";
    Object& route = scene.create(n + "Route", &root);
    // Far beyond the stop block, so the car never reaches it.
    scene.create("End", &route).setPosition(p + lane + across * (dir * (runOut + 40)));
    Object& stop = scene.create(n + "StopBlock", &root);
    stop.setTag(tags::StopTraffic);
    stop.setPosition(p + lane + across * (dir * runOut));
    stop.setRotation(root.rotation());
    auto& solid = stop.add<BoxCollider>();
    solid.center = {0, 1, 0};
    solid.size = {0.5f, 2, 3};
    part(scene, &stop, "Board", Shape::Box, {0, 1, 0}, {0.3f, 1.2f, 3}, {0.9f, 0.1f, 0.1f, 1},
         "sign");

    AICarScript& d = buildRoadCar<AICarScript>(
        scene, &root, n, p + lane - across * (dir * start), Quat::lookRotation(across * dir),
        tags::TrafficCar, side == 0 ? Color{0.8f, 0.7f, 0.1f, 1} : Color{0.2f, 0.5f, 0.8f, 1},
        &route, false);
    drivers.push_back(&d);
    Object& car = d.object();
    Object& sparksAt = scene.create("MetalEffectPos", &car);
    sparksAt.setLocalPosition({0, 1, 0});
    auto& acc = car.add<TrafficCarCollision>();
    acc.Metal_effectPrefab = &kSparks;
    acc.MetalEffectPos = &sparksAt;
    acc.MetalSound = x.crashSound;
    accidents.push_back(&acc);
  }
  // The train's parts are joined in when the controllers are wired.
  for (TrafficCarCollision* acc : accidents) acc->AICarScriptArray = drivers;
}

}  // namespace

ActorKind crossingCarsKind() {
  return actorKind<CrossingCars, build>(
      "crossingCars",
      "Two crossing cars at a level crossing, one each side, set off by a \"trafficCar\" zone; "
      "they cross without looking and hit a train that does not wait.",
      ActorStage::Line, 16,
      {withDefault(textField("name", &CrossingCars::name, "the object's name"), "CrossingCars"),
       textField("track", &CrossingCars::track, "the track they cross")
           .need()
           .naming(NameOf::Track),
       numberField("at", &CrossingCars::at, 0, kMaxDistance,
                   "distance of the crossing along the track")
           .need(),
       numberField("zoneAt", &CrossingCars::zoneAt, 0, kMaxDistance,
                   "distance of the \"trafficCar\" zone that sets them off")
           .need(),
       withDefault(numberField("start", &CrossingCars::start, 15, 400,
                               "how far from the line the cars wait"),
                   60),
       withDefault(
           numberField("runOut", &CrossingCars::runOut, 15, 400, "how far past the line they stop"),
           70),
       clipField("crashSound", &CrossingCars::crashSound, "metal_crash.wav",
                 "the sound of a car hitting the train")});
}

}  // namespace cl::content::actors
