// The rival's race markers: its stop marker halts the race, the finish
// marker records the rival's finish (and is taken away so that a train
// arriving later no longer finds it), and the point markers are counted for
// the rank.
#pragma once

#include "platform/scene.h"

namespace cl {

class RaceTrainCol : public Component {
 public:
  // 1 once the rival took the race finish marker.
  int AITraincounter = 0;
  // The point markers the rival has entered.
  int AITrainpoints = 0;

  void onTriggerEnter(Object& other) override;
};

}  // namespace cl
