#include "traffic/crossing_gate.h"

#include "common/scene_helpers.h"
#include "common/tags.h"

namespace cl {

void CrossingGate::onStart() {
  lower(false);
}

void CrossingGate::lower(bool down) {
  if (down == down_) return;
  down_ = down;
  for (const Ref<Object>& b : barriers) setShown(b, down);
}

// The trigger's stays of a step arrive after the step: the barriers follow
// what the last step saw.
void CrossingGate::onPhysicsStep() {
  lower(trainSeen_);
  trainSeen_ = false;
}

void CrossingGate::onTriggerStay(Object& other) {
  if (other.compareTag(tags::Player)) trainSeen_ = true;
}

}  // namespace cl
