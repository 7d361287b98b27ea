#include "content/level_builder.h"

#include <cmath>
#include <stdexcept>

#include "cameras/plain_follow_camera.h"
#include "common/tags.h"
#include "common/hud_paths.h"
#include "level/game_master.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/rendering.h"
#include "platform/widgets.h"
#include "train/speed_limit_ui_false.h"
#include "train/train_collision_script.h"
#include "train/train_move.h"

namespace cl::content {

namespace {

// The sounds of a level, known to the front end by name.
const AudioClip kEngineClip{"engine"};
const AudioClip kIdleClip{"idle"};
const AudioClip kBrakeClip{"brake"};
const AudioClip kHornClip{"horn"};
const AudioClip kCrashClip{"crash"};
const AudioClip kClickClip{"click"};

const Color kRail{0.45f, 0.42f, 0.4f, 1};
const Color kSleeper{0.35f, 0.25f, 0.18f, 1};
const Color kBallast{0.55f, 0.53f, 0.5f, 1};
const Color kGrass{0.33f, 0.55f, 0.25f, 1};
const Color kTrainBody{0.85f, 0.86f, 0.9f, 1};
const Color kTrainStripe{0.1f, 0.35f, 0.75f, 1};
const Color kWreck{0.3f, 0.28f, 0.27f, 1};
const Color kPlatform{0.75f, 0.72f, 0.66f, 1};
const Color kMarker{1.0f, 0.8f, 0.1f, 1};

// Crash sparks: a bright little burst, destroyed by whoever spawns it.
const ObjectTemplate kSparks{"MetalEffect", "Untagged", [](Object& o) {
                               auto& r = o.add<Renderer>();
                               r.shape = Shape::Sphere;
                               r.size = {1.6f, 1.6f, 1.6f};
                               r.material = {"sparks", {1.0f, 0.65f, 0.1f, 1}, {}, {}};
                             }};

struct BuildError {
  std::string message;
};

Renderer& shape(Object& o, Shape s, const Vec3& size, const Color& color, const char* material) {
  auto& r = o.add<Renderer>();
  r.shape = s;
  r.size = size;
  r.material.name = material;
  r.material.color = color;
  return r;
}

Object& part(Scene& scene, Object* parent, std::string name, Shape s, const Vec3& localPos,
             const Vec3& size, const Color& color, const char* material = "paint") {
  Object& o = scene.create(std::move(name), parent);
  o.setLocalPosition(localPos);
  shape(o, s, size, color, material);
  return o;
}

template <class W>
W& widget(Scene& scene, Object* parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
  Object& o = scene.create(std::move(name), parent);
  W& w = o.add<W>();
  w.layout.anchor = anchor;
  w.layout.offset = offset;
  w.layout.size = size;
  return w;
}

Button& button(Scene& scene, Object* parent, std::string name, std::string label, Vec2 anchor,
               Vec2 offset, Vec2 size = {220, 70}) {
  Button& b = widget<Button>(scene, parent, std::move(name), anchor, offset, size);
  b.label = std::move(label);
  return b;
}

Text& text(Scene& scene, Object* parent, std::string name, std::string value, Vec2 anchor,
           Vec2 offset, Vec2 size, float fontSize = 28) {
  Text& t = widget<Text>(scene, parent, std::move(name), anchor, offset, size);
  t.text = std::move(value);
  t.fontSize = fontSize;
  return t;
}

class Builder {
 public:
  Builder(Scene& scene, const LevelData& d) : scene_(scene), d_(d), net_(TrackNetwork::of(scene)) {}

  void build() {
    PhysicsWorld::of(scene_);
    tracks();
    canvas();
    train();
    stations();
    zones();
    hazards();
    crossings();
    cameras();
    scenery();
    master();
  }

 private:
  [[noreturn]] void fail(const std::string& field, const std::string& expected) {
    throw BuildError{d_.file + ": " + field + ": expected " + expected};
  }

  TrackId track(const std::string& name) { return net_.find(name); }

  double checked(const std::string& trackName, double at, const std::string& field) {
    double len = net_.length(track(trackName));
    if (at < 0 || at > len) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "a distance from 0 to %.1f on track \"%s\"", len,
                    trackName.c_str());
      fail(field, buf);
    }
    return at;
  }

  void place(Object& o, const std::string& trackName, double at, double sideways = 0,
             double up = 0) {
    TrackPose p = net_.pose(track(trackName), at);
    Quat r = Quat::lookRotation(p.tangent);
    o.setPosition(p.position +
                  r.rotate(Vec3{static_cast<float>(sideways), static_cast<float>(up), 0}));
    o.setRotation(r);
  }

