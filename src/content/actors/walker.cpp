// A passenger figure of one of the station groups: a boarding walker with
// its five route points (platform, door, vestibule, aisle, seat), an
// alighting walker with its three (vestibule, door, end on the platform), or
// a standing figure. Route points are in a coach's frame, so they stand at
// its doors and seats wherever the train stops; a waypoint marker of the
// walker's family sits at each route point (at the seat only for the
// families that need one); the last one just past the last point, so the
// walker lands on its seat or end point as it is counted on.
#include <array>

#include "content/actors/figure_parts.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "content/level_builder.h"
#include "passengers/alighting_walker.h"
#include "passengers/boarding_walker.h"
#include "passengers/figure_animations.h"
#include "passengers/route_anchor.h"
#include "platform/physics.h"

namespace cl::content::actors {

namespace {

enum class Role { Boarding, Alighting, Standing };

struct WalkerDef {
  std::string group;
  Role role = Role::Boarding;
  int family = 1;
  int coach = 0;
  std::string station;
  Vec3 start;
  std::vector<Vec3> route;
  Vec3 sitLook;
  double speed = 1.4;
  double heading = 0;
};

const std::vector<std::string> kGroups{"PassangerEnter",       "PassangerExit",
                                       "PassangerEnter0",      "StaticPassanger0",
                                       "PassangerEnterAgian0", "PassangerExit0"};

constexpr float kMarkerRadius = 0.35f;
constexpr float kFigureRadius = 0.25f;

WaypointMarker& addMarker(Object& m, int family, bool boarding) {
  if (boarding) {
    switch (family) {
      case 1:
        return m.add<PassEnter1Waypoint>();
      case 2:
        return m.add<PassEnter2Waypoint>();
      case 3:
        return m.add<PassEnter3Waypoint>();
      default:
        return m.add<PassEnter4Waypoint>();
    }
  }
  switch (family) {
    case 1:
      return m.add<PassExit1Waypoint>();
    case 2:
      return m.add<PassExit2Waypoint>();
    case 3:
      return m.add<PassExit3Waypoint>();
    default:
      return m.add<PassExit4Waypoint>();
  }
}

// A marker is a volume of its own, met by the walkers' trigger spheres
// without a place in the physics world (see passengers/walker_waypoint.h).
Object& marker(Scene& scene, Object& route, const Vec3& at, int family, bool boarding) {
  Object& m = scene.create("Waypoint", &route);
  m.setLocalPosition(at);
  WaypointMarker& w = addMarker(m, family, boarding);
  w.radius = kMarkerRadius;
  w.center = {0, 0.9f, 0};
  return m;
}

// The place of a route's last marker: just past its last point, seen from
// the point before, so the walker is counted on as it lands there.
Vec3 past(const Vec3& before, const Vec3& last) {
  Vec3 in = last - before;
  in.y = 0;
  const float len = in.magnitude();
  return len > 0 ? last + in / len * (kMarkerRadius + kFigureRadius - 0.01f) : last;
}

// Clothes of the figures, in turn.
const Color kClothes[] = {{0.75f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.75f, 1},  {0.85f, 0.7f, 0.2f, 1},
                          {0.3f, 0.6f, 0.35f, 1}, {0.55f, 0.35f, 0.6f, 1}, {0.9f, 0.9f, 0.88f, 1}};
const Color kTrousers[] = {
    {0.15f, 0.15f, 0.2f, 1}, {0.35f, 0.3f, 0.25f, 1}, {0.2f, 0.25f, 0.4f, 1}};

void dress(Scene& scene, Object& fig, size_t n) {
  addFigureParts(scene, fig, kClothes[n % 6], kTrousers[n % 3]);
}

Object& point(Scene& scene, Object& route, const char* name, const Vec3& at) {
  Object& p = scene.create(name, &route);
  p.setLocalPosition(at);
  return p;
}

BoardingWalker& addBoarder(Object& o, int family) {
  switch (family) {
    case 1:
      return o.add<Character1Enter>();
    case 2:
      return o.add<Character2Enter>();
    case 3:
      return o.add<Character3Enter>();
    default:
      return o.add<Character4Enter>();
  }
}

AlightingWalker& addAlighter(Object& o, int family) {
  switch (family) {
    case 1:
      return o.add<Character1Exit>();
    case 2:
      return o.add<Character2Exit>();
    case 3:
      return o.add<Character3Exit>();
    default:
      return o.add<Character4Exit>();
  }
}

void build(ActorContext& c, const WalkerDef& w) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  Object* group = scene.findAny(std::string("Passengers/") + w.group);
  if (!group) k.fail(c.field + ".group", "a passenger group of the level");
  const size_t number = group->children().size() + 1;
  const std::string name = "Passenger" + std::to_string(number);

