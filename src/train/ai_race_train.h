// The race rival's controller. Its shared state counter `counter` is
// class-wide: 1 once the rival drives, 2 once it has stopped at its end.
#pragma once

#include "platform/scene.h"

namespace cl {

class AiRaceTrain : public Component {
 public:
  // Class-wide race state; survives scene loads.
  static inline int counter = 0;
  // The player's speed, mirrored here every frame by the player's train.
  float Speed = 0.0f;
};

}  // namespace cl
