// The display train behind the menu: it drives to a marker, turning to face
// a look point, and a companion stops it for good 7.5 s after it appears.
#pragma once

#include "platform/scene.h"

namespace cl {

class TrainMoveMenu : public Component {
 public:
  Ref<Object> Target1;
  float speed = 6;
  int counter = 0;
  Ref<Object> _me;
  Ref<Object> TruckLook;

  void onStart() override;
  void onFrame() override;

 private:
  void turn(bool levelled);
};

class TrainScriptFalseMenu : public Component {
 public:
  Ref<TrainMoveMenu> TrainMoveMenuScript;

  void onFrame() override;
  void UIDisable();
};

}  // namespace cl
