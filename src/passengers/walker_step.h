// The walkers' approach step: the shared approach step of the game (see
// common/motion.h) worked out with less: the levelling needs only the
// heading of the turned rotation, so the pitch and roll are not worked out,
// a heading within a turn either way is wrapped without a division, and a
// heading the same as the last step's (a walker going straight on) leaves
// the rotation as that step set it. The same operations on the same values,
// so the same result to the bit (tests/passengers/walker_step_test.cpp holds
// the two side by side).
#pragma once

#include "platform/scene.h"

namespace cl {

// What a step from the same pose with the same inputs would do again: when
// the last one left the pose as it was (it wrote back the local values its
// object had), the next one from that pose (the same pose stamp) with the
// same inputs leaves it too, and need not be worked out.
struct StillMemo {
  bool still = false;
  uint32_t stamp = 0;
  Vec3 target, facing;
  float speed = 0.0f, dt = 0.0f;
};

// What a walker's last step left: the heading it levelled to, the rotation
// that gave its object, and the rotation of the object's parent then.
struct WalkMemo {
  float heading = -1.0f;  // none yet
  Quat local, parentRotation;
  const Object* parent = nullptr;
  StillMemo last;
};

void walkStep(Object& body, const Vec3& target, const Vec3& facing, float speed, float dt,
              WalkMemo& memo);

// turnTowards (common/motion.h), left out when it would change nothing.
void turnStep(Object& body, const Vec3& facing, float dt, StillMemo& memo);

// The heading of a rotation in degrees, [0, 360): Quat::heading().
float walkerHeading(const Quat& r);

}  // namespace cl
