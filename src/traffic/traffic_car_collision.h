// A crossing car's collision with the player train.
#pragma once

#include "platform/scene.h"

namespace cl {

class TrafficCarCollision : public Component {
 public:
  // Class-wide failure flag: set when a road car hits the train.
  static inline bool MissionFailedBool = false;
};

}  // namespace cl
