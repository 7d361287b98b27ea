/*
 * Three independent movers: one copies a car's position and heading, one derives a texture offset
 * from the clock, and one blinks an arrow through scheduled calls.
 */
#include "traffic/scenery_movers.h"

#include "common/scene_helpers.h"
#include "platform/engine.h"
#include "platform/rendering.h"

namespace cl {

void HeliFollow::onFrame() {
  const Object* car = Enemycar.get();
  if (!car) return;
  const Vec3 p = car->position();
  object().setPosition({p.x, kHeight, p.z});
  object().setEulerAngles({0, car->eulerAngles().y, 0});
}

void WaterFallmOVE::onPhysicsStep() {
  if (!scroll) return;
  Renderer* r = object().get<Renderer>();
  if (!r) return;
  // The offset comes from total time, not from a running sum: at 0.25 per second, 2 s gives 0.5.
  // Switching scrolling back on therefore jumps ahead by the time missed.
  const float t = static_cast<float>(engine().clock().physicsTime);
  r->material.textureOffset = {t * horizontalScrollSpeed, t * verticalScrollSpeed};
}

void ArrowBlink::onFrame() {
  const Object* arrow = BlinkingArrow.get();
  // A hidden arrow requests no further hiding; ArrowDisplayOff has already scheduled the show that
  // restarts the cycle.
  if (arrow && arrow->shownInHierarchy())
    schedule("ArrowDisplayOff", 0.5, &ArrowBlink::ArrowDisplayOff);
}

void ArrowBlink::ArrowDisplayOff() {
  hide(BlinkingArrow);
  schedule("ArrowDisplayON", 0.5, &ArrowBlink::ArrowDisplayON);
}

void ArrowBlink::ArrowDisplayON() {
  show(BlinkingArrow);
}

}  // namespace cl
