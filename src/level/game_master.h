// The level controller, one per level scene. It prepares the level, keeps
// the driving display (speed, distance, the track-switch lever) up to date,
// answers the door, pause and level-end buttons, watches the train handler's
// flags for the station stops, and decides how the level ends: score,
// unlocks, the completion and failure panels.
#pragma once

#include <vector>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class TrackFollower;
class TrainCollisionScript;
class RaceTrainCol;

class GameMaster : public Component {
 public:
  GameMaster() = default;

  Ref<Object> PassangerTrain;
  Ref<Object> PassangerTrain_BrakeBtn;
  Ref<TrackFollower> TrainEngineController;
  Ref<TrainCollisionScript> TrainCollisionScriptScript;
  Ref<Object> TrainObj;
  Ref<Object> ExitCamera0;
  Ref<Object> PassangerTrain_Stations;
  Ref<Object> PassangerTrain_HornBtn;
  Ref<Text> KPH;
  Ref<Image> FillKPH;
  float kph = 0.0f;
  Ref<Slider> DistanceScrolbar;
  Ref<Slider> TrackChangeSlider;
  float speedDelay = 2.0f;
  std::vector<Ref<Object>> TrackChangeObject;
  bool sliderClickBool = false;
  float Distance = 0.0f;
  float DistnaceinKM = 0.0f;
  float TotalDistnace = 0.0f;
  Ref<Object> TargetObj;
  Ref<Text> StationDistance;
  Ref<Animator> TrainEngineAnim;
  Ref<Animator> TrainBuggy1Anim;
  Ref<Animator> TrainBuggy2Anim;
  Ref<Animator> TrainBuggy3Anim;
  Ref<Animator> TrainBuggy4Anim;
  Ref<Object> RaceBtnPanel;
  Ref<Object> CloseDoorBtn;
  Ref<Object> OpenDoorBtn;
  Ref<RaceTrainCol> RaceTrainColScript;
  Ref<Object> PassangerEnter;
  Ref<Object> PassangerExit;
  Ref<Object> PassangerEnter0;
  Ref<Object> StaticPassanger0;
  Ref<Object> PassangerEnterAgian0;
  Ref<Object> PassangerExit0;
  Ref<Object> MainStaticCamera;
  Ref<Object> MissionFailed;
  Ref<Object> MissionComplete;
  Ref<Object> PausePanel;
  Ref<Object> StationDistinationPoint;
  Ref<Object> StationDistinationPointMulti;
  Ref<Object> MissionFailedColliderMulti;
  Ref<Object> TargetObjMulti;
  bool ExitCamBool = false;
  bool LevelClearAd = true;
  const AudioClip* btn_click = nullptr;
  bool LevelFailedAd = true;
  int PlayerWinCounter = 0;
  Ref<Object> RankShowText;
  bool isPauseGame = false;
  // Intermediate stations after the first, in route order. When the doors
  // close at an intermediate stop, the next of these becomes the pending
  // intermediate stop (marker, failure trigger, stop camera) and the one
  // after it, or the final station, the target beyond it.
  struct MultiStop {
    Ref<Object> marker;
    Ref<Object> failCollider;
    Ref<Object> camera;
  };
  std::vector<MultiStop> FurtherStopsMulti;
  size_t furtherStopCounter = 0;  // entries of FurtherStopsMulti taken so far

  // The track-switch lever's press and release.
  void TrackSlider_PointerDownClick();
  void TrackSlider_PointerUpClick();
  // Doors.
  void DoorsOpenAll();
  void DoorsClosedAll();
  void TrainMoveAgain();
  // Level end.
  void MissionCompleteMsg();
  // Panel buttons.
  void Pause_Click();
  void Resume_Click();
  void Restart_Click();
  void Menu_Click();
  void Next();
  // The loading sequence run before a scene is left.
  Sequence Load();

  void onCreate() override;
  void onStart() override;
  void onPhysicsStep() override;
  void onFrame() override;

 private:
  int sceneIndex() const;
  float trainSpeed() const;
  void raceBookkeeping();
  void trackSwitchLever();
  void doorButton();
  void failureChecks();
  void showFailure(bool withAdvert);
  void setDoors(bool open);
  void playClick();
  void takeNextIntermediateStop();
  void interstitial();
};

}  // namespace cl
