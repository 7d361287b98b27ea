/*
 * Converts between quaternions, rotation matrices and Euler angles, and builds rotations that look
 * along a direction, turn one direction onto another or blend two rotations. Each has degenerate
 * inputs, such as parallel or opposite directions, that get a branch of their own.
 */
#include "platform/math.h"

#include <algorithm>

namespace cl {

namespace {
float wrapDegrees(float d) {
  // Within a turn either way the remainder of a division by 360 is d itself.
  if (!(std::fabs(d) < 360.0f)) d = std::fmod(d, 360.0f);
  if (d < 0) d += 360.0f;
  // A tiny negative angle such as -1e-6 plus 360 rounds to 360 itself; this brings it back to 0.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

Quat fromBasis(const Vec3& xa, const Vec3& ya, const Vec3& za) {
  // Columns of the rotation matrix are the rotated axes.
  float m00 = xa.x, m01 = ya.x, m02 = za.x;
  float m10 = xa.y, m11 = ya.y, m12 = za.y;
  float m20 = xa.z, m21 = ya.z, m22 = za.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // The trace is 4w² - 1, so a positive one means w is large enough to divide by; otherwise the
  // largest diagonal entry picks the component to divide by. Without rotation tr is 3, s is 4 and
  // w is 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.0f) * 2.0f;
    q = {0.25f * s, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {(m21 - m12) / s, 0.25f * s, (m01 + m10) / s, (m02 + m20) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m02 - m20) / s, (m01 + m10) / s, 0.25f * s, (m12 + m21) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, 0.25f * s};
  }
  return q.normalized();
}
}  // namespace

Vec3 Quat::euler() const {
  // Matrix of Y * X * Z; the entries used for the decomposition.
  Vec3 xa = rotate(Vec3::right());
  Vec3 ya = rotate(Vec3::up());
  Vec3 za = rotate(Vec3::forward());
  float r12 = za.y;  // -sin(pitch)
  float pitch, heading, roll;
  // Near a pitch of 90 degrees either way, heading and roll turn about the same axis, so roll
  // becomes 0 and heading takes the whole turn.
  if (r12 < 0.99999f && r12 > -0.99999f) {
    pitch = std::asin(-r12);
    heading = std::atan2(za.x, za.z);
    roll = std::atan2(xa.y, ya.y);
  } else {
    pitch = r12 <= -0.99999f ? kPi / 2 : -kPi / 2;
    heading = std::atan2(-xa.z, xa.x);
    roll = 0;
  }
  return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(heading * kRadToDeg),
          wrapDegrees(roll * kRadToDeg)};
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 z = forward.normalized();
  if (z.sqrMagnitude() < 1e-12f) return identity();
  Vec3 x = up.cross(z);
  if (x.sqrMagnitude() < 1e-12f) {
    // Looking straight up or down: any right axis will do; keep the heading
    // of a small nudge so the result is stable.
    x = Vec3::forward().cross(z);
    if (x.sqrMagnitude() < 1e-12f) x = Vec3::right();
  }
  x = x.normalized();
  Vec3 y = z.cross(x);
  return fromBasis(x, y, z);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = a.dot(b);
  if (d > 0.999999f) return identity();
  // Opposite directions have a zero cross product and no single axis, so one perpendicular to a is
  // chosen.
  if (d < -0.999999f) {
    Vec3 axis = Vec3::right().cross(a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vec3::up().cross(a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = a.cross(b);
  return Quat{1.0f + d, c.x, c.y, c.z}.normalized();
}

Quat Quat::slerp(const Quat& a, const Quat& bIn, float t) {
  t = clamp01(t);
  Quat b = bIn;
  float d = a.dot(b);
  // q and -q are the same rotation; flipping one gives the shorter arc.
  if (d < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    d = -d;
  }
  // Nearly equal rotations make sin(theta) almost 0, so they are blended linearly to avoid
  // dividing by it.
  if (d > 0.9995f) {
    Quat r{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
           a.z + (b.z - a.z) * t};
    return r.normalized();
  }
  float theta = std::acos(std::min(d, 1.0f));
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quat{a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb}
      .normalized();
}

}  // namespace cl
