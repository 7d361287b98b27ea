// What every part of the level builder shares: the scene, the track network,
// the level's data, and helpers to place objects along a track, to make a
// shaped part and to refuse data that cannot be built.
#pragma once

#include <string>

#include "content/level_file.h"
#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/track.h"

namespace cl::content {

struct BuildError {
  std::string message;
};

struct BuildKit {
  Scene& scene;
  TrackNetwork& net;
  const LevelData& level;

  // Throws a BuildError "file: field: expected ...".
  [[noreturn]] void fail(const std::string& field, const std::string& expected) const;
  TrackId track(const std::string& name) const { return net.find(name); }
  // `at` if it lies on the track, else fails naming `field`.
  double checked(const std::string& trackName, double at, const std::string& field) const;
  // Puts the object on the track, facing along it, moved sideways and up.
  void place(Object& o, const std::string& trackName, double at, double sideways = 0,
             double up = 0) const;
};

// A child with a shape, at a local position.
Object& part(Scene& scene, Object* parent, std::string name, Shape s, const Vec3& localPos,
             const Vec3& size, const Color& color, const char* material = "paint");

// The cameras every level has; camera actors adjust them.
struct CameraRig {
  Object* main = nullptr;  // the static camera (mode 0), following the engine
  Object* exit = nullptr;  // the camera of the (first) intermediate stop
  Object* engine = nullptr;
  Object* orbit = nullptr;  // the main camera (mode 1), orbiting the engine
  Object* cabin = nullptr;  // the cabin camera (mode 2), inside the engine
  Object* driver = nullptr;
  Object* car = nullptr;  // the car camera (mode 3)
  // The intro camera and its viewpoints: the glide's end and the point it
  // turns toward, then the two cuts.
  Object *intro = nullptr, *introGlideTo = nullptr, *introLook = nullptr, *introCut1 = nullptr,
         *introCut2 = nullptr;
  // The exit shot's camera and the viewpoint it cuts to.
  Object *exitShot = nullptr, *exitShotCut = nullptr;
};

// What an actor's builder gets: the kit, the field path of the actor for
// errors ("actors[3]"), and the parents and rigs it may add to.
struct ActorContext {
  const BuildKit& kit;
  std::string field;
  Object* zones = nullptr;    // parent of the zones along the line
  Object* scenery = nullptr;  // parent of the scenery
  CameraRig* cameras = nullptr;
};

}  // namespace cl::content