  // ---------------------------------------------------------------- tracks
  void tracks() {
    for (size_t i = 0; i < d_.tracks.size(); ++i) {
      const TrackDef& t = d_.tracks[i];
      std::string field = "tracks[" + std::to_string(i) + "]";
      std::vector<Vec3> pts;
      if (t.start) {
        TrackId from = track(t.start->track);
        if (!from.valid()) fail(field + ".start.track", "a track listed before this one");
        checked(t.start->track, t.start->at, field + ".start.at");
        TrackPose p = net_.pose(from, t.start->at);
        pts.push_back(p.position);
        pts.push_back(p.position + p.tangent * 25.0f);
      }
      pts.insert(pts.end(), t.points.begin(), t.points.end());
      try {
        net_.addTrack(t.name, pts);
      } catch (const std::invalid_argument&) {
        fail(field + ".points", "at least two distinct points");
      }
    }
    for (size_t i = 0; i < d_.links.size(); ++i) {
      const LinkDef& l = d_.links[i];
      checked(l.to, l.at, "links[" + std::to_string(i) + "].at");
      net_.link(track(l.from), track(l.to), l.at);
    }
    Object& root = scene_.create("Junctions");
    for (size_t i = 0; i < d_.junctions.size(); ++i) {
      const JunctionDef& j = d_.junctions[i];
      std::string field = "junctions[" + std::to_string(i) + "]";
      checked(j.track, j.at, field + ".at");
      checked(j.branch, j.branchStart, field + ".branchStart");
      Vec3 a = net_.position(track(j.track), j.at),
           b = net_.position(track(j.branch), j.branchStart);
      if ((a - b).magnitude() > 0.5f)
        fail(field + ".branch", "a branch that starts at the junction's point (" +
                                    std::to_string(static_cast<int>(a.x)) + ", " +
                                    std::to_string(static_cast<int>(a.z)) + ")");
      Object& o = scene_.create(j.name, &root);
      place(o, j.track, j.at);
      o.add<TrackJunction>().setup(track(j.track), j.at, track(j.branch), j.branchStart);
      part(scene_, &o, "Lever", Shape::Box, {j.left ? -2.6f : 2.6f, 0.5f, 0}, {0.4f, 1.0f, 0.4f},
           {0.9f, 0.9f, 0.2f, 1});
      junctions_.push_back(&o);
    }
    // Rails, sleepers and ballast along every track.
    Object& rails = scene_.create("Rails");
    for (size_t i = 0; i < net_.trackCount(); ++i) {
      TrackId id{static_cast<int32_t>(i)};
      double len = net_.length(id);
      Object& holder = scene_.create(net_.name(id), &rails);
      for (double s = 0; s < len; s += 8.0) {
        double e = std::min(len, s + 8.0);
        double mid = (s + e) / 2;
        Object& piece = scene_.create("Piece", &holder);
        TrackPose p = net_.pose(id, mid);
        piece.setPosition(p.position);
        piece.setRotation(Quat::lookRotation(p.tangent));
        float l = static_cast<float>(e - s) + 0.05f;
        part(scene_, &piece, "Ballast", Shape::Box, {0, -0.15f, 0}, {4.2f, 0.3f, l}, kBallast,
             "ballast");
        part(scene_, &piece, "RailL", Shape::Box, {-0.75f, 0.18f, 0}, {0.12f, 0.16f, l}, kRail,
             "steel");
        part(scene_, &piece, "RailR", Shape::Box, {0.75f, 0.18f, 0}, {0.12f, 0.16f, l}, kRail,
             "steel");
        for (float z = -l / 2 + 1.0f; z < l / 2; z += 2.0f)
          part(scene_, &piece, "Sleeper", Shape::Box, {0, 0.04f, z}, {2.6f, 0.12f, 0.3f}, kSleeper,
               "wood");
      }
    }
  }

