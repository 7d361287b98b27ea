#include "traffic/anti_roll_bar.h"

namespace cl {

namespace {
// A wheel's world pose, composed from its parent's as the object would
// compose it, but not kept in the object: nothing else reads a wheel's pose
// from step to step, so it stays unmade there (and the car's next move has
// nothing to mark).
struct WheelPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Vec3 up;  // rotation.rotate(up)
};

// `beside`, when given, is the pose of a wheel with the same parent and the
// same local rotation, bit for bit: its rotation is this one's too.
WheelPose poseOf(const Object& wheel, const WheelPose* beside) {
  WheelPose w;
  const Object* parent = wheel.parent();
  if (!parent) {
    w.position = wheel.localPosition();
    w.rotation = wheel.localRotation();
    w.scale = wheel.localScale();
    w.up = w.rotation.rotate(Vec3::up());
    return w;
  }
  w.position = parent->transformPoint(wheel.localPosition());
  w.scale = parent->lossyScale().scaled(wheel.localScale());
  if (beside) {
    w.rotation = beside->rotation;
    w.up = beside->up;
  } else {
    w.rotation = (parent->rotation() * wheel.localRotation()).normalized();
    w.up = w.rotation.rotate(Vec3::up());
  }
  return w;
}

// The travel of a grounded wheel touching at `point`: the height of the
// point in the wheel's axes as inverseTransformPoint gives it.
float travelAt(const WheelCollider& wheel, const WheelPose& pose, const Vec3& point) {
  const Vec3 d = pose.rotation.conjugate().rotate(point - pose.position);
  const float h = pose.scale.y != 0 ? d.y / pose.scale.y : d.y;
  return (-h - wheel.radius) / wheel.suspensionDistance;
}
}  // namespace

float AntiRollBar::travel(const WheelCollider& wheel) {
  Vec3 point;
  if (!wheel.groundPoint(point)) return 1.0f;
  return travelAt(wheel, poseOf(wheel.object(), nullptr), point);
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
  Vec3 pointL, pointR;
  const bool groundedL = left->groundPoint(pointL);
  const bool groundedR = right->groundPoint(pointR);
  if (!groundedL && !groundedR) return;
  const Object& objectL = left->object();
  const Object& objectR = right->object();
  WheelPose poseL, poseR;
  float travelL = 1.0f, travelR = 1.0f;
  if (groundedL) {
    poseL = poseOf(objectL, nullptr);
    travelL = travelAt(*left, poseL, pointL);
  }
  if (groundedR) {
    poseR = poseOf(objectR, nullptr);
    travelR = travelAt(*right, poseR, pointR);
  }
  const float force = (travelL - travelR) * AntiRoll;
  if (groundedL) body->addForceAtPosition(poseL.up * -force, poseL.position);
  if (groundedR) body->addForceAtPosition(poseR.up * force, poseR.position);
}

}  // namespace cl
