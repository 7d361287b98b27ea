// The sounds placed in a level's world: a looping source at an object,
// heard while the object is shown.
#pragma once

#include "platform/audio.h"
#include "platform/scene.h"

namespace cl::content {

inline AudioSource& placedLoop(AudioSource& s, const AudioClip* clip, float volume = 1.0f) {
  s.clip = clip;
  s.loop = true;
  s.playOnEnable = true;
  s.spatial = true;
  s.volume = volume;
  return s;
}
inline AudioSource& placedLoop(Object& o, const AudioClip* clip, float volume = 1.0f) {
  return placedLoop(o.add<AudioSource>(), clip, volume);
}

}  // namespace cl::content
