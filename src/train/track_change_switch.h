// A track-change button of the single-track section: pressed, it sets its
// junction to send the train onto the branch and hides itself. Setting
// rather than toggling keeps a second press (the button shown again by the
// same zone) from sending the train back onto the blocked road.
#pragma once

#include "platform/scene.h"
#include "platform/track.h"

namespace cl {

class TrackChangeSwitch : public Component {
 public:
  Ref<TrackJunction> Junction;

  void Switch_Click();
};

}  // namespace cl
