// Bullet's vector arithmetic with the three components side by side in one
// register where the processor has them. Every result is, bit for bit, the
// one Bullet's own operators give: the same operations in the same order,
// lane by lane (a dot product adds x, y and z in that order). The fourth
// lane is spare and stored as 0.
#pragma once

#include <LinearMath/btMatrix3x3.h>
#include <LinearMath/btVector3.h>

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace cl {
namespace physics_detail {
namespace lanes {

#if defined(__SSE2__)

struct V {
  __m128 m;
};

inline V load(const btVector3& a) {
  return {_mm_loadu_ps(a.m_floats)};
}
inline V splat(float s) {
  return {_mm_set1_ps(s)};
}
inline V operator+(V a, V b) {
  return {_mm_add_ps(a.m, b.m)};
}
inline V operator-(V a, V b) {
  return {_mm_sub_ps(a.m, b.m)};
}
inline V operator*(V a, V b) {
  return {_mm_mul_ps(a.m, b.m)};
}
inline V operator*(V a, float s) {
  return {_mm_mul_ps(a.m, _mm_set1_ps(s))};
}
inline float dot(V a, V b) {
  const __m128 p = _mm_mul_ps(a.m, b.m);
  const float x = _mm_cvtss_f32(p);
  const float y = _mm_cvtss_f32(_mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1)));
  const float z = _mm_cvtss_f32(_mm_movehl_ps(p, p));
  return x + y + z;
}
// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x)
inline V cross(V a, V b) {
  const __m128 ayzx = _mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 azxy = _mm_shuffle_ps(a.m, a.m, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 byzx = _mm_shuffle_ps(b.m, b.m, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 bzxy = _mm_shuffle_ps(b.m, b.m, _MM_SHUFFLE(3, 1, 0, 2));
  return {_mm_sub_ps(_mm_mul_ps(ayzx, bzxy), _mm_mul_ps(azxy, byzx))};
}
// btSetMin(a, b) and btSetMax(a, b) on each component: b where it is below
// (above) a, else a (a NaN in either keeps a).
inline V setMin(V a, V b) {
  return {_mm_min_ps(b.m, a.m)};
}
inline V setMax(V a, V b) {
  return {_mm_max_ps(b.m, a.m)};
}
// All four floats in one write, the spare one 0 as Bullet's constructors
// leave it (a narrower write would stall the wider read that follows).
inline void store(btVector3& out, V a) {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  _mm_storeu_ps(out.m_floats, _mm_and_ps(a.m, xyz));
}

// A matrix by its rows.
struct M {
  V r[3];
};
inline M load(const btMatrix3x3& m) {
  return {{load(m[0]), load(m[1]), load(m[2])}};
}
// m * v: each row's dot product with v.
inline V operator*(const M& m, V v) {
  const __m128 p0 = _mm_mul_ps(m.r[0].m, v.m), p1 = _mm_mul_ps(m.r[1].m, v.m),
               p2 = _mm_mul_ps(m.r[2].m, v.m);
  const __m128 xy01 = _mm_unpacklo_ps(p0, p1), zw01 = _mm_unpackhi_ps(p0, p1);
  const __m128 xy22 = _mm_unpacklo_ps(p2, p2), zw22 = _mm_unpackhi_ps(p2, p2);
  const __m128 x = _mm_movelh_ps(xy01, xy22), y = _mm_movehl_ps(xy22, xy01),
               z = _mm_movelh_ps(zw01, zw22);
  return {_mm_add_ps(_mm_add_ps(x, y), z)};
}
// v * m: the rows weighted by v's components, added in order.
inline V operator*(V v, const M& m) {
  const __m128 x = _mm_shuffle_ps(v.m, v.m, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 y = _mm_shuffle_ps(v.m, v.m, _MM_SHUFFLE(1, 1, 1, 1));
  const __m128 z = _mm_shuffle_ps(v.m, v.m, _MM_SHUFFLE(2, 2, 2, 2));
  return {_mm_add_ps(_mm_add_ps(_mm_mul_ps(m.r[0].m, x), _mm_mul_ps(m.r[1].m, y)),
                     _mm_mul_ps(m.r[2].m, z))};
}

#else

struct V {
  float f[4];
};

inline V load(const btVector3& a) {
  return {{a.x(), a.y(), a.z(), 0.0f}};
}
inline V splat(float s) {
  return {{s, s, s, s}};
}
inline V operator+(V a, V b) {
  return {{a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], 0.0f}};
}
inline V operator-(V a, V b) {
  return {{a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], 0.0f}};
}
inline V operator*(V a, V b) {
  return {{a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], 0.0f}};
}
inline V operator*(V a, float s) {
  return {{a.f[0] * s, a.f[1] * s, a.f[2] * s, 0.0f}};
}
inline float dot(V a, V b) {
  return a.f[0] * b.f[0] + a.f[1] * b.f[1] + a.f[2] * b.f[2];
}
inline V cross(V a, V b) {
  return {{a.f[1] * b.f[2] - a.f[2] * b.f[1], a.f[2] * b.f[0] - a.f[0] * b.f[2],
           a.f[0] * b.f[1] - a.f[1] * b.f[0], 0.0f}};
}
inline V setMin(V a, V b) {
  for (int i = 0; i < 3; ++i)
    if (b.f[i] < a.f[i]) a.f[i] = b.f[i];
  return a;
}
inline V setMax(V a, V b) {
  for (int i = 0; i < 3; ++i)
    if (a.f[i] < b.f[i]) a.f[i] = b.f[i];
  return a;
}
inline void store(btVector3& out, V a) {
  out.setValue(a.f[0], a.f[1], a.f[2]);
}

struct M {
  V r[3];
};
inline M load(const btMatrix3x3& m) {
  return {{load(m[0]), load(m[1]), load(m[2])}};
}
inline V operator*(const M& m, V v) {
  return {{dot(m.r[0], v), dot(m.r[1], v), dot(m.r[2], v), 0.0f}};
}
inline V operator*(V v, const M& m) {
  return m.r[0] * v.f[0] + m.r[1] * v.f[1] + m.r[2] * v.f[2];
}

#endif

inline float length2(V a) {
  return dot(a, a);
}
// Bullet's normalized(): times the reciprocal of the length.
inline V normalized(V a) {
  return a * (1.0f / std::sqrt(length2(a)));
}

}  // namespace lanes
}  // namespace physics_detail
}  // namespace cl
