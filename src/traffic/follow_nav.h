// Navigation vehicles: a vehicle that drives over the navigation mesh from
// waypoint to waypoint, moved on by markers on its route.
//
// FollowNav takes the shown descendants of its `PathGroup` as its route
// when it first becomes active and sends its agent to waypoint `i`; the
// markers (AiWayPointIncrement) it drives through add 1 to `i`. When `i`
// reaches the number of waypoints it goes back to 0 and the agent's speed to
// 0: the vehicle stops and waits with the first waypoint as destination.
// The vehicle itself never sets a speed above 0; NavVehicleStarter (or
// anything else in the scene) does.
#pragma once

#include <vector>

#include "platform/navigation.h"
#include "platform/scene.h"

namespace cl {

class FollowNav final : public Component {
 public:
  Ref<Object> PathGroup;
  std::vector<Ref<Object>> target;
  Vec3 destination;
  Ref<NavMeshAgent> agent;
  int i = 0;  // advanced by the markers
  Ref<Object> _me;

  // Builds `target` from `PathGroup`: its shown descendants in hierarchy order.
  void GetPath();
  void onStart() override;
  void onLateFrame() override;
};

// A waypoint marker: a trigger volume on a vehicle's route. A vehicle tagged
// "PBuggy1" .. "PBuggy4" that enters it is moved on to its next waypoint.
class AiWayPointIncrement final : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  void onTriggerEnter(Object& other) override;
};

// Sets the vehicle's agent going at `speed` in its first frame, and again
// each time it has stood with its speed at 0 for `restartAfter` seconds
// (0: never again), so a vehicle on a loop waits at its depot after each lap.
class NavVehicleStarter final : public Component {
 public:
  float speed = 6.0f;
  float restartAfter = 0.0f;
  void onFrame() override;

 private:
  bool started_ = false;
  float stood_ = 0.0f;
};

}  // namespace cl
