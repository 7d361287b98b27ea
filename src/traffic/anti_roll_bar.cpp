#include "traffic/anti_roll_bar.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cl {

namespace {
// A wheel's world pose, composed from its parent's pose and its local one
// with the arithmetic the object uses for its own, but not kept in the
// object: nothing else reads a wheel's pose from step to step, so it stays
// unmade there (and the car's next move has nothing to mark).
struct WheelPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  Vec3 up;  // rotation.rotate(up)
};

#if defined(__SSE2__)
// Quat and Vec3 arithmetic with the components side by side, the same
// operations in the same order lane by lane, so that every result is, bit
// for bit, the one of the plain operators (a - b being a + -b).
using Lanes = __m128;

Lanes lanesOf(const Vec3& v) {
  return _mm_setr_ps(v.x, v.y, v.z, 0.0f);
}
Lanes lanesOf(const Quat& q) {
  return _mm_setr_ps(q.w, q.x, q.y, q.z);
}
Vec3 vecOf(Lanes a) {
  alignas(16) float f[4];
  _mm_store_ps(f, a);
  return {f[0], f[1], f[2]};
}
template <int A, int B, int C, int D>
Lanes pick(Lanes a) {
  return _mm_shuffle_ps(a, a, _MM_SHUFFLE(D, C, B, A));
}
Lanes cross(Lanes a, Lanes b) {
  return _mm_sub_ps(_mm_mul_ps(pick<1, 2, 0, 3>(a), pick<2, 0, 1, 3>(b)),
                    _mm_mul_ps(pick<2, 0, 1, 3>(a), pick<1, 2, 0, 3>(b)));
}
// Quat::rotate, the rotation's axis part in `u` (x, y, z, 0) and its w in
// every lane of `w`.
Lanes rotate(Lanes u, Lanes w, Lanes v) {
  const Lanes t = _mm_mul_ps(cross(u, v), _mm_set1_ps(2.0f));
  return _mm_add_ps(_mm_add_ps(v, _mm_mul_ps(t, w)), cross(u, t));
}
Lanes negated(Lanes a, bool w, bool x, bool y, bool z) {
  const float n = -0.0f;
  return _mm_xor_ps(a, _mm_setr_ps(w ? n : 0.0f, x ? n : 0.0f, y ? n : 0.0f, z ? n : 0.0f));
}
// Quat's product a * b, lanes (w, x, y, z).
Quat product(Lanes a, Lanes b) {
  Lanes r = _mm_mul_ps(pick<0, 0, 0, 0>(a), b);
  r = _mm_add_ps(r, negated(_mm_mul_ps(pick<1, 1, 1, 1>(a), pick<1, 0, 3, 2>(b)), 1, 0, 1, 0));
  r = _mm_add_ps(r, negated(_mm_mul_ps(pick<2, 2, 2, 2>(a), pick<2, 3, 0, 1>(b)), 1, 0, 0, 1));
  r = _mm_add_ps(r, negated(_mm_mul_ps(pick<3, 3, 3, 3>(a), pick<3, 2, 1, 0>(b)), 1, 1, 0, 0));
  alignas(16) float f[4];
  _mm_store_ps(f, r);
  return {f[0], f[1], f[2], f[3]};
}
Vec3 upOf(const Quat& q) {
  return vecOf(rotate(_mm_setr_ps(q.x, q.y, q.z, 0.0f), _mm_set1_ps(q.w), lanesOf(Vec3::up())));
}
#endif

// `beside`, when given, is the pose of a wheel with the same parent and the
// same local rotation, bit for bit: its rotation is this one's too.
[[gnu::always_inline]] inline WheelPose poseOf(const Object& wheel, const WheelPose* beside) {
  WheelPose w;
  const Object* parent = wheel.parent();
  if (!parent) {
    w.position = wheel.localPosition();
    w.rotation = wheel.localRotation();
    w.scale = wheel.localScale();
    w.up = w.rotation.rotate(Vec3::up());
    return w;
  }
  const Quat r = parent->rotation();
  const Vec3 s = parent->lossyScale();
#if defined(__SSE2__)
  const Lanes u = _mm_setr_ps(r.x, r.y, r.z, 0.0f);
  const Lanes turn =
      rotate(u, _mm_set1_ps(r.w), _mm_mul_ps(lanesOf(wheel.localPosition()), lanesOf(s)));
  w.position = vecOf(_mm_add_ps(lanesOf(parent->position()), turn));
#else
  w.position = parent->position() + r.rotate(wheel.localPosition().scaled(s));
#endif
  w.scale = s.scaled(wheel.localScale());
  if (beside) {
    w.rotation = beside->rotation;
    w.up = beside->up;
    return w;
  }
#if defined(__SSE2__)
  w.rotation = product(lanesOf(r), lanesOf(wheel.localRotation())).normalized();
  w.up = upOf(w.rotation);
#else
  w.rotation = (r * wheel.localRotation()).normalized();
  w.up = w.rotation.rotate(Vec3::up());
#endif
  return w;
}

// The travel of a grounded wheel touching at `point`: the height of the
// point in the wheel's axes as inverseTransformPoint gives it.
[[gnu::always_inline]] inline float travelAt(const WheelCollider& wheel, const WheelPose& pose,
                                             const Vec3& point) {
  const Vec3 d = pose.rotation.conjugate().rotate(point - pose.position);
  const float h = pose.scale.y != 0 ? d.y / pose.scale.y : d.y;
  return (-h - wheel.radius) / wheel.suspensionDistance;
}
}  // namespace

float AntiRollBar::travel(const WheelCollider& wheel) {
  Vec3 point;
  if (!wheel.groundPoint(point)) return 1.0f;
  return travelAt(wheel, poseOf(wheel.object(), nullptr), point);
}

void AntiRollBar::onStart() {
  body_ = object().get<Rigidbody>();
}

void AntiRollBar::onPhysicsStep() {
  WheelCollider* left = WheelL.get();
  WheelCollider* right = WheelR.get();
  Rigidbody* body = body_.get();
  // A sleeping car rests as it settled, the bar included; a push would
  // wake it.
  if (!left || !right || !body || body->isSleeping()) return;
  Vec3 pointL, pointR;
  const bool groundedL = left->groundPoint(pointL);
  const bool groundedR = right->groundPoint(pointR);
  if (!groundedL && !groundedR) return;
  const Object& objectL = left->object();
  const Object& objectR = right->object();
  WheelPose poseL, poseR;
  float travelL = 1.0f, travelR = 1.0f;
  if (groundedL) {
    poseL = poseOf(objectL, nullptr);
    travelL = travelAt(*left, poseL, pointL);
  }
  if (groundedR) {
    const bool alike = groundedL && objectR.parent() == objectL.parent() &&
                       sameBits(objectR.localRotation(), objectL.localRotation());
    poseR = poseOf(objectR, alike ? &poseL : nullptr);
    travelR = travelAt(*right, poseR, pointR);
  }
  const float force = (travelL - travelR) * AntiRoll;
  Vec3 forces[2], points[2];
  int n = 0;
  if (groundedL) {
    forces[n] = poseL.up * -force;
    points[n++] = poseL.position;
  }
  if (groundedR) {
    forces[n] = poseR.up * force;
    points[n++] = poseR.position;
  }
  body->addForcesAtPositions(forces, points, n);
}

}  // namespace cl
