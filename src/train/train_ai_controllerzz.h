// An oncoming train: it stands still until the player's train passes its
// release zone, then runs at a fixed 17 units/s and sounds its horn 4.5 s
// later. Running into it is handled by the player's train.
//
// Its start-up step clears the start request. A request set in the frame in
// which the controller first becomes active is therefore lost and the train
// never leaves. Our level scenes keep every oncoming train's controller
// enabled and shown from the level's start, so its first activation always
// comes long before the player can reach the release zone; the single-track
// handler, which enables the controller and sets the request together, then
// only enables one that is already on.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class TrackFollower;

class TrainAiControllerzz : public Component {
 public:
  // The followers of the train's engine (its wagons keep their spacing
  // behind it through the train's consist).
  std::vector<Ref<TrackFollower>> splineController;
  // Set by the player train's handler when the train passes the release zone.
  bool AiTrainStartBool = false;
  // The train has not started yet.
  bool GoBool = true;
  const AudioClip* TrainHorn = nullptr;
  // The horn has not been scheduled yet.
  bool BlowHornBool = true;

  // The speed of a running oncoming train, units/s.
  static constexpr float kRunSpeed = 17.0f;
  // Seconds from the start to the horn.
  static constexpr double kHornDelay = 4.5;

  // Scheduled by name: plays the horn once on the train's own audio source.
  void TraiNHornn();

  void onStart() override;
  void onFrame() override;

 private:
  void setSpeed(float speed);
};

}  // namespace cl
