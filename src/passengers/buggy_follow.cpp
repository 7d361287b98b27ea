/*
 * Fixes the offset to the leader once at start, then moves the object toward leader plus offset
 * late in each frame.
 */
#include "passengers/buggy_follow.h"

#include <cmath>

#include "platform/engine.h"

namespace cl {

void BuggyFollow::onStart() {
  if (const Object* l = leader.get()) _followOffset = object().position() - l->position();
}

void BuggyFollow::onLateFrame() {
  const Object* l = leader.get();
  if (!l) return;
  const Vec3 goal = l->position() + _followOffset;
  // For a still goal at sharpness 0.1, a 1/30 s frame gives 1 - 0.9^2 = 0.19, just what two 1/60 s
  // frames close.
  const float share =
      followSharpness <= 0.0f ? 0.0f
      : followSharpness >= 1.0f
          ? 1.0f
          : 1.0f - std::pow(1.0f - followSharpness, engine().clock().deltaTime() * 60.0f);
  const Vec3 at = object().position();
  object().setPosition(at + (goal - at) * share);
}

}  // namespace cl
