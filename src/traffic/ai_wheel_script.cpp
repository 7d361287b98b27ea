#include "traffic/ai_wheel_script.h"

#include "platform/engine.h"

namespace cl {

void AIWheelScript::wheelRotation() {
  const WheelCollider* wheel = mywheelCollider.get();
  if (!wheel) return;
  Object& o = object();
  o.rotateLocal({wheel->rpm() / 60.0f * 360.0f * engine().clock().frameDuration, 0, 0});
  // Subtracting the roll keeps the yaw right when the angles read back
  // flipped (pitch past 90 degrees reads as 180 of heading and roll).
  const Vec3 e = o.localEulerAngles();
  o.setLocalEulerAngles({e.x, wheel->steerAngle - e.z, e.z});
}

}  // namespace cl
