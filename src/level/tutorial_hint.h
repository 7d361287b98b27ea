// One hint of the tutorial: each time it is shown, its typewriter starts
// writing the hint's text in the stored language.
#pragma once

#include <string>

#include "platform/scene.h"

namespace cl {

class TypeWritter;

class TutorialHint : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  std::string textId;
  Ref<TypeWritter> writer;

  void onEnable() override;
};

}  // namespace cl
