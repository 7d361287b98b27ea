// The click sound of a button handler: once at volume 1, only when the
// "Sound Status" preference holds exactly "True".
#pragma once

namespace cl {

class AudioSource;
struct AudioClip;
class PreferenceStore;

void playClickSound(AudioSource* source, const AudioClip* clip, const PreferenceStore& prefs);

}  // namespace cl
