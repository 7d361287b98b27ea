// Hides an achievement message 2.5 s after each time it is shown.
#pragma once

#include "platform/scene.h"

namespace cl {

class AchivementMsg : public Component {
 public:
  static constexpr double kShownSeconds = 2.5;
  Ref<Object> AchivementInformer;

  void onEnable() override;
  void DelayMsgHide();
};

}  // namespace cl