  if (w.role == Role::Standing) {
    Object* frame = scene.findAny("Stations/" + w.station);
    if (!frame) k.fail(c.field + ".station", "the name of one of the level's stations");
    Object& fig = scene.create(name, group);
    fig.setPosition(frame->transformPoint(w.start));
    fig.setRotation(frame->rotation() * Quat::fromEuler(0, static_cast<float>(w.heading), 0));
    auto& a = fig.add<Animator>();
    a.setController(boardingFigureController());
    a.setBool("Idle", true);
    dress(scene, fig, number);
    return;
  }
  const bool boarding = w.role == Role::Boarding;
  const size_t need = boarding ? 5 : 3;
  if (w.route.size() != need)
    k.fail(c.field + ".route",
           boarding ? "5 points for a boarding walker" : "3 points for an alighting walker");
  Object* coach = scene.findAny(std::string(kTrainRig) + "/Coach" + std::to_string(w.coach));
  if (!coach) k.fail(c.field + ".coach", "the number of one of the train's coaches");

  // The route first, so its anchor steps before the walker.
  Object& route = scene.create(name + "Route", group);
  auto& anchor = route.add<RouteAnchor>();
  anchor.coach = coach;
  anchor.figureStart = w.start;

  Object& fig = scene.create(name, group);
  fig.add<Animator>().setController(boarding ? boardingFigureController()
                                             : alightingFigureController());
  auto& body = fig.add<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& sphere = fig.add<SphereCollider>();
  sphere.isTrigger = true;
  sphere.radius = kFigureRadius;
  sphere.center = {0, 0.9f, 0};
  anchor.figure = &fig;
  dress(scene, fig, number + static_cast<size_t>(w.family));

  std::array<Object*, 5> t{};
  static const char* kNames[5] = {"Target1", "Target2", "Target3", "Target4", "Target5"};
  for (size_t i = 0; i < need; ++i) t[i] = &point(scene, route, kNames[i], w.route[i]);
  if (boarding) {
    BoardingWalker& b = addBoarder(fig, w.family);
    fig.setTag(b.family().tag);
    b.Target1 = t[0];
    b.Target2 = t[1];
    b.Target3 = t[2];
    b.Target4 = t[3];
    b.Target5 = t[4];
    b.SitLook = &point(scene, route, "SitLook", w.sitLook);
    b.speed = static_cast<float>(w.speed);
    for (size_t i = 0; i < 4; ++i) marker(scene, route, w.route[i], w.family, true);
    if (!b.family().seatsOnArrival)
      marker(scene, route, past(w.route[3], w.route[4]), w.family, true);
    anchor.step = &b.counter;
  } else {
    AlightingWalker& a = addAlighter(fig, w.family);
    fig.setTag(a.tag());
    a.Target1 = t[0];
    a.Target2 = t[1];
    a.Target3 = t[2];
    a.speed = static_cast<float>(w.speed);
    marker(scene, route, w.route[0], w.family, false);
    marker(scene, route, w.route[1], w.family, false);
    marker(scene, route, past(w.route[1], w.route[2]), w.family, false);
  }
}

}  // namespace

ActorKind walkerKind() {
  Field route = pointsField("route", &WalkerDef::route, 5,
                            "route points in the coach's frame: 5 boarding, 3 alighting");
  return actorKind<WalkerDef, build>(
      "walker",
      "A passenger of one of the station groups: boarding (platform to seat), alighting (seat "
      "to platform) or standing. Built after the groups; its markers come with it.",
      ActorStage::Passengers, 400,
      {choiceField("group", &WalkerDef::group, kGroups, kGroups, "the station group it is in")
           .need(),
       choiceField("role", &WalkerDef::role, {"boarding", "alighting", "standing"},
                   {Role::Boarding, Role::Alighting, Role::Standing}, "what it does")
           .need(),
       withDefault(integerField("family", &WalkerDef::family, 1, 4, "its walker family"), 1),
       withDefault(integerField("coach", &WalkerDef::coach, 0, 64,
                                "the coach its route is on (boarding, alighting)"),
                   0),
       textField("station", &WalkerDef::station, "the station it stands at (standing)")
           .showDefault("none"),
       pointField("start", &WalkerDef::start,
                  "where it is when its group shows: coach frame, or station frame standing")
           .need(),
       route,
       withDefault(pointField("sitLook", &WalkerDef::sitLook,
                              "the point it faces when seated (boarding), coach frame"),
                   Vec3{}),
       withDefault(numberField("speed", &WalkerDef::speed, 0, 20, "walking speed, units/s"), 1.4),
       withDefault(numberField("heading", &WalkerDef::heading, -360, 360,
                               "standing: heading in the station's frame, degrees"),
                   0)});
}

}  // namespace cl::content::actors
