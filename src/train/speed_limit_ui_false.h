// Sits on the speed-limit message: the message hides itself 3 s after it
// was shown.
#pragma once

#include "platform/scene.h"

namespace cl {

class SpeedLimitUIfALSE : public Component {
 public:
  void UIDisable();

  void onFrame() override;
};

}  // namespace cl
