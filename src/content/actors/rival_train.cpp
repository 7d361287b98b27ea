// The race rival: a train on its own line beside the player's, with the
// controller that keeps pace with the player and the handler of its race
// markers. A race level has exactly one.
#include "content/actors/ai_train_rig.h"
#include "content/actors/kinds.h"
#include "platform/track.h"
#include "train/ai_race_train.h"
#include "train/race_train_col.h"

namespace cl::content::actors {

namespace {

// The rival's own tag: its solid body is no obstacle for the player's train.
constexpr const char* kRivalTag = "RaceTrain";
const AiTrainLook kLook{{0.85f, 0.25f, 0.2f, 1}, {0.95f, 0.85f, 0.2f, 1}};

struct RivalTrain {
  std::string name;
  std::string track;
  double at = 0;
  int coaches = 3;
  double spacing = 16;
  double slowSpeed = 8;
};

void build(ActorContext& c, const RivalTrain& t) {
  const BuildKit& k = c.kit;
  k.checked(t.track, t.at, c.field + ".at");
  if (t.at < t.spacing * t.coaches + 1)
    k.fail(c.field + ".at", "at least " +
                                std::to_string(static_cast<int>(t.spacing * t.coaches + 1)) +
                                " so that the wagons stand on the track");
  AiTrainRig r = buildAiTrain(k, t.name, k.track(t.track), t.at, t.coaches, t.spacing, kLook,
                              kRivalTag, false);
  auto& rival = r.engine->add<AiRaceTrain>();
  rival.splineController = {r.follower};
  rival.TrainSlowSpeed = static_cast<float>(t.slowSpeed);
  r.engine->add<RaceTrainCol>();
}

}  // namespace

ActorKind rivalTrainKind() {
  return actorKind<RivalTrain, build>(
      "rivalTrain",
      "The race rival on its own line: it waits until the player moves, keeps pace with the "
      "player (the player's speed from 5 to 18, 18 above that up to 20, else its slow speed), "
      "counts the \"points\" markers it passes, takes the \"Racewin\" finish if it gets there "
      "first and halts at its \"RaceTrainStop\" marker. One in a race level.",
      ActorStage::Line, 1,
      {withDefault(textField("name", &RivalTrain::name, "the train's object name"), "RaceTrain"),
       textField("track", &RivalTrain::track, "the rival's line").need().naming(NameOf::Track),
       numberField("at", &RivalTrain::at, 0, kMaxDistance, "where its engine stands").need(),
       withDefault(integerField("coaches", &RivalTrain::coaches, 0, 8, "wagons behind the engine"),
                   3),
       withDefault(numberField("spacing", &RivalTrain::spacing, 10, 40,
                               "distance between vehicles along the track"),
                   16),
       withDefault(numberField("slowSpeed", &RivalTrain::slowSpeed, 0, 30,
                               "its speed in units/s while the player's is 5 or less or above 20"),
                   8)});
}

}  // namespace cl::content::actors
