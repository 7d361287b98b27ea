// The parts of a built level and the functions that make them. The level
// builder calls them in a fixed order and hands each one what the earlier
// parts made; the creation order of the objects is the order of the calls.
#pragma once

#include <vector>

#include "content/build_kit.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/widgets.h"

namespace cl {
class TrackFollower;
class TrainConsist;
class TrainCollisionScript;
}  // namespace cl

namespace cl::content {

// The first component of a kind in the scene, or null.
template <class T>
T* first(const Scene& scene) {
  for (T* t : scene.componentsOf<T>()) return t;
  return nullptr;
}

// Tracks, links and junctions, with rails along every track.
struct TrackParts {
  std::vector<Object*> junctions;  // in route order, each with a TrackJunction
};
TrackParts buildTracks(const BuildKit& kit);

// Platforms, and for every station but the start a stop zone, the
// "MissionFailed" zone behind it and its destination marker.
struct StationStop {
  Object* marker = nullptr;
  Object* failZone = nullptr;
};
struct StationParts {
  Object* root = nullptr;
  std::vector<StationStop> intermediates;  // in route order
  StationStop final;
};
StationParts buildStations(const BuildKit& kit);

// Every control and message of the level's canvas.
struct HudCanvas {
  Object* drivingPanel = nullptr;
  Image *rightArrow = nullptr, *leftArrow = nullptr, *throttleFill = nullptr, *speedGauge = nullptr,
        *brakeOff = nullptr, *brakeOn = nullptr;
  Scrollbar* throttle = nullptr;
  Button *brake = nullptr, *horn = nullptr, *pause = nullptr, *openDoor = nullptr,
         *closeDoor = nullptr, *resume = nullptr, *pauseRestart = nullptr, *pauseMenu = nullptr,
         *failedRestart = nullptr, *failedMenu = nullptr, *next = nullptr,
         *completeRestart = nullptr, *completeMenu = nullptr;
  Slider *trackSwitch = nullptr, *distanceBar = nullptr;
  Text *speed = nullptr, *distance = nullptr, *speedLimit = nullptr, *stationCross = nullptr,
       *trackBusy = nullptr;
  Panel *pausePanel = nullptr, *failedPanel = nullptr, *completePanel = nullptr;
  // Cameras and the route map: the invisible touch regions that steer the
  // cameras, the camera-button panel, the intro's skip button and the map's
  // own canvas.
  Button *mainTouchArea = nullptr, *cabinTouchArea = nullptr, *carTouchArea = nullptr;
  Object* cameraPanel = nullptr;
  Button *cameraChange = nullptr, *mapShow = nullptr, *skipIntro = nullptr;
  Object* mapCanvas = nullptr;
  Button *mapHide = nullptr, *plainMap = nullptr, *routeMap = nullptr;
};
HudCanvas buildHudCanvas(Scene& scene);
// A button of the level's canvas with its caption from the string table.
Button& hudButton(Scene& scene, Object* parent, std::string name, const char* labelId, Vec2 anchor,
                  Vec2 offset, Vec2 size);

// The passenger train: engine, coaches, sounds, crash effect place and wreck.
struct TrainRig {
  Object *rig = nullptr, *engine = nullptr, *metalPos = nullptr, *wreck = nullptr;
  Object *idleSound = nullptr, *brakeSound = nullptr, *hornSound = nullptr;
  TrackFollower* follower = nullptr;
  TrainConsist* consist = nullptr;
  AudioSource* engineSound = nullptr;
  std::vector<Animator*> animators;  // engine first, then the coaches
  std::vector<Object*> wheels;
};
TrainRig buildTrainRig(const BuildKit& kit);

// The cameras of the four modes, the intro and exit shots, the
// intermediate stops' cameras and the route map's camera and pictures.
struct Cameras {
  CameraRig rig;
  Object* driving = nullptr;          // the rig of the driving cameras (MainStaticCamera)
  std::vector<Object*> furtherExits;  // one per intermediate station after the first
};
Cameras buildCameras(const BuildKit& kit, const TrainRig& train, const StationParts& stations);
// The camera controller and the route map, once the level controller exists.
void wireCameras(const BuildKit& kit, const HudCanvas& hud, const TrainRig& train,
                 const StationParts& stations, const Cameras& cameras);

// The route map: its camera looking down on the level, the plain and the
// route map pictures, the drawn route, the train's arrow and the
// destination, drawn only by the map camera, and the map's buttons bound.
void buildRouteMap(const BuildKit& kit, const HudCanvas& hud, const TrainRig& train,
                   const StationParts& stations);

// The actors of one stage, in file order.
void buildActors(const BuildKit& kit, ActorStage stage, ActorContext& context);

// The passenger groups, the train's handler and controls, and the level
// controller with every reference and button binding.
void wireControllers(const BuildKit& kit, const TrackParts& tracks, const StationParts& stations,
                     const HudCanvas& hud, const TrainRig& train, const Cameras& cameras);

// The rival trains' references (race rival, rank label, oncoming trains),
// once the controllers are wired. Fails when a race level has no rival or
// a station level has one.
void wireRace(const BuildKit& kit);

// The single-track section, in a level with a "CollScript2" zone: the
// train's second handler and the track-change buttons of the junctions the
// buttons switch. Nothing in other levels.
void wireSingleTrack(const BuildKit& kit, const TrackParts& tracks, const HudCanvas& hud);

// The crossing cars and deer set off by the train's handler, and the train
// that each crossing car's accident replaces by its wreck.
void wireTraffic(Scene& scene, TrainCollisionScript& handler, const TrainRig& train);

}  // namespace cl::content
