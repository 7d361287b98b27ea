// The single-track event handler of the player train, switched on by the main
// handler at a "CollScript2" zone while the main one stays on. It answers a
// few of the main handler's zones on its own flags and shows the HUD's
// track-change buttons. Its flags are its own; the level's outcome still
// comes from the main handler.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class TrackFollower;
class AICarScript;
class DeerRun;
class TrainAiControllerzz;

class TrainCollisionScript2 : public Component {
 public:
  Ref<TrackFollower> TrainsplineController;
  bool TrainStopBool = false;
  bool MissionFailedBool = false;
  bool MissionCompleteBool = false;
  Ref<Object> SpeedLimitUI;
  Ref<Object> StationCrossUI;
  Ref<Object> TrackBusyUI;
  Ref<Object> TrainManager;
  Ref<Object> AiTrainManager;
  Ref<Object> DupPlayerTrainPos;
  Ref<Object> DupAITrainPos;
  const ObjectTemplate* Metal_effectPrefab = nullptr;
  Ref<Object> MetalEffectPos;
  const AudioClip* MetalSound = nullptr;
  Ref<Object> TrackChangeRightButton;
  // Shown one per "TrackChnage1" zone, in order.
  std::vector<Ref<Object>> TrackChangeButtons;
  int i = 0;
  std::vector<Ref<AICarScript>> AICarScriptArray;
  std::vector<Ref<DeerRun>> DeerRunArray;
  Ref<TrainAiControllerzz> TrainAiControllerzzScript;

  // Scheduled actions.
  void LevelFailDelay();
  void DelayTrainActive();

  void onFrame() override;
  void onTriggerStay(Object& other) override;
  void onTriggerEnter(Object& other) override;
};

}  // namespace cl
