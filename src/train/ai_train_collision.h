// The start lamps of a race: when the object carrying this component meets
// a "TrackBusy" zone, the red lamp goes out, the green one comes on and the
// race runs.
#pragma once

#include "platform/scene.h"

namespace cl {

class AiTrainCollision : public Component {
 public:
  Ref<Object> RedLight;
  Ref<Object> GreenLight;

  void onTriggerEnter(Object& other) override;
};

}  // namespace cl
