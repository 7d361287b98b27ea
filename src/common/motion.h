// Shared motion rules: the approach step and position equality.
#pragma once

#include "platform/math.h"

namespace cl {

class Object;

// Two positions are equal when their squared distance is below 1e-10.
inline bool samePosition(const Vec3& a, const Vec3& b) {
  return (a - b).sqrMagnitude() < 1e-10f;
}

// Moves `body` straight toward `target` by at most speed × dt, landing
// exactly on it when nearer; turns it toward `facing` by spherical
// interpolation with the factor 9 × dt (clamped to 0..1); then levels it to
// a pure heading. A facing point straight above or at the body leaves the
// heading as it is.
void approachStep(Object& body, const Vec3& target, const Vec3& facing, float speed, float dt);

// The turn part alone, without levelling: toward `facing` by the factor
// 9 × dt (clamped to 0..1); a facing point straight above or at the body
// leaves it as it is.
void turnTowards(Object& body, const Vec3& facing, float dt);

// The position part alone: at most maxDistance toward target, exact landing.
Vec3 moveTowards(const Vec3& from, const Vec3& target, float maxDistance);

}  // namespace cl
