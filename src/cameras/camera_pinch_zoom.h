// The map camera's pinch zoom and pan: two fingers change the orthographic
// size (or the field of view), one moving finger pans the camera along its
// own axes, and in the window the mouse wheel zooms too. Neither uses the
// frame's duration, so both work while the open map stops the game clock.
#pragma once

#include "platform/input.h"
#include "platform/scene.h"

namespace cl {

class Camera;

// The pinch of exactly two touches this frame: the spread they had before
// their movement minus the spread they have now (positive when closing).
float pinchChange(const Input& input);

class CameraPinchZoom : public Component {
 public:
  float perspectiveZoomSpeed = 0.5f;
  float orthoZoomSpeed = 0.5f;
  float Movingspeed = 0.5f;
  // Pixels of pinch one mouse-wheel step stands for (the window's addition).
  float wheelPixels = 40.0f;

  void onStart() override;
  void onFrame() override;

 private:
  void zoom(float change);
  Camera* MapCamera = nullptr;
};

}  // namespace cl
