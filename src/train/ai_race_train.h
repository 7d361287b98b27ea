// The race rival's controller. It waits until the race starts, then keeps
// pace with the player's train within limits, and halts at its stop marker.
// The race state `counter` is class-wide and survives scene loads: 0
// waiting, 1 running, 2 halted. The rival sets it to 0 when it starts in a
// level; the player's first move, the start lamps and the doors closing at
// an intermediate stop set it to 1, the rival's stop marker to 2.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace cl {

class TrackFollower;

class AiRaceTrain : public Component {
 public:
  // The followers of the rival's engine (its wagons keep their spacing
  // behind it through the train's consist).
  std::vector<Ref<TrackFollower>> splineController;
  // The player's speed, mirrored here every frame by the player's train.
  float Speed = 0.0f;
  // The rival's speed while the player is slow (5 or less) or above 20.
  float TrainSlowSpeed = 0.0f;
  // Class-wide race state; survives scene loads.
  static inline int counter = 0;

  // The rival's speed for a player's speed `s` while the race runs; `top`
  // tells whether the player is in the band above 18 held at 18.
  static float paceFor(float s, float slowSpeed, bool* top = nullptr);

  void onStart() override;
  void onFrame() override;

 private:
  void setSpeed(float speed);
};

}  // namespace cl
