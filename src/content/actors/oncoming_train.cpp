// An oncoming train: it stands on the player's line facing the player's
// train and runs towards it at 17 units/s once the player's train passes the
// train's release zone. Its way is a track of its own laid over the line it
// runs against, from where it stands back to where it stops, so that it
// moves forwards along its own track. A head-on meeting with the player's
// train is a crash; the player avoids it on a passing loop.
//
// A level with one oncoming train releases it by an "AiTrain" zone and its
// engine is tagged "AiTrainCol"; with several, each has an "AiTrainMulti"
// zone and the tag "AiTrainColMulti", and they are released in the order of
// the file, so their zones must come along the route in that order.
//
// The train's controller is enabled from the level's start: its first
// activation, which clears a start request, is long past when the player
// reaches the release zone.
#include "common/tags.h"
#include "content/actors/ai_train_rig.h"
#include "content/actors/kinds.h"
#include "platform/physics.h"
#include "platform/track.h"
#include "train/train_ai_controllerzz.h"

namespace cl::content::actors {

namespace {

const AiTrainLook kLook{{0.25f, 0.45f, 0.3f, 1}, {0.9f, 0.9f, 0.85f, 1}};
// Control points of the train's own way, this far apart along the line.
constexpr double kWayStep = 10;

struct OncomingTrain {
  std::string name;
  std::string track;
  double from = 0, to = 0;
  int coaches = 3;
  double spacing = 16;
  std::string releaseTrack;
  double releaseAt = 0;
  const AudioClip* horn = nullptr;
};

int oncomingCount(const LevelData& level) {
  int n = 0;
  for (const ActorDef& a : level.actors) n += a.kind && a.kind->name == "oncomingTrain";
  return n;
}

void build(ActorContext& c, const OncomingTrain& t) {
  const BuildKit& k = c.kit;
  const TrackId line = k.track(t.track);
  const double tail = t.spacing * t.coaches + 5;
  k.checked(t.track, t.from, c.field + ".from");
  k.checked(t.track, t.to, c.field + ".to");
  if (t.to > t.from - 50) k.fail(c.field + ".to", "a distance at least 50 below \"from\"");
  if (t.from + tail > k.net.length(line))
    k.fail(c.field + ".from", "a distance at most " +
                                  std::to_string(static_cast<int>(k.net.length(line) - tail)) +
                                  " so that the wagons stand on the track");
  k.checked(t.releaseTrack, t.releaseAt, c.field + ".releaseAt");

  // Its way: the line traced backwards from behind its last wagon.
  std::vector<Vec3> way;
  for (double s = t.from + tail; s > t.to; s -= kWayStep) way.push_back(k.net.position(line, s));
  way.push_back(k.net.position(line, t.to));
  const TrackId own = k.net.addTrack(t.name + "Way", way);

  const bool several = oncomingCount(k.level) > 1;
  AiTrainRig r = buildAiTrain(k, t.name, own, tail, t.coaches, t.spacing, kLook,
                              several ? tags::AiTrainColMulti : tags::AiTrainCol, true);
  auto& controller = r.engine->add<TrainAiControllerzz>();
  controller.splineController = {r.follower};
  controller.TrainHorn = t.horn;

  Object& zone = k.scene.create(t.name + "Release", c.zones);
  zone.setTag(several ? tags::AiTrainMulti : tags::AiTrain);
  k.place(zone, t.releaseTrack, t.releaseAt);
  auto& box = zone.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  box.size = {6, 4, 6};
}

}  // namespace

ActorKind oncomingTrainKind() {
  return actorKind<OncomingTrain, build>(
      "oncomingTrain",
      "A train standing on the player's line facing the player, released at 17 units/s when "
      "the player's train passes its release zone (\"AiTrain\"; \"AiTrainMulti\" each when a "
      "level has several, released in file order) and running back along the line to \"to\". "
      "Meeting it head-on is a crash: the player must switch onto a passing loop in time.",
      ActorStage::Line, 8,
      {withDefault(textField("name", &OncomingTrain::name, "the train's object name"), "AiTrain")
           .uniqueIn("oncoming train names"),
       textField("track", &OncomingTrain::track, "the line it runs against")
           .need()
           .naming(NameOf::Track),
       numberField("from", &OncomingTrain::from, 0, kMaxDistance,
                   "where its engine stands, a distance along that line")
           .need(),
       numberField("to", &OncomingTrain::to, 0, kMaxDistance,
                   "where it stops, at least 50 below \"from\"")
           .need(),
       withDefault(
           integerField("coaches", &OncomingTrain::coaches, 0, 8, "wagons behind the engine"), 3),
       withDefault(numberField("spacing", &OncomingTrain::spacing, 10, 40,
                               "distance between vehicles along the track"),
                   16),
       textField("releaseTrack", &OncomingTrain::releaseTrack, "the track of its release zone")
           .need()
           .naming(NameOf::Track),
       numberField("releaseAt", &OncomingTrain::releaseAt, 0, kMaxDistance,
                   "distance of the release zone along that track")
           .need(),
       clipField("horn", &OncomingTrain::horn, "train_horn_blast.wav",
                 "the horn it sounds 4.5 s after its release")});
}

}  // namespace cl::content::actors
