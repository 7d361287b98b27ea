/*
 * Both components share one pattern: enabling sets counter to 1 and schedules StopCall, which sets
 * it to 2 and so turns onFrame into a no-op until the next enable.
 */
#include "passengers/wagon_anim.h"

#include "common/motion.h"
#include "platform/engine.h"

namespace cl {

void WagonAnim::onEnable() {
  counter = 1;
  schedule("StopCall", 1.5, &WagonAnim::StopCall);
}

void WagonAnim::StopCall() {
  counter = 2;
}

void WagonAnim::onFrame() {
  if (counter != 1) return;
  if (const Object* t = Target1.get())
    object().setPosition(
        moveTowards(object().position(), t->position(), speed * engine().clock().deltaTime()));
}

void WagonAnimCam::onEnable() {
  counter = 1;
  schedule("StopCall", 1.5, &WagonAnimCam::StopCall);
}

void WagonAnimCam::StopCall() {
  counter = 2;
}

void WagonAnimCam::onFrame() {
  if (counter != 1) return;
  const Object* t = Target1.get();
  if (!t) return;
  const Vec3 look = t->position() - object().position();
  // Closer than about 1e-6 units there is no usable direction to look along, so the last rotation
  // is kept.
  if (look.sqrMagnitude() > 1e-12f) object().setRotation(Quat::lookRotation(look));
}

}  // namespace cl
