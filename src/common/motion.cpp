/*
 * Moves and turns scene objects by one frame's share, with moveTowards as the position rule
 * beneath approachStep.
 */
#include "common/motion.h"

#include "platform/scene.h"

namespace cl {

Vec3 moveTowards(const Vec3& from, const Vec3& target, float maxDistance) {
  Vec3 d = target - from;
  float dist = d.magnitude();
  // Returning the target itself avoids overshoot and rounding drift, and keeps a zero distance out
  // of the division below.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return from + d / dist * maxDistance;
}

void approachStep(Object& body, const Vec3& target, const Vec3& facing, float speed, float dt) {
  body.setPosition(moveTowards(body.position(), target, speed * dt));
  // Measured after the move, so the heading fits the new position.
  Vec3 look = facing - body.position();
  Quat r = body.rotation();
  if (look.x * look.x + look.z * look.z > 1e-12f) {
    r = Quat::slerp(r, Quat::lookRotation(look), clamp01(9.0f * dt));
  }
  body.setRotation(r.levelled());
}

void turnTowards(Object& body, const Vec3& facing, float dt) {
  Vec3 look = facing - body.position();
  if (look.x * look.x + look.z * look.z <= 1e-12f) return;
  body.setRotation(Quat::slerp(body.rotation(), Quat::lookRotation(look), clamp01(9.0f * dt)));
}

}  // namespace cl
