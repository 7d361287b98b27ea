// The station jeep pushed toward a point by figures once the player train
// has met an object tagged "PBuggy2"; road traffic reaching it stops it,
// swaps its red light for the green one and lets the pushers fall idle.
#pragma once

#include "platform/animation.h"
#include "platform/scene.h"

namespace cl {

class JeepPush : public Component {
 public:
  Ref<Object> Target1;
  float speed = 0.0f;
  int counter = 0;  // 1 being pushed, 2 stopped
  Ref<Object> RedLight, GreenLight;

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Object& other) override;

 private:
  Ref<Object> _me;
};

class JeepPushCharacter : public Component {
 public:
  Ref<JeepPush> JeepPushScript;

  void onStart() override;
  void onFrame() override;

 private:
  Ref<Animator> anim;
  int idleParam_ = -1;
};

}  // namespace cl
