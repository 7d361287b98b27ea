/*
 * Chooses which camera of a level is shown. After the intro, onFrame applies the view held in
 * CamCounter every frame, so a lasting change of view goes through that counter. The intro camera
 * holds this back until AnimationCam_False hides it, and the game master's exit flag overrides
 * both.
 */
#include "cameras/camera_controller_script.h"

#include "common/scene_helpers.h"
#include "level/game_master.h"
#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {

// Static, so TrainEngFalseOncabinCam can read it without a reference; onStart resets it because it
// outlives the scene.
int CameraControllerScript::CamCounter = 0;

void CameraControllerScript::CameraChangeBtn_Click() {
  // The views go round as 0, 1, 2, 3 and back to 0.
  CamCounter = CamCounter + 1;
  if (CamCounter > 3) CamCounter = 0;
}

void CameraControllerScript::MainCameraBtn_Click() {
  show(MainCameraObj);
  show(MainCameraTouchArea);
  hide(CabinCameraObj);
  hide(CabinCameraTouchArea);
  hide(Driver);
  hide(CarCameraObj);
  hide(CarCameraTouchArea);
}

void CameraControllerScript::CabinCameraBtn_Click() {
  hide(MainCameraTouchArea);
  hide(MainCameraObj);
  show(CabinCameraObj);
  show(CabinCameraTouchArea);
  show(Driver);
  hide(CarCameraObj);
  hide(CarCameraTouchArea);
}

void CameraControllerScript::CarCameraBtn_Click() {
  hide(MainCameraTouchArea);
  hide(MainCameraObj);
  hide(CabinCameraObj);
  hide(CabinCameraTouchArea);
  hide(Driver);
  show(CarCameraObj);
  show(CarCameraTouchArea);
}

void CameraControllerScript::SkiptBtanActive() {
  show(SkipBtn);
}

void CameraControllerScript::AnimationCam_False() {
  // When the intro is ended before its timer, the pending call is dropped, so the panels are not
  // forced open again later.
  cancelScheduled("AnimationCam_False");
  show(TutorialPanel);
  show(DoorBtnsPanel);
  show(RaceBtnPanel);
  show(CameraBtnPanel);
  show(StaticCameraObj);
  // Hiding this camera is what lets onFrame start applying CamCounter.
  hide(AnimationCameraObj);
  hide(SkipBtn);
}

void CameraControllerScript::ads() {
  if (AdService* service = engine().ads()) {
    service->requestPreloadedInterstitial(InterstitialUnit::ModeSelection);
    service->showPreloadedInterstitial(InterstitialUnit::ModeSelection);
  }
}

void CameraControllerScript::onStart() {
  CamCounter = 0;
  show(AnimationCameraObj);
  hide(MainCameraObj);
  hide(MainCameraTouchArea);
  for (const Ref<Object>* o : {&StaticCameraObj, &CabinCameraObj, &CabinCameraTouchArea, &Driver,
                               &CarCameraObj, &CarCameraTouchArea})
    hide(*o);
  schedule("SkiptBtanActive", 7.0, &CameraControllerScript::SkiptBtanActive);
  // With the skip button due at 7 s, the intro can be cut short during its last 20 s.
  schedule("AnimationCam_False", 27.0, &CameraControllerScript::AnimationCam_False);
}

void CameraControllerScript::applyMode(int mode) {
  // A number outside 0 to 3 changes nothing, rather than hiding every camera.
  if (mode < 0 || mode > 3) return;
  setShown(StaticCameraObj, mode == 0);
  setShown(MainCameraObj, mode == 1);
  setShown(MainCameraTouchArea, mode == 1);
  setShown(CabinCameraObj, mode == 2);
  setShown(CabinCameraTouchArea, mode == 2);
  setShown(Driver, mode == 2);
  setShown(CarCameraObj, mode == 3);
  setShown(CarCameraTouchArea, mode == 3);
}

void CameraControllerScript::onFrame() {
  const Input& in = engine().input();
  if (in.key(Key::J)) MainCameraBtn_Click();
  if (in.key(Key::K)) CabinCameraBtn_Click();
  if (in.key(Key::L)) CarCameraBtn_Click();

  GameMaster* gm = GameMasterScript.get();
  // Tested before the intro, so the exit shot wins over it. The return keeps applyMode from
  // bringing a hidden camera back in the same frame.
  if (gm && gm->ExitCamBool) {
    show(CameraExit);
    for (const Ref<Object>* o : {&MainCameraTouchArea, &MainCameraObj, &CabinCameraObj, &Driver,
                                 &CabinCameraTouchArea, &CarCameraObj, &CarCameraTouchArea})
      hide(*o);
    return;
  }
  Object* intro = AnimationCameraObj.get();
  // Without this the static camera, mode 0, would be shown during the intro.
  if (intro && intro->shownInHierarchy()) return;
  applyMode(CamCounter);
}

void TrainEngFalseOncabinCam::onFrame() {
  // Mode 2 is the cabin view. Only the direct children are switched; the object itself is left as
  // it is.
  bool shown = CameraControllerScript::CamCounter != 2;
  for (Object* child : object().children()) child->setShown(shown);
}

}  // namespace cl
