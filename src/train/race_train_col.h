// The rival's race-result component.
#pragma once

#include "platform/scene.h"

namespace cl {

class RaceTrainCol : public Component {
 public:
  // 1 once the rival took the race finish marker.
  int AITraincounter = 0;
};

}  // namespace cl
