/*
 * Looks the setting up at each call, so a changed value applies to the next click; a null source
 * plays nothing.
 */
#include "common/click_sound.h"

#include "common/preference_keys.h"
#include "platform/audio.h"
#include "platform/preferences.h"

namespace cl {

void playClickSound(AudioSource* source, const AudioClip* clip, const PreferenceStore& prefs) {
  if (source && prefs.readString(prefkeys::SoundStatus.name) == "True")
    source->playOneShot(clip, 1.0f);
}

}  // namespace cl
