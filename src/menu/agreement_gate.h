// The agreement gate: the agreement panel stands in for the main menu until
// the player accepts it.
#pragma once

#include "platform/scene.h"

namespace cl {

class handler : public Component {
 public:
  Ref<Object> agreement;
  Ref<Object> main_menu;

  void onCreate() override;
  void onStart() override;
  void onEnable() override;
  void yes();

 private:
  void gate();
};

}  // namespace cl
