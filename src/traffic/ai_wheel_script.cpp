#include "traffic/ai_wheel_script.h"

#include <cmath>

#include "platform/engine.h"

namespace cl {

namespace {
float wrap360(float degrees) {
  // Within the turn already (a wheel's spin after one more frame's, most
  // of the time) the remainder is the angle itself, to the bit.
  if (degrees >= 0.0f && degrees < 360.0f) return degrees;
  const float d = std::fmod(degrees, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}
}  // namespace

void AIWheelScript::readBack() {
  // Spun about the axle, then yawed: the pitch of the Euler angles is the
  // spin, except past 90 degrees, where the angles read flipped (180 of
  // heading and roll, the pitch mirrored). Subtracting the roll keeps the
  // yaw right either way.
  Object& o = object();
  const Vec3 e = o.localEulerAngles();
  const bool flipped = std::fabs(e.z - 180.0f) < 0.01f;
  tracked_ = flipped || e.z < 0.01f || e.z > 359.99f;
  spin_ = flipped ? wrap360(180.0f - e.x) : e.x;
  o.setLocalEulerAngles({e.x, mywheelCollider->steerAngle - e.z, e.z});
  written_ = o.localRotation();
  steer_ = mywheelCollider->steerAngle;
  const float h = steer_ * kDegToRad * 0.5f;
  steerCos_ = std::cos(h);
  steerSin_ = std::sin(h);
}

void AIWheelScript::wheelRotation() {
  const WheelCollider* wheel = mywheelCollider.get();
  if (!wheel) return;
  Object& o = object();
  const float turn = wheel->rpm() / 60.0f * 360.0f * engine().clock().frameDuration;
  if (!tracked_ || !(o.localRotation() == written_)) {
    o.rotateLocal({turn, 0, 0});
    readBack();
    return;
  }
  if (turn == 0.0f && wheel->steerAngle == steer_) return;
  if (wheel->steerAngle != steer_) {
    steer_ = wheel->steerAngle;
    const float h = steer_ * kDegToRad * 0.5f;
    steerCos_ = std::cos(h);
    steerSin_ = std::sin(h);
  }
  spin_ = wrap360(spin_ + turn);
  const float h = spin_ * kDegToRad * 0.5f;
  const float c = std::cos(h), s = std::sin(h);
  // The heading's turn about Y after the spin's about X.
  o.setLocalRotation({steerCos_ * c, steerCos_ * s, steerSin_ * c, -steerSin_ * s});
  written_ = o.localRotation();
}

}  // namespace cl
