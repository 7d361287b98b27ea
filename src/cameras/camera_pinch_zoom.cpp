/*
 * Turns finger movement and wheel steps into zoom and pan of the camera on the same object. In a
 * frame either a two-finger pinch zooms or a moving first finger pans, and a wheel step is applied
 * after that. Both zoom sources end in one clamped function.
 */
#include "cameras/camera_pinch_zoom.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/rendering.h"

namespace cl {

namespace {

float spread(Vec2 a, Vec2 b) {
  Vec3 d{a.x - b.x, a.y - b.y, 0};
  return d.magnitude();
}

}  // namespace

float pinchChange(const Input& in) {
  if (in.touchCount() != 2) return 0.0f;
  const Touch& t0 = in.touch(0);
  const Touch& t1 = in.touch(1);
  Vec2 p0 = t0.position, p1 = t1.position;
  // A touch carries its present position and this frame's movement, so the earlier position is
  // their difference. Fingers now 100 pixels apart that were 120 apart give +20, which at speed
  // 0.5 widens the view by 10.
  Vec2 b0{p0.x - t0.deltaPosition.x, p0.y - t0.deltaPosition.y};
  Vec2 b1{p1.x - t1.deltaPosition.x, p1.y - t1.deltaPosition.y};
  return spread(b0, b1) - spread(p0, p1);
}

void CameraPinchZoom::onStart() {
  MapCamera = object().get<Camera>();
}

void CameraPinchZoom::zoom(float change) {
  Camera* cam = MapCamera;
  if (!cam) return;
  if (cam->orthographic) {
    cam->orthographicSize = std::max(cam->orthographicSize + change * orthoZoomSpeed, 0.1f);
  } else {
    // The limits stay strictly inside 0 and 180 degrees, where a perspective projection breaks
    // down.
    cam->fieldOfView = std::clamp(cam->fieldOfView + change * perspectiveZoomSpeed, 0.1f, 179.9f);
  }
}

void CameraPinchZoom::onFrame() {
  const Input& in = engine().input();
  if (in.touchCount() == 2) {
    zoom(pinchChange(in));
  } else if (in.touchCount() >= 1 && in.touch(0).phase == TouchPhase::Moved) {
    Vec2 d = in.touch(0).deltaPosition;
    Object& o = object();
    o.setPosition(o.position() +
                  o.rotation().rotate(Vec3{-d.x * Movingspeed, -d.y * Movingspeed, 0}));
  }
  if (in.scrollDelta() != 0.0f) zoom(-in.scrollDelta() * wheelPixels);
}

}  // namespace cl
