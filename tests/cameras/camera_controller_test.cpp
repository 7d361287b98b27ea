// The camera modes: the intro, the mode cycle and its object sets, the
// direct selections, the exit view and the engine's exterior in the cabin.
#include "cameras/camera_controller_script.h"
#include "cameras/fixture.h"
#include "cameras/orbit_camera.h"
#include "level/game_master.h"

namespace cl {
namespace {

// Runs a CameraControllerScript over plain named objects, frame by frame, and reads back which of
// them are shown. The constructor wires the objects, leaves a stale mode in the static CamCounter
// and runs one frame, so a test begins with the intro already on. From there a test lets game time
// pass or calls endIntro, then changes the mode through CamCounter or the button handlers. A
// mode's set of objects is applied during a frame, so a changed counter shows only after the next
// one.
struct Modes : testing::CameraScene {
  CameraControllerScript* cc = nullptr;
  GameMaster* gm = nullptr;
  Object *intro, *fixed, *main, *mainArea, *cabin, *cabinArea, *driver, *car, *carArea, *exit,
      *skip, *hud, *camPanel, *exterior, *body, *wheel;

  Modes() {
    intro = &object("Intro", false);
    fixed = &object("Static");
    main = &object("Main");
    mainArea = &object("MainArea");
    cabin = &object("Cabin");
    cabinArea = &object("CabinArea");
    driver = &object("Driver");
    car = &object("Car");
    carArea = &object("CarArea");
    exit = &object("Exit", false);
    skip = &object("Skip", false);
    hud = &object("Hud", false);
    camPanel = &object("CameraPanel", false);
    exterior = &object("Exterior");
    body = &object("Body", true, exterior);
    wheel = &object("Wheel", true, exterior);
    // The component sits on the parent, while the tests read the shown flags of its children, Body
    // and Wheel.
    exterior->add<TrainEngFalseOncabinCam>();
    gm = &object("GameMaster").add<GameMaster>();
    gm->setEnabled(false);  // only its exit flag is read here
    cc = &object("CameraController").add<CameraControllerScript>();
    cc->MainCameraObj = main;
    cc->MainCameraTouchArea = mainArea;
    cc->AnimationCameraObj = intro;
    cc->StaticCameraObj = fixed;
    cc->CabinCameraObj = cabin;
    cc->CarCameraObj = car;
    cc->Driver = driver;
    cc->CabinCameraTouchArea = cabinArea;
    cc->CarCameraTouchArea = carArea;
    cc->RaceBtnPanel = hud;
    cc->CameraBtnPanel = camPanel;
    cc->GameMasterScript = gm;
    cc->CameraExit = exit;
    cc->SkipBtn = skip;
    CameraControllerScript::CamCounter = 3;  // left over from another level
    engine.frame();
  }
  // Which of the mode cameras are shown, as a word.
  std::string shownSet() const {
    std::string s;
    // Names are joined in the order of this list, not in the order of switching on: static and
    // cabin together give "static+cabin", and no camera gives an empty string.
    for (auto [o, name] :
         {std::pair{fixed, "static"}, {main, "main"}, {cabin, "cabin"}, {car, "car"}})
      if (o->shownSelf()) s += std::string(s.empty() ? "" : "+") + name;
    return s;
  }
  // Ending the intro hides its camera at once, but the static camera of mode 0 comes on only with
  // the frame that follows.
  void endIntro() {
    cc->AnimationCam_False();
    engine.frame();
  }
};

TEST_F(Modes, TheIntroRunsFirstWithNoModeCamera) {
  EXPECT_EQ(CameraControllerScript::CamCounter, 0);
  EXPECT_TRUE(intro->shownSelf());
  EXPECT_EQ(shownSet(), "");
  EXPECT_FALSE(driver->shownSelf());
  // The times checked lie just before and just after 7 seconds, because a change can only fall on
  // a frame.
  runUntil(6.9);
  EXPECT_FALSE(skip->shownSelf());
  runUntil(7.05);
  EXPECT_TRUE(skip->shownSelf());
  runUntil(27.05);
  EXPECT_FALSE(intro->shownSelf());
  EXPECT_FALSE(skip->shownSelf());
  EXPECT_TRUE(hud->shownSelf());
  EXPECT_TRUE(camPanel->shownSelf());
  EXPECT_EQ(shownSet(), "static");
}

TEST_F(Modes, SkipAtTenSecondsEndsTheIntroAndNothingHappensAt27) {
  runUntil(10);
  cc->AnimationCam_False();
  EXPECT_FALSE(intro->shownSelf());
  EXPECT_TRUE(hud->shownSelf());
  // Ending the intro shows this panel, so hiding it by hand would reveal a second ending at 27
  // seconds.
  hud->hide();  // as the pause panel would
  runUntil(30);
  EXPECT_FALSE(hud->shownSelf());
}

TEST_F(Modes, FourPressesStepThroughMainCabinAndCarBackToStatic) {
  endIntro();
  std::vector<std::string> seen{shownSet()};
  // The counter goes 0, 1, 2, 3 and back to 0, which gives five entries with the starting one.
  for (int i = 0; i < 4; ++i) {
    cc->CameraChangeBtn_Click();
    engine.frame();
    seen.push_back(shownSet());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"static", "main", "cabin", "car", "static"}));
  EXPECT_EQ(CameraControllerScript::CamCounter, 0);
}

