/*
 * Sets the junction to its branch, then hides the button even without a junction.
 */
#include "train/track_change_switch.h"

namespace cl {

void TrackChangeSwitch::Switch_Click() {
  if (TrackJunction* j = Junction.get()) j->setToBranch(true);
  object().hide();
}

}  // namespace cl
