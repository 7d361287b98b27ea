#include "traffic/anti_roll_bar.h"

namespace cl {

namespace {
// The travel, or 1 with `grounded` false in the air.
float travelOf(const WheelCollider& wheel, bool& grounded) {
  WheelHit hit;
  grounded = wheel.groundHit(hit);
  if (!grounded) return 1.0f;
  const float h = wheel.object().inverseTransformPoint(hit.point).y;
  return (-h - wheel.radius) / wheel.suspensionDistance;
}
}  // namespace

float AntiRollBar::travel(const WheelCollider& wheel) {
  bool grounded = false;
  return travelOf(wheel, grounded);
}

void AntiRollBar::onStart() {
  body_ = object().get<Rigidbody>();
}

void AntiRollBar::onPhysicsStep() {
  WheelCollider* left = WheelL.get();
  WheelCollider* right = WheelR.get();
  Rigidbody* body = body_.get();
  // A sleeping car rests as it settled, the bar included; a push would
  // wake it.
  if (!left || !right || !body || body->isSleeping()) return;
  bool groundedL = false, groundedR = false;
  const float force = (travelOf(*left, groundedL) - travelOf(*right, groundedR)) * AntiRoll;
  if (groundedL) body->addForceAtPosition(left->object().up() * -force, left->object().position());
  if (groundedR) body->addForceAtPosition(right->object().up() * force, right->object().position());
}

}  // namespace cl
