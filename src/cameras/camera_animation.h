// The level's cinematic shots. CameraAnimation runs the intro shot on the
// intro camera: a glide to Target1 while turning level toward TruckLook, a
// hold of 4.5 s, a cut to Target2 and 6.5 s later one to Target3.
// CameraExitAnim holds the exit camera at CamTarget2 from 4.5 s after it
// becomes active.
#pragma once

#include "platform/scene.h"

namespace cl {

class CameraAnimation : public Component {
 public:
  Ref<Object> Target1;
  float speed = 0.0f;
  Ref<Object> TruckLook;
  Ref<Object> Target2;
  Ref<Object> Target3;

  void Target2Cam();
  void Target3Cam();

  void onEnable() override;
  void onFrame() override;

 private:
  int counter = 0;
  Ref<Object> _me;
  bool MoveBool = true;
};

class CameraExitAnim : public Component {
 public:
  Ref<Object> CamAnimExit;
  Ref<Object> CamTarget2;

  void CamPos2();
  void onFrame() override;
};

}  // namespace cl
