/*
 * Flattens the scene's object tree into one list and finds the level controller, the train's event
 * handler and the train controls in it. The later checks read references held by those three, so
 * the run ends early when one is missing. Otherwise it counts objects by tag or component,
 * compares the counts with the lists the controllers hold, and asks for a reference where the
 * scene has something that uses it. A failed condition adds a message and the run goes on, so one
 * call can report many problems; an empty result means no condition failed.
 */
#include "content/level_checker.h"

#include "common/hud_paths.h"
#include "common/tags.h"
#include "content/level_builder.h"
#include "level/game_master.h"
#include "platform/track.h"
#include "train/ai_race_train.h"
#include "train/race_rank_show.h"
#include "train/race_train_col.h"
#include "train/train_ai_controllerzz.h"
#include "train/train_collision_script.h"
#include "train/train_collision_script2.h"
#include "train/train_move.h"

namespace cl::content {

namespace {

// Adds the parent before its children. This order decides which component findComponent returns
// when the scene holds several of one type.
void walk(Object& o, std::vector<Object*>& out) {
  out.push_back(&o);
  for (Object* c : o.children()) walk(*c, out);
}

// Gives the first match in list order, or null when no object has the component.
template <class T>
T* findComponent(const std::vector<Object*>& all) {
  for (Object* o : all)
    if (T* t = o->get<T>()) return t;
  return nullptr;
}

// The race rival with its markers and rank label, and the oncoming trains
// with their release zones and what the crash rules use.
template <class Need>
void checkRivalTrains(const std::vector<Object*>& all, const GameMaster& gm,
                      const TrainCollisionScript& handler, const TrainMove& move, Need need) {
  // A comparison adds 0 or 1, so these sums are counts of objects.
  int finishes = 0, rivalStops = 0, releases = 0, multiReleases = 0, oncoming = 0;
  bool rival = false;
  const RaceRankShow* rank = nullptr;
  for (Object* o : all) {
    finishes += o->compareTag(tags::Racewin);
    rivalStops += o->compareTag(tags::RaceTrainStop);
    releases += o->compareTag(tags::AiTrain);
    multiReleases += o->compareTag(tags::AiTrainMulti);
    oncoming += o->get<TrainAiControllerzz>() != nullptr;
    rival = rival || o->get<AiRaceTrain>() != nullptr;
    if (!rank) rank = o->get<RaceRankShow>();
  }
  // The race markers are tested only when a rival exists; a scene without one passes here whatever
  // markers it holds.
  if (rival) {
    need(bool(gm.RaceTrainColScript), "a rival needs reference RaceTrainColScript");
    need(bool(move.AiRaceTrainScript), "a rival needs reference TrainMove.AiRaceTrainScript");
    // The label itself may be null, so it is tested before its references are read.
    need(rank && rank->RaceTrainColScript && rank->TrainCollisionScriptScript && rank->Rankshowtext,
         "a rival needs the rank label with its three references");
    // Exactly one finish is accepted, while the stop markers below may be several.
    need(finishes == 1, "a rival needs one \"Racewin\" finish, found " + std::to_string(finishes));
    need(rivalStops >= 1, "a rival needs a \"RaceTrainStop\" marker");
  }
  if (releases > 0)
    need(handler.TrainAiControllerzzScript && handler.AiTrainManager && handler.DupAITrainPos,
         "an \"AiTrain\" zone needs the oncoming train's controller, object and wreck double");
  // The three lists must be as long as the number of zones: two zones need two controllers, two
  // train objects and two wrecks.
  if (multiReleases > 0)
    need(static_cast<int>(handler.TrainAiControllerScriptMulti.size()) == multiReleases &&
             handler.AiTrainManagerMulti.size() == handler.TrainAiControllerScriptMulti.size() &&
             handler.DupAITrainPosMulti.size() == handler.TrainAiControllerScriptMulti.size(),
         "each \"AiTrainMulti\" zone needs its oncoming train's controller, object and wreck");
  if (oncoming > 0) {
    // Both kinds of zone count towards the total, so one "AiTrain" zone and two "AiTrainMulti"
    // zones go with three oncoming trains.
    need(releases + multiReleases == oncoming, "every oncoming train needs its release zone");
    need(handler.Metal_effectPrefab && handler.MetalEffectPos && handler.DupPlayerTrainPos &&
             handler.TrainManager,
         "an oncoming train needs the crash effect, its place, the wreck double and the train");
  }
}

}  // namespace

std::vector<std::string> checkLevelScene(const Scene& scene) {
  std::vector<std::string> problems;
  // Records a failure without stopping. The arguments are evaluated before the call, even when the
  // condition holds, so a pointer used in a condition or message has to be tested first.
  auto need = [&](bool ok, const std::string& what) {
    if (!ok) problems.push_back(what);
  };
  std::vector<Object*> all;
  for (Object* r : scene.roots()) walk(*r, all);

  // Paths the controllers look up (while shown; the check finds them hidden
  // or not, since the look-ups happen when their panels are shown).
  for (const char* path : {hud::DrivingPanel, hud::RankShow, hud::RightArrow, hud::LeftArrow})
    need(scene.findAny(path) != nullptr, std::string("no object at \"") + path + "\"");
  // A missing arrow was already reported by the loop above, so here it is skipped and not reported
  // twice.
  for (const char* path : {hud::RightArrow, hud::LeftArrow})
    if (Object* o = scene.findAny(path))
      need(o->get<Image>() != nullptr, std::string("\"") + path + "\" is not an image");

  GameMaster* gm = findComponent<GameMaster>(all);
  TrainCollisionScript* handler = findComponent<TrainCollisionScript>(all);
  TrainMove* move = findComponent<TrainMove>(all);
  need(gm != nullptr, "no level controller");
  need(handler != nullptr, "no train event handler");
  need(move != nullptr, "no train controls");
  // The code below dereferences all three, so it returns here with the path problems and the
  // missing parts found so far.
  if (!gm || !handler || !move) return problems;

  // The controller's own references.
  struct Named {
    bool set;
    const char* name;
  };
  // Each reference is turned into a bool beside its name, so one loop can report them all. The
  // five animators share one entry and give a single message, whichever of them is empty.
  for (const Named& n :
       {Named{bool(gm->TrainEngineController), "TrainEngineController"},
        Named{bool(gm->TrainCollisionScriptScript), "TrainCollisionScriptScript"},
        Named{bool(gm->TrainObj), "TrainObj"},
        Named{bool(gm->TargetObj), "TargetObj"},
        Named{bool(gm->KPH), "KPH"},
        Named{bool(gm->FillKPH), "FillKPH"},
        Named{bool(gm->DistanceScrolbar), "DistanceScrolbar"},
        Named{bool(gm->TrackChangeSlider), "TrackChangeSlider"},
        Named{bool(gm->StationDistance), "StationDistance"},
        Named{bool(gm->RaceBtnPanel), "RaceBtnPanel"},
        Named{bool(gm->CloseDoorBtn), "CloseDoorBtn"},
        Named{bool(gm->OpenDoorBtn), "OpenDoorBtn"},
        Named{bool(gm->MissionFailed), "MissionFailed"},
        Named{bool(gm->MissionComplete), "MissionComplete"},
        Named{bool(gm->PausePanel), "PausePanel"},
        Named{bool(gm->StationDistinationPoint), "StationDistinationPoint"},
        Named{bool(gm->TrainEngineAnim) && bool(gm->TrainBuggy1Anim) && bool(gm->TrainBuggy2Anim) &&
                  bool(gm->TrainBuggy3Anim) && bool(gm->TrainBuggy4Anim),
              "the five door animators"},
        Named{bool(move->ScrollbarSize), "TrainMove.ScrollbarSize"},
        Named{bool(move->TrainManagerScript), "TrainMove.TrainManagerScript"},
        Named{!move->splineController.empty(), "TrainMove.splineController"},
        Named{bool(handler->TrainsplineController), "TrainCollisionScript.TrainsplineController"}})
    need(n.set, std::string("reference ") + n.name + " is empty");

  // Zones present and the references their rules use.
  int trackChanges = 0, buttonZones = 0, singleTrackStarts = 0, rightButtonZones = 0;
  bool intermediate = false, missionFailed = false, speedLimit = false, busy = false,
       trainCol = false;
  for (Object* o : all) {
    const std::string& tag = o->tag();
    // Left and right zones are counted together because the controller keeps one list of junction
    // objects for both.
    if (tag == tags::TrackChangeLeft || tag == tags::TrackChangeRight) ++trackChanges;
    // "TrackChnage1" and "TrackChange" are separate tags with separate needs: one button for each
    // zone of the first, a single right button for the second.
    buttonZones += tag == tags::TrackChnage1;
    rightButtonZones += tag == tags::TrackChange;
    singleTrackStarts += tag == tags::CollScript2;
    intermediate = intermediate || tag == tags::StopPointMulti;
    missionFailed = missionFailed || tag == tags::MissionFailed;
    speedLimit = speedLimit || tag == tags::SpeedLimit;
    busy = busy || tag == tags::TrackBusy;
    trainCol = trainCol || tag == tags::TrainCol;
  }
  // Two left zones and one right zone need three entries in the list.
  need(static_cast<int>(gm->TrackChangeObject.size()) == trackChanges,
       "the level controller lists " + std::to_string(gm->TrackChangeObject.size()) +
           " junction objects for " + std::to_string(trackChanges) + " track-change zones");
  for (size_t k = 0; k < gm->TrackChangeObject.size(); ++k) {
    // An empty entry leaves both pointers null and is reported like an object without a junction.
    Object* j = gm->TrackChangeObject[k].get();
    TrackJunction* tj = j ? j->get<TrackJunction>() : nullptr;
    need(tj && tj->configured(),
         "junction object " + std::to_string(k) + " carries no configured track junction");
  }
  if (intermediate)
    for (const Named& n :
         {Named{bool(gm->StationDistinationPointMulti), "StationDistinationPointMulti"},
          Named{bool(gm->MissionFailedColliderMulti), "MissionFailedColliderMulti"},
          Named{bool(gm->TargetObjMulti), "TargetObjMulti"},
          Named{bool(gm->ExitCamera0), "ExitCamera0"},
          Named{bool(gm->MainStaticCamera), "MainStaticCamera"}})
      need(n.set, std::string("an intermediate stop needs reference ") + n.name);
  if (missionFailed)
    need(bool(handler->StationCrossUI), "a \"MissionFailed\" zone needs StationCrossUI");
  if (speedLimit) need(bool(handler->SpeedLimitUI), "a \"SpeedLimit\" zone needs SpeedLimitUI");
  if (busy) need(bool(handler->TrackBusyUI), "a \"TrackBusy\" zone needs TrackBusyUI");
  // These are the same four references an oncoming train needs, so a scene with both can report
  // them twice, under different messages.
  if (trainCol)
    need(handler->Metal_effectPrefab && handler->MetalEffectPos && handler->DupPlayerTrainPos &&
             handler->TrainManager,
         "a \"trainCol\" body needs the crash effect, its place, the wreck double and the train");
  // The single-track section: its handler, and a button for each of its zones.
  if (buttonZones || rightButtonZones) {
    const TrainCollisionScript2* second = handler->CollisionScript2.get();
    need(singleTrackStarts > 0 && second,
         "a \"TrackChange\" or \"TrackChnage1\" zone needs a \"CollScript2\" zone before it");
    // The need above only records a missing handler and goes on, so its lists are read under this
    // test.
    if (second) {
      need(static_cast<int>(second->TrackChangeButtons.size()) == buttonZones,
           "the single-track handler has " + std::to_string(second->TrackChangeButtons.size()) +
               " track-change buttons for " + std::to_string(buttonZones) +
               " \"TrackChnage1\" zones");
      // Passes when there is no "TrackChange" zone; otherwise the button must be set.
      need(!rightButtonZones || second->TrackChangeRightButton,
           "a \"TrackChange\" zone needs a junction switched by \"TrackChange\"");
    }
  }
  // Receives the same lambda, so its messages join this list after the others.
  checkRivalTrains(all, *gm, *handler, *move, need);
  return problems;
}

}  // namespace cl::content
