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
};

}  // namespace cl
