// A wagon that rolls toward a point for 1.5 s each time it is enabled, and
// a camera that keeps looking at a point for the same 1.5 s.
#pragma once

#include "platform/scene.h"

namespace cl {

class WagonAnim : public Component {
 public:
  Ref<Object> Target1;
  float speed = 0.0f;

  int state() const { return counter; }
  void StopCall();
  void onEnable() override;
  void onFrame() override;

 private:
  int counter = 0;  // 1 rolling, 2 stopped
};

class WagonAnimCam : public Component {
 public:
  Ref<Object> Target1;

  int state() const { return counter; }
  void StopCall();
  void onEnable() override;
  void onFrame() override;

 private:
  int counter = 0;  // 1 tracking, 2 stopped
};

}  // namespace cl