  // ---------------------------------------------------------------- canvas
  void canvas() {
    Object& canvas = scene_.create(hud::Canvas);
    Panel& driving =
        widget<Panel>(scene_, &canvas, "PanelRaceBtnsPanel", {0.5f, 0.5f}, {}, {1280, 720});
    driving.color = {0, 0, 0, 0};
    hudPanel_ = &driving.object();
    Object* hudObj = hudPanel_;
    text(scene_, hudObj, "RankShow", "1/2", {0.5f, 1}, {0, -40}, {200, 50}, 34);
    Object& arrows = scene_.create("ArrowIndiators", hudObj);
    rightArrow_ = &widget<Image>(scene_, &arrows, "RightArrow", {0.5f, 0}, {150, 190}, {70, 50});
    leftArrow_ = &widget<Image>(scene_, &arrows, "LeftArrow", {0.5f, 0}, {-150, 190}, {70, 50});
    rightArrow_->sprite = "arrow-right";
    leftArrow_->sprite = "arrow-left";
    throttle_ = &widget<Scrollbar>(scene_, hudObj, "Throttle", {1, 0.5f}, {-90, 20}, {90, 380});
    throttleFill_ =
        &widget<Image>(scene_, hudObj, "ThrottleFill", {1, 0.5f}, {-160, 20}, {24, 380});
    throttleFill_->setFillAmount(0);
    throttleFill_->color = {0.2f, 0.85f, 0.3f, 1};
    brake_ = &button(scene_, hudObj, "Brake", "BRAKE", {1, 0}, {-130, 70}, {200, 90});
    brakeOff_ = &widget<Image>(scene_, &brake_->object(), "BrakeOff", {0.5f, 0.5f}, {}, {200, 90});
    brakeOff_->color = {0.5f, 0.5f, 0.5f, 0.6f};
    brakeOn_ = &widget<Image>(scene_, &brake_->object(), "BrakeON", {0.5f, 0.5f}, {}, {200, 90});
    brakeOn_->color = {0.9f, 0.1f, 0.1f, 0.8f};
    brakeOn_->object().hide();
    horn_ = &button(scene_, hudObj, "Horn", "HORN", {0, 0}, {130, 70}, {200, 90});
    trackSwitch_ = &widget<Slider>(scene_, hudObj, "TrackSwitch", {0.5f, 0}, {0, 120}, {380, 60});
    trackSwitch_->setValue(0.5f);
    speed_ = &text(scene_, hudObj, "Speed", "000", {0, 1}, {110, -50}, {160, 60}, 48);
    text(scene_, hudObj, "SpeedUnit", "km/h", {0, 1}, {230, -50}, {90, 40}, 22);
    speedGauge_ = &widget<Image>(scene_, hudObj, "SpeedGauge", {0, 1}, {150, -100}, {240, 18});
    speedGauge_->setFillAmount(0);
    speedGauge_->color = {1, 0.55f, 0.1f, 1};
    distance_ = &text(scene_, hudObj, "Distance", "00", {1, 1}, {-200, -50}, {120, 60}, 48);
    text(scene_, hudObj, "DistanceUnit", "km", {1, 1}, {-110, -50}, {70, 40}, 22);
    distanceBar_ = &widget<Slider>(scene_, hudObj, "DistanceBar", {1, 1}, {-170, -100}, {260, 18});
    distanceBar_->interactable = false;
    pause_ = &button(scene_, hudObj, "Pause", "II", {0.5f, 1}, {-260, -45}, {80, 70});

    openDoor_ =
        &button(scene_, &canvas, "OpenDoor", "OPEN DOORS", {0.5f, 0.5f}, {0, -60}, {300, 90});
    openDoor_->object().hide();
    closeDoor_ =
        &button(scene_, &canvas, "CloseDoor", "CLOSE DOORS", {0.5f, 0.5f}, {0, -60}, {300, 90});

    speedLimit_ = &text(scene_, &canvas, "SpeedLimitUI", "Speed limit ahead", {0.5f, 0.5f},
                        {0, 160}, {520, 60}, 34);
    speedLimit_->color = {1, 0.85f, 0.2f, 1};
    speedLimit_->object().add<SpeedLimitUIfALSE>();
    speedLimit_->object().hide();
    stationCross_ = &text(scene_, &canvas, "StationCrossUI", "You passed the station!",
                          {0.5f, 0.5f}, {0, 100}, {600, 60}, 34);
    stationCross_->color = {1, 0.3f, 0.3f, 1};
    stationCross_->object().hide();
    trackBusy_ = &text(scene_, &canvas, "TrackBusyUI", "Track busy ahead", {0.5f, 0.5f}, {0, 220},
                       {520, 60}, 34);
    trackBusy_->color = {1, 0.6f, 0.2f, 1};
    trackBusy_->object().hide();

    pausePanel_ = &widget<Panel>(scene_, &canvas, "PausePanel", {0.5f, 0.5f}, {}, {560, 420});
    text(scene_, &pausePanel_->object(), "Title", "Paused", {0.5f, 1}, {0, -50}, {400, 60}, 40);
    resume_ = &button(scene_, &pausePanel_->object(), "Resume", "RESUME", {0.5f, 0.5f}, {0, 40});
    pauseRestart_ =
        &button(scene_, &pausePanel_->object(), "Restart", "RESTART", {0.5f, 0.5f}, {0, -50});
    pauseMenu_ = &button(scene_, &pausePanel_->object(), "Menu", "MENU", {0.5f, 0.5f}, {0, -140});
    pausePanel_->object().hide();

    failedPanel_ = &widget<Panel>(scene_, &canvas, "MissionFailed", {0.5f, 0.5f}, {}, {600, 400});
    failedPanel_->color = {0.4f, 0, 0, 0.6f};
    text(scene_, &failedPanel_->object(), "Title", "Mission failed", {0.5f, 1}, {0, -60}, {500, 60},
         44);
    failedRestart_ =
        &button(scene_, &failedPanel_->object(), "Restart", "RESTART", {0.5f, 0.5f}, {0, 0});
    failedMenu_ = &button(scene_, &failedPanel_->object(), "Menu", "MENU", {0.5f, 0.5f}, {0, -100});
    failedPanel_->object().hide();

    completePanel_ =
        &widget<Panel>(scene_, &canvas, "MissionComplete", {0.5f, 0.5f}, {}, {600, 460});
    completePanel_->color = {0, 0.3f, 0, 0.6f};
    text(scene_, &completePanel_->object(), "Title", "Mission complete", {0.5f, 1}, {0, -60},
         {500, 60}, 44);
    text(scene_, &completePanel_->object(), "Score", "+300", {0.5f, 1}, {0, -120}, {300, 50}, 32);
    next_ = &button(scene_, &completePanel_->object(), "Next", "NEXT", {0.5f, 0.5f}, {0, 20});
    completeRestart_ =
        &button(scene_, &completePanel_->object(), "Restart", "RESTART", {0.5f, 0.5f}, {0, -70});
    completeMenu_ =
        &button(scene_, &completePanel_->object(), "Menu", "MENU", {0.5f, 0.5f}, {0, -160});
    completePanel_->object().hide();
  }

