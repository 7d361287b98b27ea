// Follow cameras: trail a target at a distance behind it and a height above
// it, turning with the target's heading and rising with its height at set
// rates, always looking at it. SmoothFollowScript steps every frame;
// SmoothFollow after the frame's movement, and in the station levels takes
// the train (Target1) as its target whenever it is enabled.
#pragma once

#include "platform/scene.h"

namespace cl {

// One follow step of `camera` toward its place behind `target`.
void followStep(Object& camera, const Object& target, float distance, float height,
                float heightDamping, float rotationDamping, float dt);

class SmoothFollowScript : public Component {
 public:
  Ref<Object> target;
  float distance = 15.0f;
  float height = 5.0f;
  float heightDamping = 3.0f;
  float rotationDamping = 3.0f;

  void onFrame() override;
};

class SmoothFollow : public Component {
 public:
  // Set by the scene: the follow settings.
  Ref<Object> target;
  float distance = 10.0f;
  float height = 5.0f;
  float rotationDamping = 0.0f;
  float heightDamping = 0.0f;
  Ref<Object> Target1;

  void onEnable() override;
  void onLateFrame() override;
};

}  // namespace cl
