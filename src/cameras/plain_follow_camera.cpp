/*
 * Rebuilds the camera's pose from the target's position and levelled heading, so the target's
 * pitch and roll do not swing the offset.
 */
#include "cameras/plain_follow_camera.h"

namespace cl {

void PlainFollowCamera::follow() {
  Object* t = target.get();
  if (!t) return;
  Quat heading = t->rotation().levelled();
  Vec3 at = t->position();
  object().setPosition(at + heading.rotate(offset));
  Vec3 look = at + heading.rotate(Vec3{0, lookHeight, lookAhead});
  object().setRotation(Quat::lookRotation(look - object().position()));
}

}  // namespace cl
