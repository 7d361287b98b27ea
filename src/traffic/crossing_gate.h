// A road crossing's barriers: shown (down) while the player's train is
// inside the gate's trigger volume along the line, hidden otherwise. The
// barriers carry the tag "StopTraffic" and solid colliders, so the road
// cars' rays see them and the cars wait at the line.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace cl {

class CrossingGate final : public Component {
 public:
  std::vector<Ref<Object>> barriers;

  void onStart() override;
  void onPhysicsStep() override;
  void onTriggerStay(Object& other) override;

 private:
  void lower(bool down);
  bool trainSeen_ = false;
  bool down_ = true;
};

}  // namespace cl
