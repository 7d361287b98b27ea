/*
 * Each enable schedules DelayMsgHide, which hides AchivementInformer when the time is up.
 */
#include "menu/achivement_msg.h"

#include "common/scene_helpers.h"

namespace cl {

void AchivementMsg::onEnable() {
  schedule("DelayMsgHide", kShownSeconds, &AchivementMsg::DelayMsgHide);
}

void AchivementMsg::DelayMsgHide() {
  hide(AchivementInformer);
}

}  // namespace cl
