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

// What a walker's last step left: the heading it levelled to, the rotation
// that gave its object, and the rotation of the object's parent then.
struct WalkMemo {
  float heading = -1.0f;  // none yet
  Quat local, parentRotation;
  const Object* parent = nullptr;
};

void walkStep(Object& body, const Vec3& target, const Vec3& facing, float speed, float dt,
              WalkMemo& memo);

// The heading of a rotation in degrees, [0, 360): Quat::heading().
float walkerHeading(const Quat& r);

}  // namespace cl
