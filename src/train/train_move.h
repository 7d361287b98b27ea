// The player train's controls: the throttle lever read in five notches, the
// brake and the horn. Every frame the speed of each of the train's followers
// creeps towards the target of the lever's notch; the consist and the race
// rival receive it, the engine sounds and the wheels follow it.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class TrackFollower;
class TrainConsist;
class AiRaceTrain;
class TrainCollisionScript;

class TrainMove : public Component {
 public:
  // A lever position read as a notch: band 0 coasts to a stop, bands 1 to 5
  // drive towards `target` and set the gauge to `fill`; band -1 (above 1)
  // changes nothing.
  struct Notch {
    int band = -1;
    float fill = 0.0f;
    float target = 0.0f;
  };
  static Notch notchOf(float lever);

  // The train's followers; each is driven by the same rules.
  std::vector<Ref<TrackFollower>> splineController;
  Ref<TrainConsist> TrainManagerScript;
  std::vector<Ref<Object>> Wheels;
  // The throttle lever (0..1) and the gauge beside it.
  Ref<Scrollbar> ScrollbarSize;
  Ref<Image> ImagFill;
  // Seconds per unit/s of speed change.
  float speedDelay = 2.0f;
  bool ApplyBrakesBool = false;
  // Last engine-sound pitch.
  float pitch = 0.0f;
  Ref<AudioSource> TrainSound;
  Ref<Object> BrakeOff;
  Ref<Object> BrakeON;
  // Sound objects play while shown.
  Ref<Object> TrainIdleSound;
  // The lever has been above 0 at least once in this level.
  bool TrainIdleSoundBool = false;
  Ref<Object> TrainBrakeSound;
  Ref<Object> TrainHornSound;
  // The rival has not been started yet.
  bool RaceTrainGo = true;
  Ref<AiRaceTrain> AiRaceTrainScript;
  // While set, lever and brake have no effect.
  bool LimitCrossBool = false;
  Ref<TrainCollisionScript> TrainCollisionScriptScript;

  // Bound to the HUD's brake control and the horn button.
  void BrakesApply_Click();
  void BrakesApplyOFF_Click();
  void Horn_Click();
  void Horn_UnClick();

  void onStart() override;
  void onFrame() override;

 private:
  void drive(TrackFollower& follower, float dt);
  AudioSource* ownSound();
  void throttle(TrackFollower& follower, float lever, float step);
  // The first sound on the train's own object, as last found.
  Ref<AudioSource> ownSound_;
};

}  // namespace cl
