// Camera settings: the static camera's offset behind the engine, where the
// camera of the intermediate stop stands and looks, the intro and exit
// shots, the orbit, cabin and car cameras.
#include "cameras/camera_animation.h"
#include "cameras/orbit_camera.h"
#include "cameras/plain_follow_camera.h"
#include "cameras/smooth_follow.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

struct FollowCamera {
  // Starts 7 above and 22 behind the engine. The table demands the field, so this value serves
  // actors made in code.
  Vec3 offset{0, 7, -22};
};

// Without a PlainFollowCamera on the main camera the actor has no effect and reports nothing.
void buildFollow(ActorContext& c, const FollowCamera& f) {
  if (auto* follow = c.cameras->main->get<PlainFollowCamera>()) follow->offset = f.offset;
}

struct ExitCamera {
  Vec3 position, lookAt;
};

// Works in world space, unlike buildCabin(), because this camera stands beside the line and
// doesn't ride with the engine.
void buildExit(ActorContext& c, const ExitCamera& e) {
  c.cameras->exit->setPosition(e.position);
  c.cameras->exit->setRotation(Quat::lookRotation(e.lookAt - e.position));
}

// Sets a camera or marker in world space; shared by the intro and exit shots.
void pose(Object* o, const Vec3& at, const Vec3& look) {
  o->setPosition(at);
  // The limit is on the squared distance, so 1e-8 means 0.0001 units. A look point 0.00005 away
  // gives 2.5e-9: there is no usable direction, and the object keeps the rotation it had.
  if ((look - at).sqrMagnitude() > 1e-8f) o->setRotation(Quat::lookRotation(look - at));
}

struct IntroCamera {
  Vec3 start, glideTo, lookAt, cut1, cut1LookAt, cut2, cut2LookAt;
  double speed = 9;
};

// Spreads one actor over five objects: the camera itself, the glide's end, the look point and the
// two cuts. The last two get a full pose, while the glide's end and the look point need a position
// alone.
void buildIntro(ActorContext& c, const IntroCamera& i) {
  CameraRig& r = *c.cameras;
  pose(r.intro, i.start, i.lookAt);
  // Has to follow pose(), which writes the full rotation towards lookAt, including any tilt.
  // Levelling first would be overwritten. The cuts below are not levelled and may look up or down.
  r.intro->setRotation(r.intro->rotation().levelled());
  r.introGlideTo->setPosition(i.glideTo);
  r.introLook->setPosition(i.lookAt);
  pose(r.introCut1, i.cut1, i.cut1LookAt);
  pose(r.introCut2, i.cut2, i.cut2LookAt);
  if (auto* anim = r.intro->get<CameraAnimation>()) anim->speed = static_cast<float>(i.speed);
}

struct ExitShot {
  Vec3 position, lookAt, cut, cutLookAt;
};

// Sets the two viewpoints and no timing, so the 4.5 s named in the kind's description is not
// something a level can change.
void buildExitShot(ActorContext& c, const ExitShot& e) {
  pose(c.cameras->exitShot, e.position, e.lookAt);
  pose(c.cameras->exitShotCut, e.cut, e.cutLookAt);
}

struct OrbitSettings {
  // With 0 ahead of the engine, 180 is straight behind and 200 is 20 degrees round from there. At
  // distance 30 a pitch of 18 puts the camera about 30 * sin(18) = 9.3 units up.
  double distance = 30, yaw = 200, pitch = 18;
};

void buildOrbit(ActorContext& c, const OrbitSettings& o) {
  if (auto* orbit = c.cameras->orbit->get<OrbitCamera>()) {
    orbit->distance = static_cast<float>(o.distance);
    orbit->yaw = static_cast<float>(o.yaw);
    orbit->pitch = static_cast<float>(o.pitch);
  }
}

struct CabinCamera {
  // The camera sits 5.8 - 3.0 = 2.8 units behind the driver and on the other side of the centre
  // line.
  Vec3 position{0.6f, 3.4f, 3.0f}, lookAt{0.3f, 2.4f, 14}, driver{-0.7f, 1.0f, 5.8f};
};

// Uses local positions and rotation, so camera and driver keep their places in the cab as the
// engine moves. That is also why pose(), which works in world space, can't be used here.
void buildCabin(ActorContext& c, const CabinCamera& cab) {
  c.cameras->cabin->setLocalPosition(cab.position);
  // The same limit as in pose(): a look point on top of the camera leaves its rotation alone.
  if ((cab.lookAt - cab.position).sqrMagnitude() > 1e-8f)
    c.cameras->cabin->setLocalRotation(Quat::lookRotation(cab.lookAt - cab.position));
  c.cameras->driver->setLocalPosition(cab.driver);
}

struct CarCamera {
  std::string follow;
  double distance = 14, height = 4, damping = 3;
};

// An empty `follow` leaves the target untouched, which is how the camera stays on the train;
// distance, height and damping apply in both cases.
void buildCar(ActorContext& c, const CarCamera& car) {
  auto* chase = c.cameras->car->get<SmoothFollowScript>();
  if (!chase) return;
  if (!car.follow.empty()) {
    // Looked up once, while the level is being built, so the named object must already exist by
    // then. A name that matches nothing is reported against this actor's "follow" field.
    Object* road = c.kit.scene.findAny(car.follow);
    if (!road) c.kit.fail(c.field + ".follow", "the name of an object of the level");
    chase->target = road;
  }
  chase->distance = static_cast<float>(car.distance);
  chase->height = static_cast<float>(car.height);
  // One setting drives both rates, so a level can't tune turning and height apart.
  chase->heightDamping = chase->rotationDamping = static_cast<float>(car.damping);
}

}  // namespace

