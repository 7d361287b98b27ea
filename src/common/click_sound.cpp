#include "common/click_sound.h"

#include "platform/audio.h"
#include "platform/preferences.h"

namespace cl {

void playClickSound(AudioSource* source, const AudioClip* clip, const PreferenceStore& prefs) {
  if (source && prefs.readString("Sound Status") == "True") source->playOneShot(clip, 1.0f);
}

}  // namespace cl
