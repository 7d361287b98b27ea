#include "platform/audio.h"

#include "platform/engine.h"

namespace cl {

void AudioSource::play() {
  playing_ = true;
  if (isActiveAndEnabled())
    engine().audio().record({0, object().path(), clip ? clip->name : std::string(), volume, false});
}

void AudioSource::playOneShot(const AudioClip* c, float v) {
  if (!c || !isActiveAndEnabled()) return;
  engine().audio().record({0, object().path(), c->name, v, true});
}

void Audio::record(HeardSound s) {
  s.realTime = now_;
  if (heard_.size() < 100000) heard_.push_back(std::move(s));
}

size_t Audio::heardCount(const std::string& clip) const {
  size_t n = 0;
  for (auto& h : heard_) n += h.clip == clip ? 1 : 0;
  return n;
}

}  // namespace cl
