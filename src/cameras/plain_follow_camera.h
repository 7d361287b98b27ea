// A plain chase camera: keeps a fixed offset behind and above its target in
// the target's heading, looking at a point just ahead of it. The levels use it
// as their driving camera.
#pragma once

#include "platform/scene.h"

namespace cl {

class PlainFollowCamera : public Component {
 public:
  Ref<Object> target;
  Vec3 offset{0, 7, -22};  // in the target's heading frame: up and behind
  float lookAhead = 45.0f;
  float lookHeight = 0.0f;

  void onStart() override { follow(); }
  void onLateFrame() override { follow(); }

 private:
  void follow();
};

}  // namespace cl
