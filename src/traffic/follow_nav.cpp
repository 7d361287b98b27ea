/*
 * Steers a navigation agent along a list of waypoints by index. Each late frame FollowNav compares
 * its stored destination with waypoint `i` and redirects the agent when they differ. Markers
 * advance `i` through their trigger, while NavVehicleStarter supplies the speed that FollowNav
 * sets to 0 at the start and after a lap.
 */
#include "traffic/follow_nav.h"

#include "platform/engine.h"
#include "traffic/waypoints.h"

namespace cl {

namespace {
constexpr const char* kVehicleTags[4] = {"PBuggy1", "PBuggy2", "PBuggy3", "PBuggy4"};
}  // namespace

void FollowNav::GetPath() {
  target.clear();
  if (const Object* group = PathGroup.get()) collectWaypoints(*group, target);
}

void FollowNav::onStart() {
  if (!_me) _me = &object();
  GetPath();
  agent = object().get<NavMeshAgent>();
  if (NavMeshAgent* a = agent.get()) {
    destination = a->destination();
    a->speed = 0.0f;
    a->autoBraking = false;
  }
}

void FollowNav::onLateFrame() {
  NavMeshAgent* a = agent.get();
  const int count = static_cast<int>(target.size());
  if (i != count && i >= 0 && i < count) {
    if (const Object* w = target[static_cast<size_t>(i)].get()) {
      const Vec3 at = w->position();
      // Once `destination` is updated this test fails until `i` or the waypoint moves, so the body
      // gets one turning step per new destination.
      if ((destination - at).magnitude() > 1.0f) {
        if (Object* body = _me.get()) turnToward(*body, at, engine().clock().frameDuration);
        destination = at;
        if (a) a->setDestination(destination);
      }
    }
  }
  // With 4 waypoints, the fourth increment makes `i` 4; the next frame then targets waypoint 0. An
  // empty route lands here every frame, which holds the speed at 0.
  if (i >= count) {
    i = 0;
    if (a) a->speed = 0.0f;
  }
}

void AiWayPointIncrement::onTriggerEnter(Object& other) {
  for (const char* tag : kVehicleTags) {
    if (!other.compareTag(tag)) continue;
    if (FollowNav* vehicle = other.get<FollowNav>()) ++vehicle->i;
    return;
  }
}

void NavVehicleStarter::onFrame() {
  NavMeshAgent* a = object().get<NavMeshAgent>();
  if (!a) return;
  if (!started_) {
    started_ = true;
    a->speed = speed;
    return;
  }
  // Any movement restarts the count, so only one unbroken stand reaches `restartAfter`.
  if (restartAfter <= 0.0f || a->speed > 0.0f) {
    stood_ = 0.0f;
    return;
  }
  stood_ += engine().clock().frameDuration;
  if (stood_ >= restartAfter) {
    stood_ = 0.0f;
    a->speed = speed;
  }
}

}  // namespace cl
