/*
 * Runs a level from set-up to its end: the driving display, the junction lever, the doors, the
 * failure and completion panels and the moves to other scenes. It takes its cues from flags on the
 * train's collision handler, which onFrame polls; the lever and door methods clear theirs once
 * acted on, so that one event has one effect. Opening the doors at a stop starts a timed scene. At
 * an intermediate stop this leads to TrainMoveAgain and then DoorsClosedAll, which sets the next
 * target; at the last stop it leads to MissionCompleteMsg.
 */
#include "level/game_master.h"

#include "common/click_sound.h"
#include "common/hud_format.h"
#include "common/hud_paths.h"
#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "common/scene_table.h"
#include "platform/advertising.h"
#include "platform/engine.h"
#include "platform/track.h"
#include "traffic/traffic_car_collision.h"
#include "train/ai_race_train.h"
#include "train/race_train_col.h"
#include "train/train_collision_script.h"

namespace cl {

namespace {

// The keys written when a level is completed: the next level's unlock and,
// for a few levels, the achievement message.
struct UnlockRow {
  // Null when there is no further level to unlock.
  const char* unlock;
  bool achievement;
};

// A level outside 1 to kLevelCount gets neither key. The last level has nothing to unlock but can
// still earn the achievement message.
UnlockRow unlockRow(int level) {
  if (level < 1 || level > kLevelCount) return {nullptr, false};
  bool achievement = level == 14 || level == 15 || level == 19 || level == 20;
  return {level < kLevelCount ? prefkeys::unlockedLevel(level + 1) : nullptr, achievement};
}

}  // namespace

int GameMaster::sceneIndex() const {
  return engine().scenes().currentIndex();
}

float GameMaster::trainSpeed() const {
  TrackFollower* f = TrainEngineController.get();
  return f ? f->speed : 0.0f;
}

void GameMaster::playClick() {
  playClickSound(object().get<AudioSource>(), btn_click, engine().prefs());
}

void GameMaster::interstitial() {
  if (AdService* ads = engine().ads()) {
    ads->requestPreloadedInterstitial(InterstitialUnit::Selection);
    ads->showPreloadedInterstitial(InterstitialUnit::Selection);
  }
}

// ------------------------------------------------------------ set-up, HUD

void GameMaster::onCreate() {
  // The crossing-car failure flag is class-wide; a new level starts with it
  // clear even when it has no crossing cars to clear it.
  TrafficCarCollision::MissionFailedBool = false;
  if (AdService* ads = engine().ads()) {
    ads->requestBanner(BannerSlot::of(BannerUnit::Banner));
    ads->showBanner(BannerSlot::of(BannerUnit::Banner));
  }
  engine().audio().setPaused(false);
  setShown(RaceBtnPanel, true);
  RankShowText = scene().find(hud::RankShow);
  int index = sceneIndex();
  if (isLevelScene(index) && levelOfScene(index) <= kLastPassengerRigLevel) {
    setShown(PassangerTrain, true);
    setShown(PassangerTrain_BrakeBtn, true);
    setShown(PassangerTrain_Stations, true);
    setShown(PassangerTrain_HornBtn, true);
  }
}

void GameMaster::onStart() {
  // The failure panel leaves the clock at 0 and the pause panel at 0.0001. Restart_Click and
  // Menu_Click do not put it back, so the level does so as it starts.
  engine().clock().rate = 1.0f;
  engine().device().stopBusyIndicator();
  engine().audio().setPaused(false);
  if (Object* rank = RankShowText.get()) rank->setShown(isRaceScene(sceneIndex()));
  // The driving buttons stay hidden until DoorsClosedAll shows them, because the level begins with
  // the doors open.
  setShown(RaceBtnPanel, false);
  DoorsOpenAll();
  if (TrainObj && TargetObj) Distance = distance(TrainObj->position(), TargetObj->position());
  TotalDistnace = Distance;
  // The starting distance becomes the top of the bar's range, so it has to be measured first.
  if (Slider* bar = DistanceScrolbar.get()) bar->setRange(bar->minValue(), TotalDistnace);
  if (TrainCollisionScript* h = TrainCollisionScriptScript.get()) h->MissionFailedBool = false;
  engine().prefs().writeInt(prefkeys::Next.name, 0);
}

void GameMaster::onPhysicsStep() {
  const float speed = trainSpeed();
  char buf[32];
  // A speed of 10 reads as 90.
  kph = speed * 2.5f * 3.6f;
  if (Text* t = KPH.get()) t->text.assign(buf, static_cast<size_t>(formatPadded(kph, 3, buf, 32)));
  if (TrainObj && TargetObj) Distance = distance(TrainObj->position(), TargetObj->position());
  // The cast drops the fraction before the division: 1234.7 units become 1234 and then 12.34.
  DistnaceinKM = static_cast<float>(static_cast<int>(Distance)) / 100.0f;
  if (Text* t = StationDistance.get())
    t->text.assign(buf, static_cast<size_t>(formatPadded(DistnaceinKM, 2, buf, 32)));
  // The fill depends on the length of the physics step. With a step of 0.02 the dial is full at
  // speed 21: 21 * 500 / 210 is 50, and 50 * 0.02 is 1.
  if (Image* fill = FillKPH.get())
    fill->setFillAmount(engine().clock().physicsStep * (speed * 100.0f * 5.0f / 210.0f));
  if (Slider* bar = DistanceScrolbar.get()) bar->setValue(Distance);
}

void GameMaster::onFrame() {
  // Runs before failureChecks, so a race lost in this frame is already known there.
  raceBookkeeping();
  trackSwitchLever();
  doorButton();
  failureChecks();
}

void GameMaster::TrackSlider_PointerDownClick() {
  // While this is set, trackSwitchLever leaves the lever where the player holds it.
  sliderClickBool = true;
}
void GameMaster::TrackSlider_PointerUpClick() {
  sliderClickBool = false;
}

void GameMaster::trackSwitchLever() {
  Slider* lever = TrackChangeSlider.get();
  if (!lever) return;
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  const float step = engine().clock().frameDuration / speedDelay;
  auto toggleJunction = [&]() {
    // Zones count from 1 and the list from 0, so zone 3 switches TrackChangeObject[2]. The handler
    // is not tested in here; both callers do that first.
    int k = h->i - 1;
    if (k < 0 || k >= static_cast<int>(TrackChangeObject.size())) {
      engine().log().error("track-change zone " + std::to_string(h->i) +
                           " has no junction object in this level");
      return;
    }
    Object* o = TrackChangeObject[static_cast<size_t>(k)].get();
    TrackJunction* junction = o ? o->get<TrackJunction>() : nullptr;
    if (!junction) {
      engine().log().error("junction object " + std::to_string(k) + " carries no track junction");
      return;
    }
    junction->toggle();
  };
  float v = lever->value();
  if (v >= 0.0f && v <= 0.4f) {
    // A released lever creeps back to the middle, one step per frame. From 0.30 it climbs until it
    // passes 0.38 and then jumps to 0.5, where the other branch holds it; without the jump it
    // would swing to and fro around the middle.
    if (!sliderClickBool) lever->setValue(v > 0.38f && v < 0.51f ? 0.5f : v + step);
    v = lever->value();
    // The value is read again because the spring may have moved it. Clearing the flag below limits
    // the switch to one per arming, even if the lever is held at the end for many frames.
    if (h && v >= 0.0f && v <= 0.2f && h->TrackChangeLefttBool) {
      toggleJunction();
      h->TrackChangeLefttBool = false;
    }
  } else if (v > 0.4f && v <= 1.0f) {
    if (!sliderClickBool) lever->setValue(v > 0.38f && v < 0.51f ? 0.5f : v - step);
    v = lever->value();
    if (h && v >= 0.8f && v <= 1.0f && h->TrackChangeRightBool) {
      toggleJunction();
      h->TrackChangeRightBool = false;
    }
  }
}

// ------------------------------------------------------------------ doors

void GameMaster::doorButton() {
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  if (!h) return;
  // DoorsOpenAll clears MissionCompleteBool or TrainStopCounter when it starts a stop's scene,
  // which keeps the button from coming back on the next frame.
  if ((h->TrainStopBool && h->MissionCompleteBool) ||
      (h->TrainStopBoolMulti && h->TrainStopCounter == 1))
    setShown(OpenDoorBtn, true);
}

void GameMaster::setDoors(bool open) {
  for (const Ref<Animator>* a :
       {&TrainEngineAnim, &TrainBuggy1Anim, &TrainBuggy2Anim, &TrainBuggy3Anim, &TrainBuggy4Anim})
    if (Animator* anim = a->get()) {
      // The two parameters are kept opposite, and the train's door sounds listen to them by these
      // names.
      anim->setBool("DoorOpen", open);
      anim->setBool("DoorClosed", !open);
    }
}

void GameMaster::DoorsOpenAll() {
  setDoors(true);
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  // An intermediate stop is tried first, then the final one. With neither flagged, as at the start
  // of a level, the call just opens the doors and hides the button.
  if (h && h->TrainStopBoolMulti && h->TrainStopCounter == 1) {
    setShown(ExitCamera0, true);
    setShown(MainStaticCamera, false);
    setShown(RaceBtnPanel, false);
    setShown(StationDistinationPointMulti, false);
    setShown(MissionFailedColliderMulti, false);
    setShown(PassangerEnter0, false);
    setShown(StaticPassanger0, false);
    setShown(PassangerExit0, true);
    setShown(PassangerEnterAgian0, true);
    setShown(PassangerEnter, true);
    schedule("TrainMoveAgain", 25.5, &GameMaster::TrainMoveAgain);
    // TrainStopBoolMulti stays set on purpose: DoorsClosedAll needs it to tell that the train is
    // leaving an intermediate stop.
    h->TrainStopCounter = 0;
  } else if (h && h->TrainStopBool &&
             (isStationScene(sceneIndex()) ||
              (isRaceScene(sceneIndex()) && PlayerWinCounter == 1))) {
    // In a race this is reached only when the player has won; a loss goes through failureChecks.
    ExitCamBool = true;
    setShown(RaceBtnPanel, false);
    setShown(StationDistinationPoint, false);
    setShown(PassangerEnter, false);
    setShown(PassangerExit, true);
    schedule("MissionCompleteMsg", 11.0, &GameMaster::MissionCompleteMsg);
    h->MissionCompleteBool = false;
  }
  setShown(OpenDoorBtn, false);
}

void GameMaster::TrainMoveAgain() {
  // The close button appears only after the passengers' scene has had its time, so the doors
  // cannot be shut in the middle of it.
  setShown(CloseDoorBtn, true);
  setShown(MainStaticCamera, true);
  setShown(ExitCamera0, false);
}

void GameMaster::DoorsClosedAll() {
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  if (h && h->TrainStopBoolMulti) {
    AiRaceTrain::counter = 1;
    // The target must be taken before the next call, which moves TargetObjMulti one stop further
    // on.
    TargetObj = TargetObjMulti;
    takeNextIntermediateStop();
    setShown(PassangerExit0, false);
    h->TrainStopBoolMulti = false;
  }
  setShown(RaceBtnPanel, true);
  setDoors(false);
  setShown(CloseDoorBtn, false);
}

void GameMaster::takeNextIntermediateStop() {
  // Once the list is used up, or if it was empty, the current marker, collider and target stay as
  // they are.
  if (furtherStopCounter >= FurtherStopsMulti.size()) return;
  const MultiStop& stop = FurtherStopsMulti[furtherStopCounter++];
  StationDistinationPointMulti = stop.marker;
  MissionFailedColliderMulti = stop.failCollider;
  // A stop without a camera keeps the previous stop's.
  if (stop.camera) ExitCamera0 = stop.camera;
  // TargetObjMulti runs one stop ahead of the marker. With further stops B and C, the first call
  // sets marker B and target C, the second sets marker C and the final station as target.
  TargetObjMulti = furtherStopCounter < FurtherStopsMulti.size()
                       ? FurtherStopsMulti[furtherStopCounter].marker
                       : StationDistinationPoint;
}

// -------------------------------------------------------------- level end

void GameMaster::raceBookkeeping() {
  RaceTrainCol* rival = RaceTrainColScript.get();
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  if (!rival || !h) return;
  // The result is settled while exactly one train has arrived: 1 means the player won, 2 that the
  // rival did. Once both counters are 1 neither branch applies and the result stands.
  if (rival->AITraincounter == 1 && h->PlayerTraincounter == 0) {
    engine().log().info("Player Lost");
    PlayerWinCounter = 2;
  } else if (h->PlayerTraincounter == 1 && rival->AITraincounter == 0) {
    engine().log().info("Player Wins");
    PlayerWinCounter = 1;
  }
}

void GameMaster::showFailure(bool withAdvert) {
  // failureChecks calls this on every frame while the failure lasts, so LevelFailedAd lets the
  // sound pause and the advert happen once. A first call without an advert uses up that one chance
  // too.
  if (LevelFailedAd) {
    engine().audio().setPaused(true);
    LevelFailedAd = false;
    if (withAdvert) interstitial();
  }
  setShown(RaceBtnPanel, false);
  setShown(MissionFailed, true);
  engine().clock().rate = 0.0f;
}

void GameMaster::failureChecks() {
  TrainCollisionScript* h = TrainCollisionScriptScript.get();
  if (h && h->MissionFailedBool) showFailure(true);
  if (TrafficCarCollision::MissionFailedBool) showFailure(false);
  // Losing the race is not enough by itself; the rival's class-wide counter must also have reached
  // 2.
  if (isRaceScene(sceneIndex()) && PlayerWinCounter == 2 && AiRaceTrain::counter == 2)
    showFailure(false);
}

void GameMaster::MissionCompleteMsg() {
  interstitial();
  setShown(RaceBtnPanel, false);
  setShown(MissionComplete, true);
  // The panel is shown on any call, but the rewards below are paid once per level: LevelClearAd is
  // cleared at the end, so a repeated call adds no second 300 and 12.
  if (!LevelClearAd) return;
  engine().audio().setPaused(true);
  PreferenceStore& prefs = engine().prefs();
  prefs.writeInt(prefkeys::HighScoreDB.name, prefs.readInt(prefkeys::HighScoreDB.name) + 300);
  prefs.writeInt(prefkeys::PassDropDB.name, prefs.readInt(prefkeys::PassDropDB.name) + 12);
  UnlockRow row = unlockRow(levelOfScene(sceneIndex()));
  if (row.unlock) prefs.writeInt(row.unlock, 1);
  if (row.achievement) prefs.writeInt(prefkeys::AchivementUnlocked.name, 1);
  LevelClearAd = false;
}

// ------------------------------------------------------- pause and leaving

void GameMaster::Pause_Click() {
  isPauseGame = true;
  engine().audio().setPaused(true);
  setShown(RaceBtnPanel, false);
  setShown(PausePanel, true);
  playClick();
  interstitial();
  // Almost stopped but not zero, unlike the failure panel's clock.
  engine().clock().rate = 0.0001f;
}

void GameMaster::Resume_Click() {
  isPauseGame = false;
  engine().audio().setPaused(false);
  setShown(RaceBtnPanel, true);
  setShown(PausePanel, false);
  engine().clock().rate = 1.0f;
  playClick();
}

void GameMaster::Restart_Click() {
  engine().audio().setPaused(false);
  // Clears the failure so that failureChecks does not bring the panel up again while the scene is
  // being replaced.
  if (TrainCollisionScript* h = TrainCollisionScriptScript.get()) h->MissionFailedBool = false;
  startSequence(Load());
  engine().scenes().load(sceneIndex());
  playClick();
  // isPauseGame is still set only if the pause panel was left without resuming, so a restart from
  // the failure panel alone shows no advert here.
  if (isPauseGame) interstitial();
}

void GameMaster::Menu_Click() {
  engine().audio().setPaused(false);
  if (TrainCollisionScript* h = TrainCollisionScriptScript.get()) h->MissionFailedBool = false;
  playClick();
  if (isPauseGame) interstitial();
  startSequence(Load());
  engine().scenes().load(kStartupScene);
}

void GameMaster::Next() {
  playClick();
  // Leaves the finished level's scene index for the menu scene to find; onStart of the next level
  // sets it back to 0.
  engine().prefs().writeInt(prefkeys::Next.name, sceneIndex());
  startSequence(Load());
  engine().scenes().load(kMenuScene);
}

// Loads nothing itself: it starts the busy indicator and ends after a frame, while the callers
// load the scene. The indicator is stopped by onStart when a level begins.
Sequence GameMaster::Load() {
  engine().device().setBusyStyle(BusyStyle::Small);
  engine().device().startBusyIndicator();
  co_await nextFrame();
}

}  // namespace cl
