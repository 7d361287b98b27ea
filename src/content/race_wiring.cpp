// The rival trains' references: the race rival to the player's controls,
// the level controller and the rank label; the oncoming trains to the
// player's event handler. Run after the controllers are wired.
#include "common/hud_paths.h"
#include "content/actors/ai_train_rig.h"
#include "content/build_parts.h"
#include "level/game_master.h"
#include "train/ai_race_train.h"
#include "train/race_rank_show.h"
#include "train/race_train_col.h"
#include "train/train_ai_controllerzz.h"
#include "train/train_collision_script.h"
#include "train/train_move.h"

namespace cl::content {

namespace {

// Looks at direct children only and returns the first match, or null, also for a null parent.
Object* child(Object* parent, const char* name) {
  if (parent)
    for (Object* c : parent->children())
      if (c->name() == name) return c;
  return nullptr;
}

// Checks that the level's kind and the presence of a rival agree before any reference is set.
void wireRival(const BuildKit& kit, TrainCollisionScript& handler) {
  Scene& scene = kit.scene;
  AiRaceTrain* rival = first<AiRaceTrain>(scene);
  const bool race = kit.level.kind == LevelKind::Race;
  if (race && !rival) kit.fail("actors", "a \"rivalTrain\" (a race level has a rival)");
  if (!race && rival) kit.fail("actors", "no \"rivalTrain\" (only race levels have a rival)");
  // A level without a rival has nothing more to wire here.
  if (!rival) return;
  RaceTrainCol* markers = rival->object().get<RaceTrainCol>();
  if (TrainMove* move = first<TrainMove>(scene)) move->AiRaceTrainScript = rival;
  if (GameMaster* gm = first<GameMaster>(scene)) gm->RaceTrainColScript = markers;
  // The rank display is added only where the scene has the label, and writes to the Text on that
  // same object.
  if (Object* label = scene.findAny(hud::RankShow)) {
    auto& rank = label->add<RaceRankShow>();
    rank.RaceTrainColScript = markers;
    rank.TrainCollisionScriptScript = &handler;
    rank.Rankshowtext = label->get<Text>();
  }
}

void wireOncoming(const Scene& scene, TrainCollisionScript& handler) {
  // Collected first because their number decides which fields of the handler are filled.
  std::vector<TrainAiControllerzz*> trains;
  for (TrainAiControllerzz* t : scene.componentsOf<TrainAiControllerzz>()) trains.push_back(t);
  for (TrainAiControllerzz* t : trains) {
    Object* engine = &t->object();
    Object* root = engine->parent();
    Object* wreck = child(engine, actors::kAiWreck);
    // One train goes into the single fields, two or more into the lists only, and with none the
    // handler is left as it was.
    if (trains.size() == 1) {
      handler.TrainAiControllerzzScript = t;
      handler.AiTrainManager = root;
      handler.DupAITrainPos = wreck;
    } else {
      // The three lists grow together, so one index means the same train in each. A missing wreck
      // is pushed as null to keep them in step.
      handler.TrainAiControllerScriptMulti.push_back(t);
      handler.AiTrainManagerMulti.push_back(root);
      handler.DupAITrainPosMulti.push_back(wreck);
    }
  }
}

}  // namespace

void wireRace(const BuildKit& kit) {
  TrainCollisionScript* handler = first<TrainCollisionScript>(kit.scene);
  if (!handler) return;
  wireRival(kit, *handler);
  wireOncoming(kit.scene, *handler);
}

}  // namespace cl::content
