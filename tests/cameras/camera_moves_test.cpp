// The intro glide with its cuts, the exit shot and the follow cameras.
#include "cameras/camera_animation.h"
#include "cameras/fixture.h"
#include "cameras/smooth_follow.h"

namespace cl {
namespace {

// Steps moving cameras through frames and compares their poses with marker objects or worked-out
// positions. In Glide, build puts the intro camera 10 units from its first target, and arrival
// returns the time from which the later cuts are measured. The exit shot uses the same scene
// without calling build. Follow works in the fixture's default scene, a station level, while
// RaceFollow takes scene 17, where SmoothFollow chooses its target differently.
struct Glide : testing::CameraScene {
  Object *cam, *target1, *look, *target2, *target3;
  CameraAnimation* anim = nullptr;

  // Call this before arrival, which reads the camera and target created here.
  void build(float speed) {
    target1 = &object("Target1");
    target1->setPosition({0, 5, 10});
    look = &object("TruckLook");
    look->setPosition({0, 0, 50});
    target2 = &object("Target2");
    target2->setPositionAndRotation({30, 4, 0}, Quat::fromEuler(0, 90, 0));
    target3 = &object("Target3");
    target3->setPositionAndRotation({-30, 20, 0}, Quat::fromEuler(20, -90, 0));
    cam = &object("IntroCamera");
    cam->setPosition({0, 5, 0});
    anim = &cam->add<CameraAnimation>();
    anim->Target1 = target1;
    anim->TruckLook = look;
    anim->Target2 = target2;
    anim->Target3 = target3;
    anim->speed = speed;
  }
  // Stops waiting at 60 seconds of game time, so a camera that never arrives fails the caller's
  // check instead of looping forever.
  double arrival() {
    while (!samePlace(*cam, *target1) && now() < 60) engine.frame();
    return now();
  }
  // The limit is on the squared distance: 1e-6 means closer than 0.001 units.
  static bool samePlace(const Object& a, const Object& b) {
    return (a.position() - b.position()).sqrMagnitude() < 1e-6f;
  }
};

TEST_F(Glide, ArrivesThenCutsAtPlus4_5AndPlus11) {
  build(5);  // 10 units at 5 per second
  double at = arrival();
  EXPECT_NEAR(at, 2.0, 0.05);
  runUntil(at + 4.4);
  EXPECT_TRUE(samePlace(*cam, *target1));
  runUntil(at + 4.6);
  EXPECT_TRUE(samePlace(*cam, *target2));
  EXPECT_LT(angleBetween(cam->rotation(), target2->rotation()), 0.01f);
  runUntil(at + 10.9);
  EXPECT_TRUE(samePlace(*cam, *target2));
  runUntil(at + 11.1);
  EXPECT_TRUE(samePlace(*cam, *target3));
  runUntil(at + 30);
  EXPECT_TRUE(samePlace(*cam, *target3));
}

TEST_F(Glide, SpeedZeroNeverArrivesNorCuts) {
  build(0);
  runUntil(40);
  EXPECT_FLOAT_EQ(cam->position().z, 0);
  // The cuts are scheduled on arrival, so a camera that stays 10 units away has none pending.
  EXPECT_FALSE(anim->isScheduled("Target2Cam"));
}

TEST_F(Glide, StaysLevelWithTheLookPointStraightAbove) {
  build(5);
  // The point shares the camera's x and z, so there is no horizontal direction to face. Only pitch
  // and roll are checked, not the heading.
  look->setPosition({0, 80, 0});
  cam->setRotation(Quat::fromEuler(30, 40, 10));
  engine.frame();
  Vec3 e = cam->eulerAngles();
  EXPECT_NEAR(std::fmod(e.x + 360, 360), 0, 1e-3);
  EXPECT_NEAR(std::fmod(e.z + 360, 360), 0, 1e-3);
}

TEST_F(Glide, TheExitShotHoldsItsTargetFrom4_5SecondsOn) {
  Object& exitCam = object("ExitCamera", false);
  Object& target = object("CamTarget2");
  target.setPositionAndRotation({5, 6, 7}, Quat::fromEuler(0, 45, 0));
  auto& exitAnim = exitCam.add<CameraExitAnim>();
  exitAnim.CamAnimExit = &exitCam;
  exitAnim.CamTarget2 = &target;
  runUntil(1);
  // The 4.5 seconds run from the moment the camera is shown, here at 1 second, so the shot is due
  // at 5.5.
  exitCam.show();
  runUntil(5.4);
  EXPECT_FALSE(samePlace(exitCam, target));
  runUntil(5.6);
  EXPECT_TRUE(samePlace(exitCam, target));
  exitCam.setPosition({0, 0, 0});  // moved away: put back in the next frame
  engine.frame();
  EXPECT_TRUE(samePlace(exitCam, target));
}

struct Follow : testing::CameraScene {
  Object* train = &object("Train");
  Object* cam = &object("FollowCamera");
};

TEST_F(Follow, ZeroDampingKeepsHeadingAndHeightWhileTheTargetMoves) {
  auto& f = cam->add<SmoothFollowScript>();
  f.target = train;
  f.heightDamping = f.rotationDamping = 0;
  cam->setPositionAndRotation({0, 3, -15}, Quat::identity());
  engine.frame();
  // The camera keeps heading 0, looking along +Z, and so trails 15 units back along Z however the
  // train turns: x 100, z 50 - 15 = 35, height still 3.
  train->setPositionAndRotation({100, 40, 50}, Quat::fromEuler(0, 90, 0));
  engine.frame();
  EXPECT_NEAR(cam->position().y, 3, 1e-3);
  EXPECT_NEAR(cam->position().x, 100, 1e-3);
  EXPECT_NEAR(cam->position().z, 50 - 15, 1e-3);
  EXPECT_NEAR(cam->rotation().heading(), 0, 1e-2);
}

TEST_F(Follow, FullDampingSitsBehindAndAboveTheTargetLookingAtIt) {
  // Hidden first so that Target1 is set before show enables the component, which is when the
  // target is chosen.
  cam->hide();
  auto& f = cam->add<SmoothFollow>();
  f.Target1 = train;  // a station level: Target1 becomes the target when enabled
  // Damping this strong settles the camera within a single frame.
  f.rotationDamping = f.heightDamping = 1000;
  cam->show();
  train->setPositionAndRotation({10, 0, 10}, Quat::fromEuler(0, 90, 0));
  engine.frame();
  // Heading 90 faces +X, so 10 units behind (10, 0, 10) is x 0, z 10, and the camera sits 5 above.
  EXPECT_NEAR(distance(cam->position(), Vec3{0, 5, 10}), 0, 1e-3);
  Vec3 toTrain = (train->position() - cam->position()).normalized();
  EXPECT_GT(cam->forward().dot(toTrain), 0.9999f);
}

struct RaceFollow : testing::CameraScene {
  RaceFollow() : CameraScene(17) {}
};

TEST_F(RaceFollow, SmoothFollowKeepsItsOwnTargetOutsideTheStationLevels) {
  Object& car = object("Car");
  Object& train = object("Train");
  Object& cam = object("Cam", false);
  auto& f = cam.add<SmoothFollow>();
  f.target = &car;
  f.Target1 = &train;
  cam.show();
  engine.frame();
  EXPECT_EQ(f.target.get(), &car);
}

}  // namespace
}  // namespace cl
