// The orbit camera: circles a target at a distance, steered by a finger
// dragged across its touch region (the region's button press and release
// say when a finger holds it), and zoomed by a two-finger pinch on the
// region or by the mouse wheel. It zooms only while the camera mode is the
// main one (CamCounter 1); in every other mode the distance stays.
#pragma once

#include "platform/scene.h"

namespace cl {

class OrbitCamera : public Component {
 public:
  Ref<Object> target;
  float distance = 30.0f;
  float minDistance = 8.0f, maxDistance = 120.0f;
  float yaw = 200.0f;   // degrees about the target, relative to its heading
  float pitch = 18.0f;  // degrees above the horizon
  float minPitch = 3.0f, maxPitch = 80.0f;
  float orbitSpeed = 0.3f;  // degrees per pixel of drag
  float pinchSpeed = 0.1f;  // distance units per pixel of pinch
  float wheelStep = 3.0f;   // distance units per wheel step
  float lookHeight = 2.5f;  // the point looked at, above the target

  // Bound to the touch region's press and release.
  void TouchArea_Down() { held_ = true; }
  void TouchArea_Up() { held_ = false; }
  bool held() const { return held_; }

  void onEnable() override { place(); }
  void onLateFrame() override;

 private:
  void zoom(float change);
  void place();
  bool held_ = false;
};

}  // namespace cl
