// A road loop beside the line: a rectangle of road that crosses the line
// twice, with road cars (FollowScript) driving round it. Each crossing has a
// barrier on the side the cars come from; the barriers close while the
// train is near, and the cars wait at them, brake for the train itself and
// sound their horns at it.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "content/road_car.h"
#include "content/sound_parts.h"
#include "platform/physics.h"
#include "traffic/crossing_gate.h"
#include "traffic/path_o.h"
#include "traffic/road_tags.h"

namespace cl::content::actors {

namespace {

struct RoadLoop {
  std::string name;
  std::string track;
  double at = 0;
  double length = 120;
  double width = 80;
  int cars = 4;
  Color color = Color::white();
  const AudioClip* horn = nullptr;
  const AudioClip* engine = nullptr;
  const AudioClip* bell = nullptr;
};

constexpr float kRoadWidth = 8;
constexpr float kCornerPad = 18;    // square of road at each corner
constexpr float kStopLine = 7;      // barrier distance from the line's centre
constexpr float kGateMargin = 130;  // the barriers close this far before and after

void roadPiece(Scene& scene, Object& parent, const Vec3& from, const Vec3& to) {
  const Vec3 d = to - from;
  const float len = d.magnitude() + kRoadWidth;
  Object& o = part(scene, &parent, "Road", Shape::Box, {}, {kRoadWidth, 0.1f, len},
                   {0.25f, 0.25f, 0.27f, 1}, "asphalt");
  o.setPosition((from + to) * 0.5f + Vec3{0, -0.04f, 0});
  o.setRotation(Quat::lookRotation(d));
  auto& bed = o.add<BoxCollider>();
  bed.center = {0, -0.46f, 0};
  bed.size = {kRoadWidth, 1, len};
}

void build(ActorContext& c, const RoadLoop& r) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  k.checked(r.track, r.at, c.field + ".at");
  k.checked(r.track, r.at + r.width, c.field + ".width");
  Object& root = scene.create(r.name);
  k.place(root, r.track, r.at);
  const Vec3 p = root.position();
  const Vec3 along = root.forward(), across = root.right();
  const float half = static_cast<float>(r.length) / 2, w = static_cast<float>(r.width);
  // Round the loop: across the line at `at`, back along its far side, across
  // again `width` further on, and back along the near side.
  const Vec3 corners[4] = {p - across * half, p + across * half, p + along * w + across * half,
                           p + along * w - across * half};

  Object& roads = scene.create("Roads", &root);
  for (int i = 0; i < 4; ++i) roadPiece(scene, roads, corners[i], corners[(i + 1) % 4]);
  // Room at the corners for the cars' turns.
  for (const Vec3& corner : corners) {
    Object& pad = part(scene, &roads, "Corner", Shape::Box, {}, {kCornerPad, 0.1f, kCornerPad},
                       {0.25f, 0.25f, 0.27f, 1}, "asphalt");
    pad.setPosition(corner + Vec3{0, -0.041f, 0});
    pad.setRotation(root.rotation());
    auto& bed = pad.add<BoxCollider>();
    bed.center = {0, -0.459f, 0};
    bed.size = {kCornerPad, 1, kCornerPad};
  }

  Object& route = scene.create("Waypoints", &root);
  route.add<PathO>().RayColor = r.color;
  for (int i = 0; i < 4; ++i)
    scene.create("Waypoint" + std::to_string(i + 1), &route).setPosition(corners[(i + 1) % 4]);

