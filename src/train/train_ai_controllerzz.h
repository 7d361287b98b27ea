// The oncoming train's controller.
#pragma once

#include "platform/scene.h"

namespace cl {

class TrainAiControllerzz : public Component {
 public:
  // Set by the player train's handler when the train passes the release zone.
  bool AiTrainStartBool = false;
};

}  // namespace cl
