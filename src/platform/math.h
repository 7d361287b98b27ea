// Vector and rotation maths of the engine.
//
// Coordinate system, once for the whole game: Y is up, Z is forward, X is
// right, and the system is left-handed: a positive rotation about an axis
// is clockwise when seen from the axis's positive end. So a positive heading
// (rotation about Y) turns the forward axis +Z towards +X, to the right, like
// a steering wheel turned right, and a positive steering angle steers right. Euler angles are in
// degrees and are applied roll (Z) first, then pitch (X), then heading (Y): q = Y * X * Z.
#pragma once

#include <cmath>
#include <cstdint>

namespace cl {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

  constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
  Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
  Vec3& operator*=(float s) { return *this = *this * s; }
  friend bool operator==(const Vec3&, const Vec3&) = default;

  constexpr float dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(const Vec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  constexpr float sqrMagnitude() const { return dot(*this); }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vec3 normalized() const {
    float m = magnitude();
    return m > 1e-12f ? *this / m : Vec3{};
  }
  constexpr Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
};

inline constexpr Vec3 operator*(float s, const Vec3& v) {
  return v * s;
}
inline float distance(const Vec3& a, const Vec3& b) {
  return (a - b).magnitude();
}
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
  return a + (b - a) * t;
}

struct Quat {
  float w = 1, x = 0, y = 0, z = 0;

  static constexpr Quat identity() { return {}; }
  friend bool operator==(const Quat&, const Quat&) = default;

  constexpr Quat operator*(const Quat& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
  }
  Vec3 rotate(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = u.cross(v) * 2.0f;
    return v + t * w + u.cross(t);
  }
  Vec3 operator*(const Vec3& v) const { return rotate(v); }
  constexpr Quat conjugate() const { return {w, -x, -y, -z}; }
  constexpr float dot(const Quat& o) const { return w * o.w + x * o.x + y * o.y + z * o.z; }
  Quat normalized() const {
    float m = std::sqrt(dot(*this));
    return m > 1e-12f ? Quat{w / m, x / m, y / m, z / m} : identity();
  }

  static Quat angleAxis(float degrees, const Vec3& axis) {
    Vec3 a = axis.normalized();
    float h = degrees * kDegToRad * 0.5f;
    float s = std::sin(h);
    return {std::cos(h), a.x * s, a.y * s, a.z * s};
  }
  // Euler angles in degrees: pitch about X, heading about Y, roll about Z.
  static Quat fromEuler(const Vec3& degrees) {
    return angleAxis(degrees.y, Vec3::up()) * angleAxis(degrees.x, Vec3::right()) *
           angleAxis(degrees.z, Vec3::forward());
  }
  static Quat fromEuler(float px, float hy, float rz) { return fromEuler(Vec3{px, hy, rz}); }
  // Euler angles in degrees, each in [0, 360).
  Vec3 euler() const;
  // The heading alone: rotation about the vertical axis, in [0, 360).
  float heading() const { return euler().y; }
  // This rotation levelled to a pure heading (0, heading, 0).
  Quat levelled() const { return fromEuler(0, heading(), 0); }

  // Rotation whose forward axis looks along `forward` with its up axis as
  // close to `up` as possible. A zero forward gives the identity.
  static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
  // Rotation that turns `up` onto `direction` (shortest arc).
  static Quat fromToRotation(const Vec3& from, const Vec3& to);
  // Spherical interpolation along the shorter arc; t is clamped to 0..1.
  static Quat slerp(const Quat& a, const Quat& b, float t);
};

// Angle in degrees of the rotation that takes a to b (precise near zero).
inline float angleBetween(const Quat& a, const Quat& b) {
  Quat d = a.conjugate() * b;
  float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return 2.0f * std::atan2(v, std::fabs(d.w)) * kRadToDeg;
}

inline float clamp01(float v) {
  return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace cl
