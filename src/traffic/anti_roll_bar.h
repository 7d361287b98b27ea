// An axle's anti-roll bar: every physics step it pushes the more compressed
// wheel's side down and the other up, in proportion to the difference of
// their suspension travel.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace cl {

class AntiRollBar final : public Component {
 public:
  Ref<WheelCollider> WheelL;
  Ref<WheelCollider> WheelR;
  float AntiRoll = 5000.0f;

  // A wheel's suspension travel: 0 fully compressed, 1 fully extended, and
  // 1 in the air.
  static float travel(const WheelCollider& wheel);

  void onStart() override;
  void onPhysicsStep() override;

 private:
  Ref<Rigidbody> body_;  // the car body's, on this object
};

}  // namespace cl
