// A wreck that lurches after a crash: its rigid body gets a single push of
// (0, 0, 100) in world axes, in the first frame its object is shown.
#pragma once

#include "platform/scene.h"

namespace cl {

class TrainAfterCollision : public Component {
 public:
  // The push is still to be given.
  bool GoBool = true;

  void onFrame() override;
};

}  // namespace cl