TEST_F(Modes, TheCabinHidesTheExteriorAndShowsTheDriver) {
  endIntro();
  CameraControllerScript::CamCounter = 2;
  engine.frame();
  EXPECT_TRUE(driver->shownSelf());
  EXPECT_TRUE(cabinArea->shownSelf());
  EXPECT_FALSE(body->shownSelf());
  EXPECT_FALSE(wheel->shownSelf());
  CameraControllerScript::CamCounter = 3;
  engine.frame();
  wheel->hide();  // hidden by something else: shown again all the same
  engine.frame();
  EXPECT_FALSE(driver->shownSelf());
  EXPECT_TRUE(body->shownSelf());
  EXPECT_TRUE(wheel->shownSelf());
}

TEST_F(Modes, ADirectSelectionWhileDrivingLastsOneFrame) {
  endIntro();
  cc->CabinCameraBtn_Click();
  // The handler shows the cabin camera at once on top of the static one. The mode is still 0, so
  // the next frame applies the static set again.
  EXPECT_EQ(shownSet(), "static+cabin");
  engine.frame();
  EXPECT_EQ(shownSet(), "static");
}

TEST_F(Modes, TheKeysSelectDuringTheIntroOnly) {
  engine.input().queueKey(Key::K, true);
  engine.frame();
  EXPECT_EQ(shownSet(), "cabin");
  EXPECT_TRUE(driver->shownSelf());
  endIntro();  // still held: the mode set overrides it
  EXPECT_EQ(shownSet(), "static");
}

TEST_F(Modes, TheExitViewKeepsAStaticCameraThatWasOn) {
  endIntro();
  // Two presses without a frame between them still count as two, taking the mode from 0 to 2.
  cc->CameraChangeBtn_Click();
  cc->CameraChangeBtn_Click();
  engine.frame();
  EXPECT_EQ(shownSet(), "cabin");
  // The cabin mode had hidden the static camera. Shown by hand here, it stays on when the exit
  // view hides the cabin camera.
  fixed->show();
  gm->ExitCamBool = true;
  engine.frame();
  EXPECT_TRUE(exit->shownSelf());
  EXPECT_EQ(shownSet(), "static");
  EXPECT_FALSE(driver->shownSelf());
}

TEST_F(Modes, PinchZoomsTheOrbitCameraOnlyInTheMainMode) {
  endIntro();
  Object& target = object("Train");
  // An orbit camera that stays on in every mode: only the mode gates its zoom.
  auto& orbit = object("Orbit").add<OrbitCamera>();
  orbit.target = &target;
  orbit.distance = 30;
  // Mode 1 comes last, so the distance must stay at 30 through the other three and the final check
  // sees exactly one zoom.
  for (int mode : {0, 2, 3, 1}) {
    CameraControllerScript::CamCounter = mode;
    engine.frame();
    orbit.TouchArea_Down();
    // The fingers start 200 pixels apart and end at 540 and 660, which is 120 apart.
    pinch({500, 300}, {700, 300}, {40, 0}, {-40, 0});  // closing by 80 pixels
    if (mode != 1) {
      EXPECT_FLOAT_EQ(orbit.distance, 30) << "mode " << mode;
    }
  }
  EXPECT_FLOAT_EQ(orbit.distance, 30 + 80 * orbit.pinchSpeed);
}

}  // namespace
}  // namespace cl
