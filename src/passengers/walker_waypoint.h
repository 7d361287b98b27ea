// The waypoint marker of a walker family: a component on an object with a
// trigger volume placed on a walker route. When an object with the family's
// tag enters the volume, it adds 1 to the `counter` of that object's walker
// of the family; objects with other tags, or without such a walker, change
// nothing. It does nothing at any other time.
#pragma once

#include "platform/scene.h"

namespace cl {

template <class Walker>
class WalkerWaypoint : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  void onTriggerEnter(Object& other) override {
    if (!other.compareTag(Walker::familyTag())) return;
    if (Walker* w = other.get<Walker>()) ++w->counter;
  }
};

}  // namespace cl
