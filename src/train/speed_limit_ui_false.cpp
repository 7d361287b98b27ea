#include "train/speed_limit_ui_false.h"

namespace cl {

void SpeedLimitUIfALSE::onFrame() {
  // Renewed every frame the message is shown; the first of these to come due
  // hides it, 3 s after it appeared.
  schedule("UIDisable", 3.0, &SpeedLimitUIfALSE::UIDisable);
}

void SpeedLimitUIfALSE::UIDisable() {
  object().hide();
}

}  // namespace cl
