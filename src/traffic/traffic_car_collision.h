// The crossing car's accident: when the player's train touches the car, the
// crossing cars' drivers stop, the car is thrown with sparks and a crash
// sound, the running train gives way to its wreck double, and 6.7 s after
// the touch a class-wide flag tells the level controller the level is lost.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class AICarScript;

class TrafficCarCollision final : public Component {
 public:
  std::vector<Ref<AICarScript>> AICarScriptArray;
  const ObjectTemplate* Metal_effectPrefab = nullptr;
  Ref<Object> MetalEffectPos;
  const AudioClip* MetalSound = nullptr;
  Ref<Object> DupPlayerTrain;
  Ref<Object> TrainManager;
  // Class-wide failure flag: set when a road car has hit the train. Level
  // state: every level starts with it false.
  static inline bool MissionFailedBool = false;

  // Scheduled actions.
  void DelayTrafficAccident();
  void LevelFailDelay();

  void onStart() override;
  void onTriggerEnter(Object& other) override;
  void onCollisionBegin(const Collision& collision) override;

 private:
  void touched(const Object& other);
};

}  // namespace cl
