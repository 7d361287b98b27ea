// The camera-mode controller, one per level scene. It runs the intro (its
// camera on, a skip button after 7 s, the end at 27 s or on skip, when the
// level's panels appear), then holds the object set of the chosen mode every
// frame (0 static, 1 main, 2 cabin, 3 car), and from the final stop's door
// sequence on holds the exit camera instead.
#pragma once

#include "platform/scene.h"

namespace cl {

class GameMaster;

class CameraControllerScript : public Component {
 public:
  Ref<Object> MainCameraObj;
  Ref<Object> MainCameraTouchArea;
  Ref<Object> AnimationCameraObj;
  Ref<Object> StaticCameraObj;
  Ref<Object> CabinCameraObj;
  Ref<Object> CarCameraObj;
  Ref<Object> Driver;
  Ref<Object> CabinCameraTouchArea;
  Ref<Object> CarCameraTouchArea;
  Ref<Object> TutorialPanel;
  Ref<Object> DoorBtnsPanel;
  Ref<Object> RaceBtnPanel;
  Ref<Object> CameraBtnPanel;
  Ref<GameMaster> GameMasterScript;
  Ref<Object> CameraExit;
  // The current mode, shared by the whole class: it outlives a scene load.
  static int CamCounter;
  Ref<Object> SkipBtn;

  void CameraChangeBtn_Click();
  void MainCameraBtn_Click();
  void CabinCameraBtn_Click();
  void CarCameraBtn_Click();
  void SkiptBtanActive();
  void AnimationCam_False();
  void ads();

  void onStart() override;
  void onFrame() override;

 private:
  void applyMode(int mode);
};

// Hides the direct children of the engine's exterior while the cabin camera
// is on, so that they do not block its view; shows them all otherwise.
class TrainEngFalseOncabinCam : public Component {
 public:
  void onFrame() override;
};

}  // namespace cl
