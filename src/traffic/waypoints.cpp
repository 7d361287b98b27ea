/*
 * Collects a route by walking an object tree recursively, and turns a body by a time-scaled step.
 */
#include "traffic/waypoints.h"

namespace cl {

void collectWaypoints(const Object& group, std::vector<Ref<Object>>& out) {
  for (Object* child : group.children()) {
    if (!child->shownInHierarchy()) continue;
    out.push_back(child);
    collectWaypoints(*child, out);
  }
}

void turnToward(Object& body, const Vec3& point, float dt) {
  const Vec3 look = point - body.position();
  Quat r = body.rotation();
  // At a `dt` of 0.02 the step covers 0.18 of the remaining turn; from 1/9 s upward it completes
  // it.
  if (look.x * look.x + look.z * look.z > 1e-12f)
    r = Quat::slerp(r, Quat::lookRotation(look), clamp01(9.0f * dt));
  body.setRotation(r.levelled());
}

}  // namespace cl