  // The gate: a trigger along the line over both crossings, and a barrier
  // before each, on the side the cars come from.
  Object& gate = scene.create("Gate", &root);
  gate.setPosition(p + along * (w / 2));
  gate.setRotation(root.rotation());
  auto& zone = gate.add<BoxCollider>();
  zone.isTrigger = true;
  zone.center = {0, 2, 0};
  zone.size = {6, 4, w + 2 * kGateMargin};
  auto& g = gate.add<CrossingGate>();
  const Vec3 barrierAt[2] = {p - across * kStopLine, p + along * w + across * kStopLine};
  for (const Vec3& at : barrierAt) {
    Object& b = scene.create("Barrier", &root);
    b.setTag(tags::StopTraffic);
    b.setPosition(at);
    b.setRotation(root.rotation());
    auto& arm = b.add<BoxCollider>();
    arm.center = {0, 1.0f, 0};
    arm.size = {0.3f, 0.3f, kRoadWidth};
    part(scene, &b, "Arm", Shape::Box, {0, 1.0f, 0}, {0.2f, 0.2f, kRoadWidth},
         {0.9f, 0.15f, 0.1f, 1}, "paint");
    // Its bell rings while the barrier is down (shown).
    Object& bell = scene.create("Bell", &b);
    bell.setLocalPosition({0, 2.5f, 0});
    placedLoop(bell, r.bell, 0.8f);
    g.barriers.push_back(&b);
  }
  for (const Vec3& at : {p, p + along * w})
    part(scene, &root, "Planks", Shape::Box, {}, {kRoadWidth, 0.1f, 3.2f}, {0.45f, 0.35f, 0.25f, 1},
         "wood")
        .setPosition(at + Vec3{0, 0.12f, 0});

  // The cars, spread evenly round the loop, each facing along its side.
  const float sides[4] = {2 * half, w, 2 * half, w};
  const float perimeter = 2 * (2 * half + w);
  const Color paints[4] = {{0.75f, 0.1f, 0.1f, 1},
                           {0.95f, 0.95f, 0.95f, 1},
                           {0.1f, 0.3f, 0.6f, 1},
                           {0.2f, 0.5f, 0.2f, 1}};
  for (int i = 0; i < r.cars; ++i) {
    float s = perimeter * static_cast<float>(i) / static_cast<float>(r.cars) + kRoadWidth;
    int side = 0;
    while (s > sides[side]) {
      s -= sides[side];
      side = (side + 1) % 4;
    }
    const Vec3 from = corners[side], to = corners[(side + 1) % 4];
    const Vec3 dir = (to - from).normalized();
    auto& d = buildRoadCar<FollowScript>(scene, &root, "Car" + std::to_string(i + 1),
                                         from + dir * s, Quat::lookRotation(dir), tags::Traffic,
                                         paints[i % 4], &route, true);
    d.currentPathobj = side;
    d.HornSound = r.horn;
    placedLoop(*d.object().get<AudioSource>(), r.engine, 0.6f);
  }
}

}  // namespace

ActorKind roadLoopKind() {
  Field cars = integerField("cars", &RoadLoop::cars, 1, 12, "how many cars drive round it");
  return actorKind<RoadLoop, build>(
      "roadLoop",
      "A loop of road crossing the line twice, with road cars that wait at the barriers while "
      "the train is near. The line must run straight between the two crossings.",
      ActorStage::Line, 16,
      {withDefault(textField("name", &RoadLoop::name, "the object's name"), "RoadLoop"),
       textField("track", &RoadLoop::track, "the track it crosses").need().naming(NameOf::Track),
       numberField("at", &RoadLoop::at, 0, kMaxDistance,
                   "distance of the first crossing along the track")
           .need(),
       withDefault(numberField("length", &RoadLoop::length, 30, 1000,
                               "length of the crossing roads, half on each side of the line"),
                   120),
       withDefault(numberField("width", &RoadLoop::width, 30, 1000,
                               "distance along the track from the first crossing to the second"),
                   80),
       withDefault(cars, 4),
       withDefault(colorField("color", &RoadLoop::color, "colour of its route in the overlay"),
                   Color::white()),
       clipField("horn", &RoadLoop::horn, "car_horn.wav",
                 "the horn a car sounds at the train in its way"),
       clipField("engine", &RoadLoop::engine, "car_engine.wav", "each car's engine, looping"),
       clipField("bell", &RoadLoop::bell, "crossing_bell.wav",
                 "each barrier's bell, ringing while the barrier is down")});
}

}  // namespace cl::content::actors