  // ----------------------------------------------------------------- train
  void train() {
    const TrainDef& t = d_.train;
    checked(t.track, t.at, "train.at");
    if (t.at < t.spacing * t.coaches + 1)
      fail("train.at", "at least " + std::to_string(static_cast<int>(t.spacing * t.coaches + 1)) +
                           " so that the coaches stand on the track");
    Object& rig = scene_.create(kTrainRig);
    rig_ = &rig;
    Object& engine = scene_.create("TrainEngine", &rig);
    engine.setTag(tags::Player);
    engine_ = &engine;
    follower_ = &engine.add<TrackFollower>();
    follower_->place(track(t.track), t.at);
    consist_ = &engine.add<TrainConsist>();
    consist_->setEngine(*follower_);
    auto& body = engine.add<Rigidbody>();
    body.isKinematic = true;
    body.useGravity = false;
    auto& box = engine.add<BoxCollider>();
    box.center = {0, 2.1f, 0};
    box.size = {3.2f, 4.2f, 15.5f};
    engineSound_ = &engine.add<AudioSource>();
    engineSound_->clip = &kEngineClip;
    engineSound_->loop = true;
    engineSound_->playOnEnable = true;
    engineSound_->setEnabled(false);
    animators_.push_back(&engine.add<Animator>());
    vehicleBody(engine, true);

    Object& sounds = scene_.create("Sounds", &engine);
    auto sound = [&](const char* name, const AudioClip* clip) {
      Object& o = scene_.create(name, &sounds);
      auto& s = o.add<AudioSource>();
      s.clip = clip;
      s.loop = true;
      s.playOnEnable = true;
      o.hide();
      return &o;
    };
    idleSound_ = sound("TrainIdleSound", &kIdleClip);
    brakeSound_ = sound("TrainBrakeSound", &kBrakeClip);
    hornSound_ = sound("TrainHornSound", &kHornClip);

    metalPos_ = &scene_.create("MetalEffectPos", &engine);
    metalPos_->setLocalPosition({0, 2.2f, 8.2f});
    wreck_ = &scene_.create("DupPlayerTrainPos", &engine);
    wreck_->setLocalRotation(Quat::fromEuler(0, 8, 14));
    part(scene_, wreck_, "Body", Shape::Box, {0, 2.0f, 0}, {3.1f, 3.6f, 15.5f}, kWreck, "wreck");
    wreck_->hide();

    for (int c = 1; c <= t.coaches; ++c) {
      Object& coach = scene_.create("Coach" + std::to_string(c), &rig);
      animators_.push_back(&coach.add<Animator>());
      vehicleBody(coach, false);
      consist_->addWagon(coach, t.spacing);
    }
  }

  void vehicleBody(Object& v, bool engine) {
    part(scene_, &v, "Body", Shape::Box, {0, 2.2f, 0}, {3.1f, 3.4f, engine ? 15.0f : 15.4f},
         kTrainBody, "train");
    part(scene_, &v, "Stripe", Shape::Box, {0, 1.6f, 0}, {3.15f, 0.5f, engine ? 15.05f : 15.45f},
         kTrainStripe, "stripe");
    part(scene_, &v, "Windows", Shape::Box, {0, 2.9f, 0}, {3.15f, 0.8f, engine ? 12.0f : 14.0f},
         {0.15f, 0.2f, 0.3f, 1}, "glass");
    if (engine)
      part(scene_, &v, "Cab", Shape::Box, {0, 2.7f, 7.4f}, {2.9f, 1.6f, 0.4f},
           {0.1f, 0.15f, 0.25f, 1}, "glass");
    for (float z : {-5.5f, -4.0f, 4.0f, 5.5f}) {
      Object& w = part(scene_, &v, "Wheel", Shape::Cylinder, {0, 0.5f, z}, {2.8f, 0.9f, 0.9f},
                       {0.15f, 0.15f, 0.15f, 1}, "steel");
      w.setLocalRotation(Quat::fromEuler(0, 0, 90));
      wheels_.push_back(&w);
    }
  }

