// A service buggy on a yard road beside the line: a rectangle of road that
// the navigation mesh walks on, a route round its corners with a marker at
// each, and a buggy (FollowNav) that drives the lap over the mesh, waits at
// the last corner and sets off again.
#include <cmath>

#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/navigation.h"
#include "platform/physics.h"
#include "traffic/follow_nav.h"
#include "traffic/path_o.h"

namespace cl::content::actors {

namespace {

struct NavVehicle {
  std::string name;
  std::string track;
  double at = 0;
  double sideways = 40;
  double length = 60;
  double width = 30;
  double speed = 6;
  double restartAfter = 4;
  Color color = Color::white();
};

constexpr float kRoadWidth = 6;
constexpr float kClearance = 8;  // from the line's centre to the road's edge
constexpr float kMarkerRadius = 2;
const Color kAsphalt{0.3f, 0.3f, 0.32f, 1};

// A straight piece of yard road, walkable over its top face.
void roadPiece(Scene& scene, Object& parent, const Vec3& from, const Vec3& to) {
  const Vec3 d = to - from;
  const float len = d.magnitude() + kRoadWidth;
  Object& o =
      part(scene, &parent, "Road", Shape::Box, {}, {kRoadWidth, 0.1f, len}, kAsphalt, "asphalt");
  o.setPosition((from + to) * 0.5f + Vec3{0, -0.04f, 0});
  o.setRotation(Quat::lookRotation(d));
  o.add<NavSurface>().size = {kRoadWidth, 0.1f, len};
}

void buggy(Scene& scene, Object& root, const NavVehicle& v, const Vec3& at, const Vec3& heading,
           Object& route) {
  Object& b = scene.create("Buggy", &root);
  b.setTag("PBuggy1");
  b.setPosition(at);
  b.setRotation(Quat::lookRotation(heading));
  auto& body = b.add<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& box = b.add<BoxCollider>();
  box.isTrigger = true;  // meets the markers, pushes nothing
  box.center = {0, 0.7f, 0};
  box.size = {1.6f, 1.2f, 2.8f};
  const Color paint{0.95f, 0.65f, 0.1f, 1};
  part(scene, &b, "Body", Shape::Box, {0, 0.6f, 0}, {1.6f, 0.5f, 2.8f}, paint);
  part(scene, &b, "Cab", Shape::Box, {0, 1.15f, -0.4f}, {1.4f, 0.6f, 1.2f}, paint);
  for (float x : {-0.8f, 0.8f})
    for (float z : {-0.95f, 0.95f})
      part(scene, &b, "Wheel", Shape::Box, {x, 0.3f, z}, {0.25f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f, 1},
           "rubber");
  auto& agent = b.add<NavMeshAgent>();
  agent.acceleration = 4;
  agent.angularSpeed = 180;
  agent.radius = 1.0f;
  agent.height = 1.6f;
  auto& nav = b.add<FollowNav>();
  nav.PathGroup = &route;
  auto& starter = b.add<NavVehicleStarter>();
  starter.speed = static_cast<float>(v.speed);
  starter.restartAfter = static_cast<float>(v.restartAfter);
}

void build(ActorContext& c, const NavVehicle& v) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  k.checked(v.track, v.at, c.field + ".at");
  const float halfW = static_cast<float>(v.width) / 2, halfL = static_cast<float>(v.length) / 2;
  if (std::abs(static_cast<float>(v.sideways)) - halfW - kRoadWidth / 2 < kClearance)
    k.fail(c.field + ".sideways", "at least width / 2 + 11 units from the line, either side");
  Object& root = scene.create(v.name);
  k.place(root, v.track, v.at, v.sideways);
  const Vec3 p = root.position();
  const Vec3 along = root.forward(), across = root.right();
  // Round the yard: up its near side, across, back down its far side and
  // across again to the start.
  const Vec3 corners[4] = {p - across * halfW + along * halfL, p + across * halfW + along * halfL,
                           p + across * halfW - along * halfL, p - across * halfW - along * halfL};
  Object& roads = scene.create("Roads", &root);
  for (int i = 0; i < 4; ++i) roadPiece(scene, roads, corners[i], corners[(i + 1) % 4]);

  Object& route = scene.create("Waypoints", &root);
  route.add<PathO>().RayColor = v.color;
  for (int i = 0; i < 4; ++i) {
    Object& w = scene.create("Waypoint" + std::to_string(i + 1), &route);
    w.setPosition(corners[i] + Vec3{0, 0.01f, 0});
    auto& s = w.add<SphereCollider>();
    s.isTrigger = true;
    s.radius = kMarkerRadius;
    s.center = {0, 0.6f, 0};
    w.add<AiWayPointIncrement>();
  }
  // It sets off from the middle of the side that leads to the first corner.
  buggy(scene, root, v, (corners[3] + corners[0]) * 0.5f + Vec3{0, 0.01f, 0},
        corners[0] - corners[3], route);
}

}  // namespace

ActorKind navVehicleKind() {
  return actorKind<NavVehicle, build>(
      "navVehicle",
      "A service buggy that drives laps of a rectangle of yard road beside the line over the "
      "navigation mesh, moved on by a marker at each corner, and waits after each lap. The line "
      "must run straight past the yard.",
      ActorStage::Scenery, 8,
      {withDefault(textField("name", &NavVehicle::name, "the object's name"), "ServiceYard"),
       textField("track", &NavVehicle::track, "the track it stands beside")
           .need()
           .naming(NameOf::Track),
       numberField("at", &NavVehicle::at, 0, kMaxDistance,
                   "distance along the track of the yard's middle")
           .need(),
       withDefault(numberField("sideways", &NavVehicle::sideways, -1000, 1000,
                               "the yard's middle from the line, right positive"),
                   40),
       withDefault(numberField("length", &NavVehicle::length, 12, 400, "the yard along the line"),
                   60),
       withDefault(numberField("width", &NavVehicle::width, 12, 400, "the yard across the line"),
                   30),
       withDefault(numberField("speed", &NavVehicle::speed, 0.5, 20, "driving speed, units/s"), 6),
       withDefault(numberField("restartAfter", &NavVehicle::restartAfter, 0, 600,
                               "seconds it waits after a lap; 0: one lap only"),
                   4),
       withDefault(colorField("color", &NavVehicle::color, "colour of its route in the overlay"),
                   Color::white())});
}

}  // namespace cl::content::actors
