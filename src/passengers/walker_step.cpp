#include "passengers/walker_step.h"

#include <cmath>

#include "common/motion.h"

namespace cl {

float walkerHeading(const Quat& r) {
  const Vec3 za = r.rotate(Vec3::forward());
  float h;
  if (za.y < 0.99999f && za.y > -0.99999f) {
    h = std::atan2(za.x, za.z);
  } else {
    const Vec3 xa = r.rotate(Vec3::right());
    h = std::atan2(-xa.z, xa.x);
  }
  float d = h * kRadToDeg;
  // Within a turn either way the remainder of a division by 360 is d itself.
  if (!(std::fabs(d) < 360.0f)) d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

void walkStep(Object& body, const Vec3& target, const Vec3& facing, float speed, float dt,
              WalkMemo& memo) {
  body.setPosition(moveTowards(body.position(), target, speed * dt));
  Vec3 look = facing - body.position();
  Quat r = body.rotation();
  if (look.x * look.x + look.z * look.z > 1e-12f) {
    r = Quat::slerp(r, Quat::lookRotation(look), clamp01(9.0f * dt));
  }
  const float heading = walkerHeading(r);
  const Object* parent = body.parent();
  const Quat parentRotation = parent ? parent->rotation() : Quat::identity();
  // The same heading under the same parent rotation sets the same rotation.
  if (sameBits(heading, memo.heading) && parent == memo.parent &&
      sameBits(parentRotation, memo.parentRotation) && sameBits(body.localRotation(), memo.local))
    return;
  body.setRotation(Quat::fromHeading(heading));
  memo = {heading, body.localRotation(), parentRotation, parent};
}

}  // namespace cl
