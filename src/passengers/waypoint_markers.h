// The scene's marker pass: once every physics step, the waypoint markers
// with a volume of their own are tested against the trigger spheres of the
// walkers of their family that are shown. A marker counts a walker on in the
// first step in which the two overlap, as a trigger pair's entry would: the
// centres are placed as the physics world places a sphere trigger, an
// overlap is a distance between them of at most the sum of the radii, and a
// walker that moved more than 0.9 of its sphere's size in a step (but not
// 20 units or more: that is a jump) also meets the markers its path crossed.
// The counts are made when the step's events are delivered, to the markers
// still active then.
//
// Markers and walkers join when they are shown and leave when hidden, so a
// hidden group costs nothing here; markers are tested only against walkers
// of their own family, and none at all while no such walker is shown.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace cl {

class SphereCollider;
class WaypointMarker;

class WaypointMarkers final : public SceneSystem {
 public:
  explicit WaypointMarkers(Scene& scene);
  static WaypointMarkers& of(Scene& scene);

  void addMarker(WaypointMarker& marker);
  void removeMarker(WaypointMarker& marker);
  // A walker of the family with this tag. It is met through the trigger
  // sphere on its object, which needs a rigid body on the object or above it
  // to be met at all (without one it is a static trigger, which no static
  // marker meets); a walker without either is not listed.
  void addWalker(Component& walker, const char* familyTag);
  void removeWalker(Component& walker);

  size_t markerCount() const { return markers_.size(); }
  size_t walkerCount() const { return walkers_.size(); }

  void physicsStep(float dt) override;
  void deliverPhysicsEvents() override;

 private:
  struct MarkerRec {
    WaypointMarker* marker;
    uint32_t id;
    int family;
  };
  struct WalkerRec {
    Component* walker;
    Object* object;
    SphereCollider* sphere;
    uint32_t id;
    int family;
    // Its object's scale when it joined (the world builds the sphere once),
    // and the sphere's radius as built.
    Vec3 scale;
    float radius;
    Vec3 from, at;  // centre at the last step and at this one
    Vec3 mid;       // swept: the middle of its path and half its length
    float half;
    bool placed, swept, live;
  };
  struct LiveWalker {
    Vec3 centre;
    float reach;
    uint32_t rec;  // its place in walkers_
    bool swept;
  };
  struct Entry {
    WaypointMarker* marker;
    Object* walker;
  };

  int familyOf(const char* tag);

  std::vector<const char*> families_;  // one tag each
  std::vector<MarkerRec> markers_;
  std::vector<WalkerRec> walkers_;
  // The live walkers of this step: how many of each family, and their
  // places in walkers_ family by family.
  std::vector<int> walkersOfFamily_;
  std::vector<uint32_t> familyStart_, familyEnd_;
  std::vector<LiveWalker> byFamily_;
  std::vector<uint64_t> prev_, cur_;  // overlapping pairs: marker id << 32 | walker id
  std::vector<Entry> entries_;
  uint32_t nextId_ = 1;
};

}  // namespace cl
