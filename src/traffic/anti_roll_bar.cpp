#include "traffic/anti_roll_bar.h"

namespace cl {

float AntiRollBar::travel(const WheelCollider& wheel) {
  WheelHit hit;
  if (!wheel.groundHit(hit)) return 1.0f;
  const float h = wheel.object().inverseTransformPoint(hit.point).y;
  return (-h - wheel.radius) / wheel.suspensionDistance;
}

void AntiRollBar::onPhysicsStep() {
  WheelCollider* left = WheelL.get();
  WheelCollider* right = WheelR.get();
  Rigidbody* body = object().get<Rigidbody>();
  if (!left || !right || !body) return;
  const bool groundedL = left->isGrounded();
  const bool groundedR = right->isGrounded();
  const float force = (travel(*left) - travel(*right)) * AntiRoll;
  if (groundedL) body->addForceAtPosition(left->object().up() * -force, left->object().position());
  if (groundedR) body->addForceAtPosition(right->object().up() * force, right->object().position());
}

}  // namespace cl
