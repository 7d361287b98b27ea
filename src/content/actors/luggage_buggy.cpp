// A luggage buggy on a station's platform: it drives over the navigation
// mesh to one of its route points (PassangerBuggy1Move on a navigation
// agent), its four wheels spinning while it has a speed, and its body takes
// one of two paints through the saved "PassTrainDb" value
// (CarBuggyTexChange). Positions are in the station's frame, so the buggy
// stays on its platform wherever the station stands.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "passengers/car_buggy_tex_change.h"
#include "passengers/passanger_buggy1_move.h"
#include "platform/navigation.h"

namespace cl::content::actors {

namespace {

struct LuggageBuggy {
  std::string name;
  std::string station;
  Vec3 start;
  std::vector<Vec3> route;
  int drivesTo = 0;
  double speed = 3;
  double heading = 0;
};

const Color kTyre{0.08f, 0.08f, 0.08f, 1};

// A wheel: a pivot the buggy spins about its x axis, holding a tyre whose
// axle lies along that axis.
Object& wheel(Scene& scene, Object& buggy, const char* name, const Vec3& at) {
  Object& pivot = scene.create(name, &buggy);
  pivot.setLocalPosition(at);
  part(scene, &pivot, "Tyre", Shape::Cylinder, {}, {0.5f, 0.18f, 0.5f}, kTyre, "rubber")
      .setLocalRotation(Quat::fromEuler(0, 0, 90));
  return pivot;
}

void build(ActorContext& c, const LuggageBuggy& b) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  Object* frame = scene.findAny("Stations/" + b.station);
  if (!frame) k.fail(c.field + ".station", "the name of one of the level's stations");
  if (b.drivesTo > static_cast<int>(b.route.size()))
    k.fail(c.field + ".drivesTo", "an index of one of its route points, or their count");

  // The route points under their own group on the station, so GetPath can
  // rebuild the list and the points stay put while the buggy drives.
  Object& path = scene.create(b.name + "Route", frame);
  Object& o = scene.create(b.name);
  o.setPosition(frame->transformPoint(b.start));
  o.setRotation(frame->rotation() * Quat::fromEuler(0, static_cast<float>(b.heading), 0));
  auto& agent = o.add<NavMeshAgent>();
  agent.speed = static_cast<float>(b.speed);
  agent.radius = 0.6f;
  agent.height = 1.6f;
  agent.angularSpeed = 180.0f;

  auto& move = o.add<PassangerBuggy1Move>();
  move.PathGroup = &path;
  move.i = b.drivesTo;
  for (size_t n = 0; n < b.route.size(); ++n) {
    Object& p = scene.create("Point" + std::to_string(n + 1), &path);
    p.setPosition(frame->transformPoint(b.route[n]));
    move.target.push_back(&p);
  }

  Object& body = part(scene, &o, "Body", Shape::Box, {0, 0.6f, 0}, {1.1f, 0.5f, 2.2f},
                      {0.2f, 0.35f, 0.7f, 1}, "paint");
  auto& paint = body.add<CarBuggyTexChange>();
  paint.PassCar1 = body.get<Renderer>()->material;
  paint.PassCar2 = paint.PassCar1;
  paint.PassCar2.name = "paint-orange";
  paint.PassCar2.color = {0.9f, 0.5f, 0.1f, 1};
  part(scene, &o, "Seat", Shape::Box, {0, 1.0f, -0.5f}, {1.0f, 0.3f, 0.6f}, {0.25f, 0.2f, 0.18f, 1},
       "leather");
  part(scene, &o, "Luggage", Shape::Box, {0, 1.05f, 0.45f}, {0.9f, 0.4f, 1.0f},
       {0.55f, 0.4f, 0.25f, 1}, "leather");
  move.Wheel_RR = &wheel(scene, o, "Wheel_RR", {0.6f, 0.25f, -0.75f});
  move.Wheel_RL = &wheel(scene, o, "Wheel_RL", {-0.6f, 0.25f, -0.75f});
  move.Wheel_FR = &wheel(scene, o, "Wheel_FR", {0.6f, 0.25f, 0.75f});
  move.Wheel_FL = &wheel(scene, o, "Wheel_FL", {-0.6f, 0.25f, 0.75f});
}

}  // namespace

ActorKind luggageBuggyKind() {
  return actorKind<LuggageBuggy, build>(
      "luggageBuggy",
      "A luggage buggy that drives over a station's platform to one of its route points, its "
      "wheels spinning; its paint is chosen through the saved \"PassTrainDb\" value. Points are "
      "in the station's frame (its platform's top is at y 1.1).",
      ActorStage::Passengers, 8,
      {withDefault(textField("name", &LuggageBuggy::name, "the object's name"), "LuggageBuggy"),
       textField("station", &LuggageBuggy::station, "the station whose platform it drives on")
           .need(),
       pointField("start", &LuggageBuggy::start, "where it stands at the start, station frame")
           .need(),
       pointsField("route", &LuggageBuggy::route, 16, "its route points, station frame"),
       withDefault(integerField("drivesTo", &LuggageBuggy::drivesTo, 0, 16,
                                "the index of the route point it drives to"),
                   0),
       withDefault(numberField("speed", &LuggageBuggy::speed, 0, 12,
                               "its agent's speed setting, units/s (0: parked, wheels still)"),
                   3),
       withDefault(numberField("heading", &LuggageBuggy::heading, -360, 360,
                               "its heading at the start in the station's frame, degrees"),
                   0)});
}

}  // namespace cl::content::actors
