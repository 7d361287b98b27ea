// The player's place in a race, "1st" or "2nd", from the point markers both
// trains have passed. Equal counts keep what the label shows.
#pragma once

#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class RaceTrainCol;
class TrainCollisionScript;

class RaceRankShow : public Component {
 public:
  Ref<RaceTrainCol> RaceTrainColScript;
  Ref<TrainCollisionScript> TrainCollisionScriptScript;
  Ref<Text> Rankshowtext;

  void onStart() override;
  void onPhysicsStep() override;
};

}  // namespace cl
