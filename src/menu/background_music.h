// The menu's music: one of two tunes, drawn each time the menu loads, played
// on the music object's player. The sound setting shows and hides the whole
// object; hiding it stops the tune, showing it again carries the loop on.
#pragma once

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl {

class BackgroundMusic : public Component {
 public:
  const AudioClip* otherClip1 = nullptr;
  const AudioClip* otherClip2 = nullptr;
  Ref<AudioSource> A1;
  int Counter = 0;

  void onCreate() override;
  void onStart() override;
};

}  // namespace cl