  // -------------------------------------------------------------- stations
  void stations() {
    Object& root = scene_.create("Stations");
    stationsRoot_ = &root;
    Object& zones = scene_.create("StationZones");
    for (size_t i = 0; i < d_.stations.size(); ++i) {
      const StationDef& s = d_.stations[i];
      std::string field = "stations[" + std::to_string(i) + "]";
      checked(s.track, s.at, field + ".at");
      double side = s.left ? -1 : 1;
      // Platform, shelter and name board.
      Object& st = scene_.create(s.name, &root);
      place(st, s.track, s.at, side * 5.2);
      part(scene_, &st, "Platform", Shape::Box, {0, 0.55f, 0}, {5.5f, 1.1f, 110}, kPlatform,
           "concrete");
      part(scene_, &st, "Shelter", Shape::Box, {static_cast<float>(side) * 1.5f, 2.6f, 0},
           {2.2f, 3.0f, 24}, {0.7f, 0.55f, 0.45f, 1}, "brick");
      part(scene_, &st, "Roof", Shape::Box, {0, 4.3f, 0}, {5.6f, 0.3f, 30}, {0.3f, 0.3f, 0.35f, 1},
           "roof");
      part(scene_, &st, "NameBoard", Shape::Box, {static_cast<float>(side) * -1.0f, 3.2f, 20},
           {0.2f, 1.0f, 4.0f}, {0.1f, 0.3f, 0.7f, 1}, "sign");
      part(scene_, &st, "Building", Shape::Box, {static_cast<float>(side) * 12.0f, 4, 0},
           {14, 8, 30}, {0.8f, 0.75f, 0.62f, 1}, "building");
      if (s.role == StationRole::Start) continue;

      const bool intermediate = s.role == StationRole::Intermediate;
      Object& stop = scene_.create(s.name + "StopZone", &zones);
      stop.setTag(intermediate ? tags::StopPointMulti : tags::StopPoint);
      place(stop, s.track, s.at);
      auto& trigger = stop.add<BoxCollider>();
      trigger.isTrigger = true;
      trigger.center = {0, 2, 0};
      trigger.size = {6, 4, static_cast<float>(s.stopLength)};

      double failAt = s.at + s.stopLength / 2 + s.failAfter;
      double len = net_.length(track(s.track));
      Object& failZone = scene_.create(s.name + "MissionFailed", &zones);
      failZone.setTag(tags::MissionFailed);
      place(failZone, s.track, std::min(failAt, len - 1));
      auto& ft = failZone.add<BoxCollider>();
      ft.isTrigger = true;
      ft.center = {0, 2, 0};
      ft.size = {6, 4, 2};

      Object& marker = scene_.create(s.name + "Destination", &zones);
      place(marker, s.track, s.at);
      part(scene_, &marker, "Beacon", Shape::Box, {0, 7.5f, 0}, {0.8f, 0.8f, 0.8f}, kMarker,
           "marker");
      if (intermediate) {
        intermediateMarker_ = &marker;
        intermediateFail_ = &failZone;
      } else {
        finalMarker_ = &marker;
      }
    }
    if (!finalMarker_) fail("stations", "a final station");
  }

  // ----------------------------------------------------------------- zones
  void zones() {
    Object& root = scene_.create("Zones");
    for (size_t i = 0; i < d_.zones.size(); ++i) {
      const ZoneDef& z = d_.zones[i];
      checked(z.track, z.at, "zones[" + std::to_string(i) + "].at");
      Object& o = scene_.create(z.name, &root);
      o.setTag(z.tag);
      place(o, z.track, z.at);
      auto& c = o.add<BoxCollider>();
      c.isTrigger = true;
      c.center = {0, 2, 0};
      c.size = {6, 4, static_cast<float>(z.length)};
      if (z.tag == tags::SpeedLimit) {
        Object& sign = scene_.create("Sign", &o);
        sign.setLocalPosition({3.2f, 0, 0});
        part(scene_, &sign, "Pole", Shape::Cylinder, {0, 1.5f, 0}, {0.15f, 3, 0.15f},
             {0.6f, 0.6f, 0.6f, 1}, "steel");
        part(scene_, &sign, "Plate", Shape::Cylinder, {0, 3.3f, 0}, {1.2f, 0.1f, 1.2f},
             {0.95f, 0.95f, 0.95f, 1}, "sign");
        part(scene_, &sign, "Ring", Shape::Cylinder, {0, 3.3f, -0.02f}, {1.3f, 0.08f, 1.3f},
             {0.85f, 0.1f, 0.1f, 1}, "sign")
            .setLocalRotation(Quat::fromEuler(90, 0, 0));
        sign.find("Plate")->setLocalRotation(Quat::fromEuler(90, 0, 0));
      } else if (z.tag == tags::TrackChangeLeft || z.tag == tags::TrackChangeRight) {
        bool left = z.tag == tags::TrackChangeLeft;
        Object& sign = scene_.create("Signal", &o);
        sign.setLocalPosition({left ? -3.2f : 3.2f, 0, 0});
        part(scene_, &sign, "Pole", Shape::Cylinder, {0, 2, 0}, {0.2f, 4, 0.2f},
             {0.2f, 0.2f, 0.2f, 1}, "steel");
        part(scene_, &sign, "Lamp", Shape::Box, {0, 4.2f, 0}, {0.8f, 0.8f, 0.3f},
             {0.1f, 0.9f, 0.2f, 1}, "lamp");
      } else if (z.tag == tags::TrackBusy) {
        part(scene_, &o, "Board", Shape::Box, {3.4f, 2.5f, 0}, {0.2f, 1.2f, 1.6f},
             {1, 0.55f, 0.1f, 1}, "sign");
      }
    }
  }

  void hazards() {
    for (size_t i = 0; i < d_.hazards.size(); ++i) {
      const HazardDef& h = d_.hazards[i];
      checked(h.track, h.at, "hazards[" + std::to_string(i) + "].at");
      Object& o = scene_.create(h.name);
      o.setTag(tags::TrainCol);
      place(o, h.track, h.at);
      // A body the physics moves with the game (it stands still): the player
      // train, also moved by the game, meets it as a solid.
      auto& body = o.add<Rigidbody>();
      body.isKinematic = true;
      body.useGravity = false;
      auto& c = o.add<BoxCollider>();
      c.center = {0, 2.1f, 0};
      c.size = {3.2f, 4.2f, 16};
      part(scene_, &o, "Body", Shape::Box, {0, 2.2f, 0}, {3.1f, 3.4f, 16}, {0.55f, 0.2f, 0.15f, 1},
           "train");
      part(scene_, &o, "Stripe", Shape::Box, {0, 1.6f, 0}, {3.15f, 0.5f, 16.05f},
           {0.9f, 0.8f, 0.2f, 1}, "stripe");
    }
  }

