/*
 * Pushes the wreck once when shown; `GoBool` is used up even if no rigid body is found.
 */
#include "train/train_after_collision.h"

#include "platform/physics.h"

namespace cl {

void TrainAfterCollision::onFrame() {
  if (!object().shownInHierarchy() || !GoBool) return;
  if (Rigidbody* body = object().get<Rigidbody>())
    body->addForce({0.0f, 0.0f, 100.0f}, ForceMode::Force);
  GoBool = false;
}

}  // namespace cl
