// The waypoint marker of a walker family: a component on an object placed on
// a walker route. When an object with the family's tag enters the marker, it
// adds 1 to the `counter` of that object's walker of the family; objects with
// other tags, or without such a walker, change nothing. It does nothing at
// any other time.
//
// A marker is entered in one of two ways. With a trigger collider on its
// object it counts on the trigger events of that collider. With a volume of
// its own (a radius above 0) it is tested by the scene's marker pass (see
// waypoint_markers.h) against the trigger spheres of the walkers that are
// shown: the same test, at the same physics step, as a sphere trigger of
// that radius would get, without a place in the physics world. The route
// markers of the level's walkers are of that kind: they ride with their
// coach, and a moving trigger would be re-sorted in the world every step.
#pragma once

#include <cstdint>

#include "platform/scene.h"

namespace cl {

class WaypointMarker : public Component {
 public:
  // The marker's own volume in its object's frame; radius 0: none.
  float radius = 0.0f;
  Vec3 center;

  uint8_t tickHooks() const override { return kNoTicks; }
  void onTriggerEnter(Object& other) override { count(other); }
  void onEnable() override;
  void onDisable() override;

  // The tag of the walkers it counts, and the count itself.
  virtual const char* familyTag() const = 0;
  virtual void count(Object& other) = 0;

 private:
  bool listed_ = false;
};

template <class Walker>
class WalkerWaypoint : public WaypointMarker {
 public:
  const char* familyTag() const override { return Walker::familyTag(); }
  void count(Object& other) override {
    if (!other.compareTag(Walker::familyTag())) return;
    if (Walker* w = other.get<Walker>()) ++w->counter;
  }
};

}  // namespace cl