  // A road across the line: planks between the rails, a barrier and a
  // crossing sign on each side.
  void crossings() {
    for (size_t i = 0; i < d_.crossings.size(); ++i) {
      const CrossingDef& c = d_.crossings[i];
      checked(c.track, c.at, "crossings[" + std::to_string(i) + "].at");
      Object& o = scene_.create(c.name);
      place(o, c.track, c.at);
      part(scene_, &o, "Road", Shape::Box, {0, -0.2f, 0}, {500, 0.1f, 9}, {0.25f, 0.25f, 0.27f, 1},
           "asphalt");
      part(scene_, &o, "Planks", Shape::Box, {0, 0.12f, 0}, {3.2f, 0.1f, 9},
           {0.45f, 0.35f, 0.25f, 1}, "wood");
      for (float side : {-1.0f, 1.0f}) {
        Object& post =
            part(scene_, &o, "BarrierPost", Shape::Box, {side * 4.5f, 0.6f, side * -5.5f},
                 {0.3f, 1.2f, 0.3f}, {0.9f, 0.9f, 0.9f, 1}, "paint");
        part(scene_, &post, "Arm", Shape::Box, {side * -3.5f, 0.5f, 0}, {7, 0.18f, 0.18f},
             {0.9f, 0.15f, 0.1f, 1}, "paint");
        Object& sign = scene_.create("CrossingSign", &o);
        sign.setLocalPosition({side * 4.5f, 0, side * 5.5f});
        part(scene_, &sign, "Pole", Shape::Cylinder, {0, 1.4f, 0}, {0.12f, 2.8f, 0.12f},
             {0.6f, 0.6f, 0.6f, 1}, "steel");
        for (float tilt : {40.0f, -40.0f})
          part(scene_, &sign, "Cross", Shape::Box, {0, 2.8f, 0}, {1.6f, 0.25f, 0.05f},
               {0.95f, 0.95f, 0.95f, 1}, "sign")
              .setLocalRotation(Quat::fromEuler(0, 90, tilt));
      }
    }
  }

  // --------------------------------------------------------------- cameras
  void cameras() {
    Object& main = scene_.create("MainStaticCamera");
    main.add<Camera>().depth = 0;
    auto& follow = main.add<PlainFollowCamera>();
    follow.target = engine_;
    follow.offset = d_.cameras.followOffset;
    mainCamera_ = &main;
    Object& exit = scene_.create("ExitCamera0");
    exit.add<Camera>().depth = 10;
    if (d_.cameras.hasExit) {
      exit.setPosition(d_.cameras.exitPosition);
      exit.setRotation(Quat::lookRotation(d_.cameras.exitLookAt - d_.cameras.exitPosition));
    } else if (intermediateMarker_) {
      exit.setPosition(intermediateMarker_->position() + Vec3{-18, 9, -25});
      exit.setRotation(Quat::lookRotation(intermediateMarker_->position() - exit.position()));
    }
    exit.hide();
    exitCamera_ = &exit;
  }

  // --------------------------------------------------------------- scenery
  void scenery() {
    Object& root = scene_.create("Scenery");
    Object& ground = part(scene_, &root, "Ground", Shape::Plane, {0, -0.3f, 0}, {8000, 1, 8000},
                          kGrass, "grass");
    (void)ground;
    for (const SceneryDef& s : d_.scenery) {
      Shape sh = s.shape == "box"        ? Shape::Box
                 : s.shape == "cylinder" ? Shape::Cylinder
                 : s.shape == "sphere"   ? Shape::Sphere
                                         : Shape::Plane;
      Object& o = part(scene_, &root, s.name, sh, s.position, s.size, s.color, "scenery");
      o.setLocalRotation(Quat::fromEuler(s.rotation));
    }
    if (d_.trees.count > 0) {
      // Sample the tracks once so trees keep clear of them.
      std::vector<Vec3> samples;
      for (size_t i = 0; i < net_.trackCount(); ++i) {
        TrackId id{static_cast<int32_t>(i)};
        for (double s = 0; s <= net_.length(id); s += 10) samples.push_back(net_.position(id, s));
      }
      Random rng(d_.trees.seed);
      Object& trees = scene_.create("Trees", &root);
      const float clear2 = d_.trees.clearance * d_.trees.clearance;
      for (int n = 0, tries = 0; n < d_.trees.count && tries < d_.trees.count * 20; ++tries) {
        Vec3 p{rng.range(d_.trees.xmin, d_.trees.xmax), 0, rng.range(d_.trees.zmin, d_.trees.zmax)};
        bool ok = true;
        for (const Vec3& s : samples)
          if ((Vec3{s.x, 0, s.z} - p).sqrMagnitude() < clear2) {
            ok = false;
            break;
          }
        if (!ok) continue;
        float h = rng.range(5.0f, 11.0f);
        Object& tree = scene_.create("Tree", &trees);
        tree.setPosition(p);
        part(scene_, &tree, "Trunk", Shape::Cylinder, {0, h * 0.25f, 0}, {0.5f, h * 0.5f, 0.5f},
             {0.4f, 0.28f, 0.15f, 1}, "bark");
        part(scene_, &tree, "Crown", Shape::Sphere, {0, h * 0.65f, 0},
             {h * 0.45f, h * 0.55f, h * 0.45f}, {0.15f, 0.42f + rng.range(0.0f, 0.15f), 0.15f, 1},
             "leaves");
        ++n;
      }
    }
  }

