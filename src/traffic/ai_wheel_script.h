// The visible wheel of a road car: it turns with its simulated wheel's
// rotation rate and yaws with its steering.
#pragma once

#include "platform/physics.h"
#include "platform/scene.h"

namespace cl {

class AIWheelScript final : public Component {
 public:
  Ref<WheelCollider> mywheelCollider;

  void wheelRotation();
  void onFrame() override { wheelRotation(); }

 private:
  // The wheel's rotation is its yaw (the steering) after its spin about the
  // axle. Both angles are kept, so that a frame composes the two directly;
  // a rotation set from outside is read back into them first.
  void readBack();
  float spin_ = 0.0f;  // degrees about the axle, in [0, 360)
  float steer_ = 0.0f;
  float steerCos_ = 1.0f, steerSin_ = 0.0f;  // of half the steering angle
  bool tracked_ = false;
  Quat written_;  // the local rotation as last set here
};

}  // namespace cl
