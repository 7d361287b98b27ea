// The passenger groups, the train's event handler and controls, and the
// level controller: every reference the rules use and every button binding.
#include "content/build_parts.h"
#include "content/level_builder.h"
#include "level/game_master.h"
#include "platform/audio.h"
#include "train/train_collision_script.h"
#include "train/train_move.h"

namespace cl::content {

namespace {

// Crash sparks: a bright little burst, destroyed by whoever spawns it.
const ObjectTemplate kSparks{"MetalEffect", "Untagged", [](Object& o) {
                               auto& r = o.add<Renderer>();
                               r.shape = Shape::Sphere;
                               r.size = {1.6f, 1.6f, 1.6f};
                               r.material = {"sparks", {1.0f, 0.65f, 0.1f, 1}, {}, {}};
                             }};

// Puts the event handler on the engine object itself. The reference is returned because three
// later steps need this same handler: wireTraffic, the TrainMove built by wireControls, and the
// GameMaster.
TrainCollisionScript& wireHandler(const BuildKit& kit, const HudCanvas& hud,
                                  const TrainRig& train) {
  auto& handler = train.engine->add<TrainCollisionScript>();
  handler.TrainsplineController = train.follower;
  handler.SpeedLimitUI = &hud.speedLimit->object();
  handler.StationCrossUI = &hud.stationCross->object();
  handler.TrackBusyUI = &hud.trackBusy->object();
  handler.TrainManager = train.rig;
  handler.DupPlayerTrainPos = train.wreck;
  // The handler keeps only the address of the template. kSparks has static storage, so the address
  // stays valid after this function returns; a template local to the function would leave it
  // dangling.
  handler.Metal_effectPrefab = &kSparks;
  handler.MetalEffectPos = train.metalPos;
  handler.MetalSound = kit.level.train.crashSound;
  return handler;
}

// Needs the handler from wireHandler, because TrainMove gets a pointer to it. The component goes
// on the engine too, beside the handler.
void wireControls(const HudCanvas& hud, const TrainRig& train, TrainCollisionScript& handler) {
  auto& move = train.engine->add<TrainMove>();
  move.splineController = {train.follower};
  move.TrainManagerScript = train.consist;
  for (Object* w : train.wheels) move.Wheels.push_back(w);
  move.ScrollbarSize = hud.throttle;
  move.ImagFill = hud.throttleFill;
  move.TrainSound = train.engineSound;
  move.BrakeOff = &hud.brakeOff->object();
  move.BrakeON = &hud.brakeOn->object();
  move.TrainIdleSound = train.idleSound;
  move.TrainBrakeSound = train.brakeSound;
  move.TrainHornSound = train.hornSound;
  move.TrainCollisionScriptScript = &handler;
  // Brake and horn are bound to press and release instead of click, so TrainMove learns both when
  // the touch starts and when it ends. A click binding would deliver a single event and leave
  // nothing to end the braking or the horn.
  hud.brake->onPress.push_back(Binding::to(move, &TrainMove::BrakesApply_Click));
  hud.brake->onRelease.push_back(Binding::to(move, &TrainMove::BrakesApplyOFF_Click));
  hud.horn->onPress.push_back(Binding::to(move, &TrainMove::Horn_Click));
  hud.horn->onRelease.push_back(Binding::to(move, &TrainMove::Horn_UnClick));
}

// The track switch reports grasp and letting go separately, while the other controls here act on a
// completed click. Restart and Menu exist once per panel, so three buttons lead to the same
// method.
void bindButtons(const HudCanvas& hud, GameMaster& gm) {
  hud.openDoor->onClick.push_back(Binding::to(gm, &GameMaster::DoorsOpenAll));
  hud.closeDoor->onClick.push_back(Binding::to(gm, &GameMaster::DoorsClosedAll));
  hud.trackSwitch->onPress.push_back(Binding::to(gm, &GameMaster::TrackSlider_PointerDownClick));
  hud.trackSwitch->onRelease.push_back(Binding::to(gm, &GameMaster::TrackSlider_PointerUpClick));
  hud.pause->onClick.push_back(Binding::to(gm, &GameMaster::Pause_Click));
  hud.resume->onClick.push_back(Binding::to(gm, &GameMaster::Resume_Click));
  for (Button* b : {hud.pauseRestart, hud.failedRestart, hud.completeRestart})
    b->onClick.push_back(Binding::to(gm, &GameMaster::Restart_Click));
  for (Button* b : {hud.pauseMenu, hud.failedMenu, hud.completeMenu})
    b->onClick.push_back(Binding::to(gm, &GameMaster::Menu_Click));
  hud.next->onClick.push_back(Binding::to(gm, &GameMaster::Next));
}

}  // namespace

// The order matters: the handler comes first, since traffic, controls and the level controller
// refer to it. The object created under kGameMaster is the one wireCameras later finds by that
// name, so wireCameras has to run after this function.
void wireControllers(const BuildKit& kit, const TrackParts& tracks, const StationParts& stations,
                     const HudCanvas& hud, const TrainRig& train, const Cameras& cameras) {
  Scene& scene = kit.scene;
  Object& passengers = scene.create("Passengers");
  // Makes an empty group under "Passengers" with its starting visibility. Only the enter0 and
  // static0 groups begin shown; the other four wait hidden.
  auto group = [&](const char* name, bool shown) {
    Object& o = scene.create(name, &passengers);
    o.setShown(shown);
    return &o;
  };
  Object* enter = group("PassangerEnter", false);
  Object* exit = group("PassangerExit", false);
  Object* enter0 = group("PassangerEnter0", true);
  Object* static0 = group("StaticPassanger0", true);
  Object* enterAgain0 = group("PassangerEnterAgian0", false);
  Object* exit0 = group("PassangerExit0", false);

  TrainCollisionScript& handler = wireHandler(kit, hud, train);
  wireTraffic(scene, handler, train);
  wireControls(hud, train, handler);

  Object& gmObject = scene.create(kGameMaster);
  gmObject.add<AudioSource>();
  auto& gm = gmObject.add<GameMaster>();
  gm.PassangerTrain = train.rig;
  gm.PassangerTrain_BrakeBtn = &hud.brake->object();
  gm.TrainEngineController = train.follower;
  gm.TrainCollisionScriptScript = &handler;
  gm.TrainObj = train.engine;
  // Set even in a level without intermediate stations, because buildCameras makes at least one
  // stop camera.
  gm.ExitCamera0 = cameras.rig.exit;
  gm.PassangerTrain_Stations = stations.root;
  gm.PassangerTrain_HornBtn = &hud.horn->object();
  gm.KPH = hud.speed;
  gm.FillKPH = hud.speedGauge;
  gm.DistanceScrolbar = hud.distanceBar;
  gm.TrackChangeSlider = hud.trackSwitch;
  // The lever's junctions; the single-track section's buttons switch the rest.
  const auto& junctions = kit.level.junctions;
  // Both lists must be in the same order, as index i pairs a built junction with its definition.
  // The size test comes first so that junctions[i] is not read past the end: with three built
  // junctions and two definitions, the third goes to the lever unconditionally.
  for (size_t i = 0; i < tracks.junctions.size(); ++i)
    if (i >= junctions.size() || junctions[i].byLever())
      gm.TrackChangeObject.push_back(tracks.junctions[i]);
  const auto& stops = stations.intermediates;
  gm.TargetObj = stops.empty() ? stations.final.marker : stops[0].marker;
  gm.StationDistance = hud.distance;
  // Index 0 is the engine and 1 to 4 are the coaches. The indices are not checked, so the train
  // rig must supply at least five animators.
  gm.TrainEngineAnim = train.animators[0];
  gm.TrainBuggy1Anim = train.animators[1];
  gm.TrainBuggy2Anim = train.animators[2];
  gm.TrainBuggy3Anim = train.animators[3];
  gm.TrainBuggy4Anim = train.animators[4];
  gm.RaceBtnPanel = hud.drivingPanel;
  gm.CloseDoorBtn = &hud.closeDoor->object();
  gm.OpenDoorBtn = &hud.openDoor->object();
  gm.PassangerEnter = enter;
  gm.PassangerExit = exit;
  gm.PassangerEnter0 = enter0;
  gm.StaticPassanger0 = static0;
  gm.PassangerEnterAgian0 = enterAgain0;
  gm.PassangerExit0 = exit0;
  gm.MainStaticCamera = cameras.driving;
  gm.MissionFailed = &hud.failedPanel->object();
  gm.MissionComplete = &hud.completePanel->object();
  gm.PausePanel = &hud.pausePanel->object();
  gm.StationDistinationPoint = stations.final.marker;
  if (!stops.empty()) {
    gm.StationDistinationPointMulti = stops[0].marker;
    gm.MissionFailedColliderMulti = stops[0].failZone;
  }
  // The target after the first stop. With stops A, B and C, TargetObj is A, this is B, and the
  // loop below adds B and C. Their cameras are furtherExits[0] and [1], hence i - 1, since A's
  // camera is the rig's own exit camera. With one stop this is the final marker; with none, both
  // targets are.
  gm.TargetObjMulti = stops.size() > 1 ? stops[1].marker : stations.final.marker;
  // The intermediate stations after the first, taken in turn when the doors
  // close at the one before.
  for (size_t i = 1; i < stops.size(); ++i)
    gm.FurtherStopsMulti.push_back(
        {stops[i].marker, stops[i].failZone, cameras.furtherExits[i - 1]});
  gm.btn_click = kit.level.train.clickSound;
  bindButtons(hud, gm);
}

}  // namespace cl::content
