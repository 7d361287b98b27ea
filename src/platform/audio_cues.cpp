#include "platform/audio_cues.h"

namespace cl {

void AnimatorSoundCue::onStart() {
  // What the animator says when the cue starts is no change.
  was_ = animator && animator->getBool(parameter);
}

void AnimatorSoundCue::onFrame() {
  const bool now = animator && animator->getBool(parameter);
  if (now && !was_ && source) {
    source->playOneShot(clip, volume);
    source->playOneShot(second, volume);
  }
  was_ = now;
}

void ClipSoundCue::onFrame() {
  if (!source) return;
  const bool on = player && player->isPlaying() && player->currentClip() == clip;
  if (on && !source->isPlaying()) source->play();
  if (!on && source->isPlaying()) source->stop();
}

}  // namespace cl
