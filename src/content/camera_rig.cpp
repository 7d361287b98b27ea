// The level's cameras: the driving rig with the static, main (orbit) and car
// cameras, the cabin camera and the driver inside the engine, the intro and
// exit shots with their viewpoints, and the intermediate stops' cameras. The
// camera actors of a level file move them; without those, every shot is
// placed from the train's start and the final station.
#include "cameras/camera_animation.h"
#include "cameras/camera_controller_script.h"
#include "cameras/orbit_camera.h"
#include "cameras/plain_follow_camera.h"
#include "cameras/smooth_follow.h"
#include "content/build_parts.h"
#include "content/level_builder.h"
#include "level/game_master.h"

namespace cl::content {

namespace {

// Draw order of the cameras shown at once: a directly selected mode set
// over the intro, the stop cameras over the driving ones, the exit shot
// over a static camera left on.
constexpr int kIntroDepth = 1;
constexpr int kModeDepth = 2;
constexpr int kStopDepth = 10;
constexpr int kExitShotDepth = 20;

Object& camera(Scene& scene, const char* name, Object* parent, int depth, bool shown) {
  Object& o = scene.create(name, parent);
  o.add<Camera>().depth = depth;
  o.setShown(shown);
  return o;
}

// A viewpoint: an empty object standing at `at` and looking at `look`.
Object& viewpoint(Scene& scene, const char* name, Object* parent, const Vec3& at,
                  const Vec3& look) {
  Object& o = scene.create(name, parent);
  o.setPosition(at);
  if ((look - at).sqrMagnitude() > 1e-8f) o.setRotation(Quat::lookRotation(look - at));
  return o;
}

// The parts of the engine's body move under one "Exterior" object, which
// the cabin view hides; sounds, effect places and the wreck stay where they
// are.
void gatherExterior(Scene& scene, Object& engine) {
  Object& exterior = scene.create("Exterior", &engine);
  std::vector<Object*> parts;
  for (Object* child : engine.children())
    for (const char* name : {"Body", "Stripe", "Windows", "Cab", "Wheel"})
      if (child->name() == name) parts.push_back(child);
  for (Object* p : parts) p->setParent(&exterior, false);
  exterior.add<TrainEngFalseOncabinCam>();
}

// The driver at the controls and the desk in front of him; the cabin camera
// looks over his shoulder.
void cabin(Scene& scene, Object& engine, CameraRig& rig) {
  const Color kDesk{0.18f, 0.2f, 0.24f, 1};
  part(scene, &engine, "CabinDesk", Shape::Box, {0, 1.7f, 6.9f}, {2.8f, 0.6f, 0.6f}, kDesk,
       "plastic");
  Object& driver = scene.create("Driver", &engine);
  driver.setLocalPosition({-0.7f, 1.0f, 5.8f});
  part(scene, &driver, "Torso", Shape::Box, {0, 1.0f, 0}, {0.55f, 0.8f, 0.35f},
       {0.15f, 0.25f, 0.5f, 1}, "cloth");
  part(scene, &driver, "Head", Shape::Sphere, {0, 1.65f, 0.02f}, {0.32f, 0.36f, 0.32f},
       {0.85f, 0.68f, 0.55f, 1}, "skin");
  part(scene, &driver, "Cap", Shape::Cylinder, {0, 1.86f, 0.02f}, {0.34f, 0.1f, 0.34f},
       {0.1f, 0.12f, 0.2f, 1}, "cloth");
  part(scene, &driver, "Arm", Shape::Box, {0.3f, 0.95f, 0.35f}, {0.14f, 0.14f, 0.7f},
       {0.15f, 0.25f, 0.5f, 1}, "cloth");
  driver.hide();
  rig.driver = &driver;
  Object& cab = camera(scene, "CabinCamera", &engine, kModeDepth, false);
  cab.get<Camera>()->nearClip = 0.1f;
  cab.get<Camera>()->fieldOfView = 65;
  cab.setLocalPosition({0.6f, 3.4f, 3.0f});
  cab.setLocalRotation(Quat::lookRotation(Vec3{0.3f, 2.4f, 14} - Vec3{0.6f, 3.4f, 3.0f}));
  rig.cabin = &cab;
}

}  // namespace

Cameras buildCameras(const BuildKit& k, const TrainRig& train, const StationParts& stations) {
  Scene& scene = k.scene;
  Cameras c;
  CameraRig& rig = c.rig;
  rig.engine = train.engine;
  const Vec3 start = train.engine->position();
  const Quat startHeading = train.engine->rotation().levelled();
  auto nearTrain = [&](Vec3 offset) { return start + startHeading.rotate(offset); };

  Object& driving = scene.create("MainStaticCamera");
  c.driving = &driving;
  Object& fixed = camera(scene, "StaticCamera", &driving, kModeDepth, false);
  auto& follow = fixed.add<PlainFollowCamera>();
  follow.target = train.engine;
  follow.offset = {0, 7, -22};
  rig.main = &fixed;
  Object& orbit = camera(scene, "MainCamera", &driving, kModeDepth, false);
  orbit.add<OrbitCamera>().target = train.engine;
  rig.orbit = &orbit;
  Object& car = camera(scene, "CarCamera", &driving, kModeDepth, false);
  auto& chase = car.add<SmoothFollowScript>();
  chase.target = train.engine;
  chase.distance = 14;
  chase.height = 4;
  car.setPosition(nearTrain({0, 4, -14}));
  rig.car = &car;

  gatherExterior(scene, *train.engine);
  cabin(scene, *train.engine, rig);

  // The intro: from high behind the train down to its side, a cut to the
  // platform and one to a view along the line ahead.
  Object& points = scene.create("CameraPoints");
  Object& intro = camera(scene, "IntroCamera", nullptr, kIntroDepth, true);
  intro.setPosition(nearTrain({45, 30, -70}));
  intro.setRotation(Quat::lookRotation(start - intro.position()).levelled());
  auto& anim = intro.add<CameraAnimation>();
  anim.speed = 9;
  rig.intro = &intro;
  rig.introGlideTo = &viewpoint(scene, "IntroGlideTo", &points, nearTrain({16, 5, 25}), start);
  rig.introLook = &viewpoint(scene, "IntroLook", &points, start, start);
  rig.introCut1 =
      &viewpoint(scene, "IntroCut1", &points, nearTrain({-9, 3, 30}), nearTrain({0, 2, -20}));
  rig.introCut2 =
      &viewpoint(scene, "IntroCut2", &points, nearTrain({0, 35, -60}), nearTrain({0, 0, 80}));
  anim.Target1 = rig.introGlideTo;
  anim.TruckLook = rig.introLook;
  anim.Target2 = rig.introCut1;
  anim.Target3 = rig.introCut2;

  // The exit shot: first beside the final platform, then a wide view.
  const Object& final = *stations.final.marker;
  const Vec3 end = final.position();
  const Quat endHeading = final.rotation().levelled();
  auto nearEnd = [&](Vec3 offset) { return end + endHeading.rotate(offset); };
  Object& exitShot = camera(scene, "ExitShotCamera", nullptr, kExitShotDepth, false);
  exitShot.setPosition(nearEnd({-14, 5, -35}));
  exitShot.setRotation(Quat::lookRotation(end - exitShot.position()));
  rig.exitShot = &exitShot;
  rig.exitShotCut =
      &viewpoint(scene, "ExitShotCut", &points, nearEnd({30, 18, 30}), nearEnd({0, 0, -10}));
  auto& exitAnim = exitShot.add<CameraExitAnim>();
  exitAnim.CamAnimExit = &exitShot;
  exitAnim.CamTarget2 = rig.exitShotCut;

  // One stop camera per intermediate station, each looking at its platform
  // from the platform's side of the line, so that the people getting off and
  // on are not behind the train.
  std::vector<bool> platformLeft;
  for (const StationDef& st : k.level.stations)
    if (st.role == StationRole::Intermediate) platformLeft.push_back(st.left);
  for (size_t i = 0; i < std::max<size_t>(1, stations.intermediates.size()); ++i) {
    std::string name = "ExitCamera" + std::to_string(i);
    Object& exit = camera(scene, name.c_str(), nullptr, kStopDepth, true);
    if (i < stations.intermediates.size()) {
      const Object& marker = *stations.intermediates[i].marker;
      const Vec3 at = marker.position();
      const float side = i < platformLeft.size() && !platformLeft[i] ? 1.0f : -1.0f;
      exit.setPosition(at + marker.rotation().levelled().rotate({side * 16, 7, -24}));
      exit.setRotation(Quat::lookRotation(at - exit.position()));
    }
    exit.hide();
    (i == 0 ? rig.exit : c.furtherExits.emplace_back()) = &exit;
  }
  return c;
}

void wireCameras(const BuildKit& kit, const HudCanvas& hud, const TrainRig& train,
                 const StationParts& stations, const Cameras& cameras) {
  Scene& scene = kit.scene;
  const CameraRig& rig = cameras.rig;
  auto touchArea = [&](Button* area, Object* cam) {
    if (auto* orbit = cam->get<OrbitCamera>()) {
      area->onPress.push_back(Binding::to(*orbit, &OrbitCamera::TouchArea_Down));
      area->onRelease.push_back(Binding::to(*orbit, &OrbitCamera::TouchArea_Up));
    }
  };
  touchArea(hud.mainTouchArea, rig.orbit);

  Object& o = scene.create("CameraController");
  auto& cc = o.add<CameraControllerScript>();
  cc.MainCameraObj = rig.orbit;
  cc.MainCameraTouchArea = &hud.mainTouchArea->object();
  cc.AnimationCameraObj = rig.intro;
  cc.StaticCameraObj = rig.main;
  cc.CabinCameraObj = rig.cabin;
  cc.CarCameraObj = rig.car;
  cc.Driver = rig.driver;
  cc.CabinCameraTouchArea = &hud.cabinTouchArea->object();
  cc.CarCameraTouchArea = &hud.carTouchArea->object();
  cc.RaceBtnPanel = hud.drivingPanel;
  cc.CameraBtnPanel = hud.cameraPanel;
  if (Object* gm = scene.findAny(kGameMaster)) cc.GameMasterScript = gm->get<GameMaster>();
  cc.CameraExit = rig.exitShot;
  cc.SkipBtn = &hud.skipIntro->object();
  hud.cameraChange->onClick.push_back(
      Binding::to(cc, &CameraControllerScript::CameraChangeBtn_Click));
  hud.skipIntro->onClick.push_back(Binding::to(cc, &CameraControllerScript::AnimationCam_False));

  buildRouteMap(kit, hud, train, stations);
}

}  // namespace cl::content
