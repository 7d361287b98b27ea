// The player train's event handler: zones along the route, other trains and
// road cars reach the train as trigger and collision events, and become
// flags, counters, messages, the start of other actors and crash sequences.
// The level controller reads the flags every frame and decides what the
// level does.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class TrackFollower;
class AICarScript;
class DeerRun;
class TrainCollisionScript2;
class TrainAiControllerzz;
class JeepPush;

class TrainCollisionScript : public Component {
 public:
  Ref<TrackFollower> TrainsplineController;
  bool TrainStopBool = false;
  bool TrainStopBoolMulti = false;
  int TrainStopCounter = 0;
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
  bool TrackChangeRightBool = false;
  bool TrackChangeLefttBool = false;
  int i = 0;
  std::vector<Ref<AICarScript>> AICarScriptArray;
  std::vector<Ref<DeerRun>> DeerRunArray;
  Ref<TrainCollisionScript2> CollisionScript2;
  Ref<TrainAiControllerzz> TrainAiControllerzzScript;
  std::vector<Ref<TrainAiControllerzz>> TrainAiControllerScriptMulti;
  int j = 0;
  std::vector<Ref<Object>> DupAITrainPosMulti;
  std::vector<Ref<Object>> AiTrainManagerMulti;
  Ref<JeepPush> JeepPushScript;
  int PlayerTraincounter = 0;
  int PlayerTrainPoints = 0;
  Ref<Image> RightIndicator;
  Ref<Image> LeftIndicator;

  // Scheduled actions.
  void LevelFailDelay();
  void DelayTrainActive();
  void DelayTrainActiveMulti();
  void DelayTrafficAccident();
  void RightBoolFalse_Delay();
  void LeftBoolFalse_Delay();

  void onEnable() override;
  void onDisable() override;
  void onTriggerStay(Object& other) override;
  void onTriggerEnter(Object& other) override;
  void onCollisionBegin(const Collision& collision) override;

 private:
  // The intermediate stop this handler registered is still standing, and
  // whether the doors have since released it.
  bool multiStopHeld_ = false;
  bool multiStopReleased_ = false;
  void vibrate();
  void crashFlash();
  void sparksAt(const ContactPoint& contact);
  void pushCar(Object& car);
};

}  // namespace cl
