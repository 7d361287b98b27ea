// A passenger buggy that drives over the navigation mesh to route point `i`
// with its four wheels spinning while its agent has a positive speed
// setting. It never moves or turns the buggy itself: the agent on its
// object does.
#pragma once

#include <vector>

#include "platform/navigation.h"
#include "platform/scene.h"

namespace cl {

class PassangerBuggy1Move : public Component {
 public:
  Ref<Object> PathGroup;
  std::vector<Ref<Object>> target;
  int i = 0;
  Ref<Object> Wheel_RR, Wheel_RL, Wheel_FR, Wheel_FL;

  // Rebuilds `target` from the shown descendants of PathGroup, depth first.
  void GetPath();
  // Sets the agent's speed to 12 units per second.
  void CarSpeed();

  void onStart() override;
  void onFrame() override;

 private:
  Vec3 destination;
  Ref<NavMeshAgent> agent;
};

}  // namespace cl
