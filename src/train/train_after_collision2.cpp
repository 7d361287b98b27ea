/*
 * Gives a shown wreck one mainly upward push, (0, 10, 2), and spends `GoBool` with or without a
 * body.
 */
#include "train/train_after_collision2.h"

#include "platform/physics.h"

namespace cl {

void TrainAfterCollision2::onFrame() {
  if (!object().shownInHierarchy() || !GoBool) return;
  if (Rigidbody* body = object().get<Rigidbody>())
    body->addForce({0.0f, 10.0f, 2.0f}, ForceMode::Force);
  GoBool = false;
}

}  // namespace cl
