/*
 * Moves a camera part of the way toward its place behind a target on each call. Both components
 * pass their settings and the frame's duration to one shared step, which keeps no state: the
 * camera's present pose is where the next step starts.
 */
#include "cameras/smooth_follow.h"

#include <cmath>

#include "common/scene_table.h"
#include "platform/engine.h"

namespace cl {

namespace {

// `from` moved toward `to` by the fraction t, the shorter way round (degrees).
float lerpAngle(float from, float to, float t) {
  // From 350 to 10 the difference is -340, which becomes 20, so the turn passes through 0 instead
  // of going back the long way.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return from + d * t;
}

}  // namespace

void followStep(Object& camera, const Object& target, float distance, float height,
                float heightDamping, float rotationDamping, float dt) {
  const Vec3 at = target.position();
  float wantedHeading = target.rotation().heading();
  float wantedHeight = at.y + height;
  float heading = camera.rotation().heading();
  float y = camera.position().y;
  // Clamping the factor to 1 makes a long frame land on the wanted heading instead of overshooting
  // it. A damping of 0 never turns the camera.
  heading = lerpAngle(heading, wantedHeading, clamp01(rotationDamping * dt));
  y = y + (wantedHeight - y) * clamp01(heightDamping * dt);
  Vec3 along = Quat::fromEuler(0, heading, 0).rotate(Vec3::forward());
  Vec3 p = at - along * distance;
  p.y = y;
  camera.setPosition(p);
  Vec3 look = at - p;
  // A camera exactly at the target has no direction to look in, so it keeps its rotation.
  if (look.sqrMagnitude() > 1e-12f) camera.setRotation(Quat::lookRotation(look));
}

void SmoothFollowScript::onFrame() {
  if (const Object* t = target.get())
    followStep(object(), *t, distance, height, heightDamping, rotationDamping,
               engine().clock().deltaTime());
}

void SmoothFollow::onEnable() {
  if (isStationScene(engine().scenes().currentIndex())) target = Target1;
}

void SmoothFollow::onLateFrame() {
  if (const Object* t = target.get())
    followStep(object(), *t, distance, height, heightDamping, rotationDamping,
               engine().clock().deltaTime());
}

}  // namespace cl