  // ---------------------------------------------------------- controllers
  void master() {
    Object& passengers = scene_.create("Passengers");
    auto group = [&](const char* name, bool shown) {
      Object& o = scene_.create(name, &passengers);
      o.setShown(shown);
      return &o;
    };
    Object* enter = group("PassangerEnter", false);
    Object* exit = group("PassangerExit", false);
    Object* enter0 = group("PassangerEnter0", true);
    Object* static0 = group("StaticPassanger0", true);
    Object* enterAgain0 = group("PassangerEnterAgian0", false);
    Object* exit0 = group("PassangerExit0", false);

    // The train's handler and controls.
    auto& handler = engine_->add<TrainCollisionScript>();
    handler.TrainsplineController = follower_;
    handler.SpeedLimitUI = &speedLimit_->object();
    handler.StationCrossUI = &stationCross_->object();
    handler.TrackBusyUI = &trackBusy_->object();
    handler.TrainManager = rig_;
    handler.DupPlayerTrainPos = wreck_;
    handler.Metal_effectPrefab = &kSparks;
    handler.MetalEffectPos = metalPos_;
    handler.MetalSound = &kCrashClip;

    auto& move = engine_->add<TrainMove>();
    move.splineController = {follower_};
    move.TrainManagerScript = consist_;
    for (Object* w : wheels_) move.Wheels.push_back(w);
    move.ScrollbarSize = throttle_;
    move.ImagFill = throttleFill_;
    move.TrainSound = engineSound_;
    move.BrakeOff = &brakeOff_->object();
    move.BrakeON = &brakeOn_->object();
    move.TrainIdleSound = idleSound_;
    move.TrainBrakeSound = brakeSound_;
    move.TrainHornSound = hornSound_;
    move.TrainCollisionScriptScript = &handler;
    brake_->onPress.push_back(Binding::to(move, &TrainMove::BrakesApply_Click));
    brake_->onRelease.push_back(Binding::to(move, &TrainMove::BrakesApplyOFF_Click));
    horn_->onPress.push_back(Binding::to(move, &TrainMove::Horn_Click));
    horn_->onRelease.push_back(Binding::to(move, &TrainMove::Horn_UnClick));

    Object& gmObject = scene_.create(kGameMaster);
    gmObject.add<AudioSource>();
    auto& gm = gmObject.add<GameMaster>();
    gm.PassangerTrain = rig_;
    gm.PassangerTrain_BrakeBtn = &brake_->object();
    gm.TrainEngineController = follower_;
    gm.TrainCollisionScriptScript = &handler;
    gm.TrainObj = engine_;
    gm.ExitCamera0 = exitCamera_;
    gm.PassangerTrain_Stations = stationsRoot_;
    gm.PassangerTrain_HornBtn = &horn_->object();
    gm.KPH = speed_;
    gm.FillKPH = speedGauge_;
    gm.DistanceScrolbar = distanceBar_;
    gm.TrackChangeSlider = trackSwitch_;
    for (Object* j : junctions_) gm.TrackChangeObject.push_back(j);
    gm.TargetObj = intermediateMarker_ ? intermediateMarker_ : finalMarker_;
    gm.StationDistance = distance_;
    gm.TrainEngineAnim = animators_[0];
    gm.TrainBuggy1Anim = animators_[1];
    gm.TrainBuggy2Anim = animators_[2];
    gm.TrainBuggy3Anim = animators_[3];
    gm.TrainBuggy4Anim = animators_[4];
    gm.RaceBtnPanel = hudPanel_;
    gm.CloseDoorBtn = &closeDoor_->object();
    gm.OpenDoorBtn = &openDoor_->object();
    gm.PassangerEnter = enter;
    gm.PassangerExit = exit;
    gm.PassangerEnter0 = enter0;
    gm.StaticPassanger0 = static0;
    gm.PassangerEnterAgian0 = enterAgain0;
    gm.PassangerExit0 = exit0;
    gm.MainStaticCamera = mainCamera_;
    gm.MissionFailed = &failedPanel_->object();
    gm.MissionComplete = &completePanel_->object();
    gm.PausePanel = &pausePanel_->object();
    gm.StationDistinationPoint = finalMarker_;
    gm.StationDistinationPointMulti = intermediateMarker_;
    gm.MissionFailedColliderMulti = intermediateFail_;
    gm.TargetObjMulti = finalMarker_;
    gm.btn_click = &kClickClip;

    openDoor_->onClick.push_back(Binding::to(gm, &GameMaster::DoorsOpenAll));
    closeDoor_->onClick.push_back(Binding::to(gm, &GameMaster::DoorsClosedAll));
    trackSwitch_->onPress.push_back(Binding::to(gm, &GameMaster::TrackSlider_PointerDownClick));
    trackSwitch_->onRelease.push_back(Binding::to(gm, &GameMaster::TrackSlider_PointerUpClick));
    pause_->onClick.push_back(Binding::to(gm, &GameMaster::Pause_Click));
    resume_->onClick.push_back(Binding::to(gm, &GameMaster::Resume_Click));
    for (Button* b : {pauseRestart_, failedRestart_, completeRestart_})
      b->onClick.push_back(Binding::to(gm, &GameMaster::Restart_Click));
    for (Button* b : {pauseMenu_, failedMenu_, completeMenu_})
      b->onClick.push_back(Binding::to(gm, &GameMaster::Menu_Click));
    next_->onClick.push_back(Binding::to(gm, &GameMaster::Next));
  }

