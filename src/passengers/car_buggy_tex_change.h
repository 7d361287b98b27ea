// Gives a buggy's body one of two materials, chosen through the saved
// "PassTrainDb" value, each time it is enabled.
#pragma once

#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl {

class CarBuggyTexChange : public Component {
 public:
  Material PassCar1, PassCar2;

  uint8_t tickHooks() const override { return kNoTicks; }
  void onEnable() override;

 private:
  const Material* TempMat = nullptr;
};

}  // namespace cl
