// Sound cues: components that only listen to the scene and start sounds,
// never change anything the game reads.
//
// AnimatorSoundCue plays a clip once on its source each time a boolean of an
// animator turns on (the doors' "DoorOpen" and "DoorClosed"). ClipSoundCue
// plays its looping source while a clip player plays one clip (a deer's
// hooves while it runs).
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class AnimatorSoundCue final : public Component {
 public:
  Ref<Animator> animator;
  std::string parameter;
  Ref<AudioSource> source;
  const AudioClip* clip = nullptr;
  const AudioClip* second = nullptr;  // a second clip started with the first (or null)
  float volume = 1.0f;

  void onStart() override;
  void onFrame() override;

 private:
  bool was_ = false;
};

class ClipSoundCue final : public Component {
 public:
  Ref<ClipPlayer> player;
  std::string clip;
  Ref<AudioSource> source;  // looping; played and stopped here

  void onFrame() override;
};

}  // namespace cl
