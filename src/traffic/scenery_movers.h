// Scenery that moves: a helicopter hovering over a car, scrolling water and
// a blinking arrow.
#pragma once

#include "platform/scene.h"

namespace cl {

// Hovers at a fixed world height over its car, facing the car's heading.
class HeliFollow final : public Component {
 public:
  static constexpr float kHeight = 10.517f;
  Ref<Object> Enemycar;
  void onFrame() override;
};

// Scrolls its renderer's texture on game-clock time: it stands still while
// the clock does.
class WaterFallmOVE final : public Component {
 public:
  float horizontalScrollSpeed = 0.25f;  // texture widths per second
  float verticalScrollSpeed = 0.25f;    // texture heights per second
  bool scroll = true;
  // A scene trigger's message: starts or stops the scrolling.
  void DoActivateTrigger() { scroll = !scroll; }
  void onPhysicsStep() override;
};

// Once shown, the arrow blinks: 0.5 s shown, 0.5 s hidden.
class ArrowBlink final : public Component {
 public:
  Ref<Object> BlinkingArrow;
  void ArrowDisplayOff();
  void ArrowDisplayON();
  void onFrame() override;
};

}  // namespace cl
