// The start lamps of a race: a post beside the line with a red and a green
// lamp, and the "TrackBusy" zone ahead of the player's train. When the
// player's engine meets the zone the red lamp goes out, the green one comes
// on and the race runs.
#include "common/tags.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "content/level_builder.h"
#include "platform/physics.h"
#include "train/ai_train_collision.h"

namespace cl::content::actors {

namespace {

struct StartLamps {
  std::string track;
  double at = 0;
  bool left = false;
};

// The zone must lie clear ahead of the standing engine, or it would start
// the race before the player moves.
constexpr double kClearAhead = 10;

void build(ActorContext& c, const StartLamps& s) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  k.checked(s.track, s.at, c.field + ".at");
  const TrainDef& train = k.level.train;
  if (s.track == train.track && s.at < train.at + kClearAhead && s.at > train.at - 200)
    k.fail(c.field + ".at", "a place at least " + std::to_string(static_cast<int>(kClearAhead)) +
                                " units ahead of the train's engine (" +
                                std::to_string(static_cast<int>(train.at)) + ")");
  Object* engine = scene.findAny(kEnginePath);
  if (!engine) k.fail(c.field, "a level with the player's train");

  Object& zone = scene.create("StartLampsZone", c.zones);
  zone.setTag(tags::TrackBusy);
  k.place(zone, s.track, s.at);
  auto& box = zone.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  box.size = {6, 4, 4};

  Object& post = scene.create("StartLamps");
  k.place(post, s.track, s.at, s.left ? -3.4 : 3.4);
  part(scene, &post, "Pole", Shape::Cylinder, {0, 2.2f, 0}, {0.2f, 4.4f, 0.2f},
       {0.2f, 0.2f, 0.2f, 1}, "steel");
  part(scene, &post, "Head", Shape::Box, {0, 4.6f, 0}, {0.9f, 1.9f, 0.5f}, {0.1f, 0.1f, 0.1f, 1},
       "paint");
  Object& red = part(scene, &post, "RedLight", Shape::Sphere, {0, 5.1f, -0.3f},
                     {0.55f, 0.55f, 0.2f}, {1, 0.1f, 0.05f, 1}, "lamp");
  Object& green = part(scene, &post, "GreenLight", Shape::Sphere, {0, 4.2f, -0.3f},
                       {0.55f, 0.55f, 0.2f}, {0.1f, 1, 0.2f, 1}, "lamp");
  green.hide();

  auto& lamps = engine->add<AiTrainCollision>();
  lamps.RedLight = &red;
  lamps.GreenLight = &green;
}

}  // namespace

ActorKind startLampsKind() {
  return actorKind<StartLamps, build>(
      "startLamps",
      "The race's start lamps beside the player's line and the \"TrackBusy\" zone ahead of the "
      "train: when the player's engine meets it, the lamps turn green and the race runs.",
      ActorStage::Line, 1,
      {textField("track", &StartLamps::track, "the player's track at the start")
           .need()
           .naming(NameOf::Track),
       numberField("at", &StartLamps::at, 0, kMaxDistance,
                   "where the zone and the lamps stand, clear ahead of the train")
           .need(),
       withDefault(choiceField("side", &StartLamps::left, {"left", "right"}, {true, false},
                               "the side of the line the lamps stand on"),
                   "right")});
}

}  // namespace cl::content::actors
