/*
 * Places a camera around a target from yaw, pitch and distance. Late in the frame, input changes
 * those three values first and the pose is then rebuilt from them, so the camera keeps up with a
 * moving target even without input.
 */
#include "cameras/orbit_camera.h"

#include <algorithm>

#include "cameras/camera_controller_script.h"
#include "cameras/camera_pinch_zoom.h"
#include "platform/engine.h"

namespace cl {

void OrbitCamera::zoom(float change) {
  if (CameraControllerScript::CamCounter != 1) return;
  distance = std::clamp(distance + change, minDistance, maxDistance);
}

void OrbitCamera::onLateFrame() {
  const Input& in = engine().input();
  if (held_ && in.touchCount() == 2) {
    // Closing the fingers moves the camera out, spreading them moves it in.
    zoom(pinchChange(in) * pinchSpeed);
  } else if (held_ && in.touchCount() == 1 && in.touch(0).phase == TouchPhase::Moved) {
    Vec2 d = in.touch(0).deltaPosition;
    yaw += d.x * orbitSpeed;
    pitch = std::clamp(pitch - d.y * orbitSpeed, minPitch, maxPitch);
  }
  // Unlike the pinch, the wheel needs no finger held on the touch region.
  if (in.scrollDelta() != 0.0f) zoom(-in.scrollDelta() * wheelStep);
  place();
}

void OrbitCamera::place() {
  const Object* t = target.get();
  if (!t) return;
  Vec3 at = t->position() + Vec3{0, lookHeight, 0};
  Quat around = Quat::fromEuler(pitch, t->rotation().heading() + yaw, 0);
  // The eye lies backwards along the turned forward axis, so a larger distance moves it straight
  // away from the point looked at.
  Vec3 eye = at - around.rotate(Vec3::forward()) * distance;
  object().setPosition(eye);
  object().setRotation(Quat::lookRotation(at - eye));
}

}  // namespace cl