ActorKind followCameraKind() {
  // At most one per level, as for the other kinds here: they all write to cameras that exist once,
  // so a second actor would merely overwrite the first.
  return actorKind<FollowCamera, buildFollow>(
      "followCamera", "The static camera's place relative to the engine.", ActorStage::Cameras, 1,
      {pointField("offset", &FollowCamera::offset, "offset in the engine's frame").need()});
}

ActorKind exitCameraKind() {
  return actorKind<ExitCamera, buildExit>(
      "exitCamera",
      "The camera shown while the doors are open at the first intermediate stop (by default it "
      "looks at that station's platform; later stops have cameras of their own).",
      ActorStage::Cameras, 1,
      {pointField("position", &ExitCamera::position, "where the camera stands").need(),
       pointField("lookAt", &ExitCamera::lookAt, "the point it looks at").need()});
}

}  // namespace cl::content::actors

namespace cl::content::actors {

ActorKind introCameraKind() {
  using I = IntroCamera;
  // `speed` is the one part of the shot's pace a level can set; the 4.5 s and 6.5 s are
  // descriptive text, not fields.
  return actorKind<I, buildIntro>(
      "introCamera",
      "The intro shot: the camera glides from start to glideTo turning toward lookAt (kept "
      "level), holds 4.5 s, cuts to cut1 and 6.5 s later to cut2.",
      ActorStage::Cameras, 1,
      {pointField("start", &I::start, "where the glide starts").need(),
       pointField("glideTo", &I::glideTo, "where the glide ends").need(),
       pointField("lookAt", &I::lookAt, "the point the camera turns toward while gliding").need(),
       withDefault(numberField("speed", &I::speed, 0, 1000, "gliding speed, units per second"), 9),
       pointField("cut1", &I::cut1, "the first cut's viewpoint").need(),
       pointField("cut1LookAt", &I::cut1LookAt, "the point the first cut looks at").need(),
       pointField("cut2", &I::cut2, "the second cut's viewpoint").need(),
       pointField("cut2LookAt", &I::cut2LookAt, "the point the second cut looks at").need()});
}

ActorKind exitShotKind() {
  return actorKind<ExitShot, buildExitShot>(
      "exitShot",
      "The exit shot at the final station: where the camera first stands and looks, and the "
      "viewpoint it cuts to 4.5 s later.",
      ActorStage::Cameras, 1,
      {pointField("position", &ExitShot::position, "where the camera first stands").need(),
       pointField("lookAt", &ExitShot::lookAt, "the point it first looks at").need(),
       pointField("cut", &ExitShot::cut, "the viewpoint it cuts to").need(),
       pointField("cutLookAt", &ExitShot::cutLookAt, "the point the cut looks at").need()});
}

ActorKind orbitCameraKind() {
  using O = OrbitSettings;
  // The defaults repeat the initial values in OrbitSettings, which actors made in code get, so
  // change both together. Yaw takes a full turn either way: 200 and -160 are the same place. Pitch
  // stops at 80, short of straight overhead, where yaw would lose its meaning.
  return actorKind<O, buildOrbit>(
      "orbitCamera", "The main camera's first place around the engine.", ActorStage::Cameras, 1,
      {withDefault(numberField("distance", &O::distance, 8, 120, "distance from the engine"), 30),
       withDefault(numberField("yaw", &O::yaw, -360, 360, "degrees around, 0 ahead of the engine"),
                   200),
       withDefault(numberField("pitch", &O::pitch, 3, 80, "degrees above the horizon"), 18)});
}

ActorKind cabinCameraKind() {
  using C = CabinCamera;
  return actorKind<C, buildCabin>(
      "cabinCamera", "The cabin camera and the driver, in the engine's frame.", ActorStage::Cameras,
      1,
      {withDefault(pointField("position", &C::position, "where the camera sits"),
                   Vec3{0.6f, 3.4f, 3.0f}),
       withDefault(pointField("lookAt", &C::lookAt, "the point it looks at"), Vec3{0.1f, 2.0f, 12}),
       withDefault(pointField("driver", &C::driver, "where the driver sits"),
                   Vec3{-0.7f, 1.0f, 5.8f})});
}

ActorKind carCameraKind() {
  using C = CarCamera;
  // `follow` has neither a default nor need(), so leaving it out gives the empty string that
  // buildCar() takes as the train. A negative height is allowed and puts the camera below its
  // target.
  return actorKind<C, buildCar>(
      "carCamera", "The car camera: a follow camera behind a road car, or behind the train.",
      ActorStage::Cameras, 1,
      {textField("follow", &C::follow, "the road car to follow (an object's path); else the train"),
       withDefault(numberField("distance", &C::distance, 1, 200, "distance behind"), 14),
       withDefault(numberField("height", &C::height, -50, 200, "height above"), 4),
       withDefault(numberField("damping", &C::damping, 0, 100, "turn and height rate, per second"),
                   3)});
}

}  // namespace cl::content::actors