  Scene& scene_;
  const LevelData& d_;
  TrackNetwork& net_;
  std::vector<Object*> junctions_;
  Object* hudPanel_ = nullptr;
  Image *rightArrow_ = nullptr, *leftArrow_ = nullptr, *throttleFill_ = nullptr,
        *speedGauge_ = nullptr, *brakeOff_ = nullptr, *brakeOn_ = nullptr;
  Scrollbar* throttle_ = nullptr;
  Button *brake_ = nullptr, *horn_ = nullptr, *pause_ = nullptr, *openDoor_ = nullptr,
         *closeDoor_ = nullptr, *resume_ = nullptr, *pauseRestart_ = nullptr, *pauseMenu_ = nullptr,
         *failedRestart_ = nullptr, *failedMenu_ = nullptr, *next_ = nullptr,
         *completeRestart_ = nullptr, *completeMenu_ = nullptr;
  Slider *trackSwitch_ = nullptr, *distanceBar_ = nullptr;
  Text *speed_ = nullptr, *distance_ = nullptr, *speedLimit_ = nullptr, *stationCross_ = nullptr,
       *trackBusy_ = nullptr;
  Panel *pausePanel_ = nullptr, *failedPanel_ = nullptr, *completePanel_ = nullptr;
  Object *rig_ = nullptr, *engine_ = nullptr, *metalPos_ = nullptr, *wreck_ = nullptr,
         *idleSound_ = nullptr, *brakeSound_ = nullptr, *hornSound_ = nullptr;
  TrackFollower* follower_ = nullptr;
  TrainConsist* consist_ = nullptr;
  AudioSource* engineSound_ = nullptr;
  std::vector<Animator*> animators_;
  std::vector<Object*> wheels_;
  Object *stationsRoot_ = nullptr, *intermediateMarker_ = nullptr, *intermediateFail_ = nullptr,
         *finalMarker_ = nullptr, *mainCamera_ = nullptr, *exitCamera_ = nullptr;
};

}  // namespace

bool buildLevel(Scene& scene, const LevelData& level, std::string& error) {
  try {
    Builder(scene, level).build();
  } catch (const BuildError& e) {
    error = e.message;
    return false;
  } catch (const std::exception& e) {
    error = level.file + ": " + e.what();
    return false;
  }
  return true;
}

double Route::coordinate(TrackLocation at) const {
  double base = 0;
  for (const RouteSpan& s : spans) {
    if (s.track == at.track && at.distance >= s.from - 1e-6 && at.distance <= s.to + 1e-6)
      return base + (at.distance - s.from);
    base += s.to - s.from;
  }
  return -1;
}

double Route::length() const {
  double n = 0;
  for (const RouteSpan& s : spans) n += s.to - s.from;
  return n;
}

bool planRoute(Scene& scene, const LevelData& d, Route& route, std::string& error) {
  TrackNetwork& net = TrackNetwork::of(scene);
  route.spans.clear();
  TrackId current = net.find(d.train.track);
  double from = d.train.at;
  for (const StationDef& s : d.stations)
    if (!current.valid() || !net.find(s.track).valid()) {
      error = d.file + ": the scene does not hold this level's tracks";
      return false;
    }
  int hops = 0;
  for (const StationDef& s : d.stations) {
    TrackId want = net.find(s.track);
    while (!(want == current)) {
      if (++hops > 64) {
        error = d.file + ": stations: expected station \"" + s.name + "\" to be reachable";
        return false;
      }
      // Leave the current track by a junction onto the wanted track, or by
      // its end where it is linked on.
      bool moved = false;
      for (const JunctionDef& j : d.junctions)
        if (net.find(j.track) == current && net.find(j.branch) == want && j.at >= from) {
          route.spans.push_back({current, from, j.at});
          current = want;
          from = j.branchStart;
          moved = true;
          break;
        }
      if (!moved) {
        auto next = net.next(current);
        if (!next) {
          error = d.file + ": stations: expected station \"" + s.name +
                  "\" to lie on the route (no junction or link leads to track \"" + s.track + "\")";
          return false;
        }
        route.spans.push_back({current, from, net.length(current)});
        current = next->track;
        from = next->distance;
      }
    }
  }
  route.spans.push_back({current, from, net.length(current)});
  return true;
}

}  // namespace cl::content
