// What the game asked its audio to play, for tests: installed on an engine's
// audio service for the fixture's life, it records every start and one-shot
// in order, and counts them per clip.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/engine.h"

namespace cl {

struct HeardSound {
  double realTime = 0;  // the engine's real time when it started
  std::string source;   // path of the source's object
  std::string clip;     // empty for a start without a clip
  float volume = 0;
  bool oneShot = false;
};

class HeardSounds final : public AudioObserver {
 public:
  explicit HeardSounds(Engine& engine) : engine_(engine) { engine_.audio().setObserver(this); }
  ~HeardSounds() override {
    if (engine_.audio().observer() == this) engine_.audio().setObserver(nullptr);
  }
  HeardSounds(const HeardSounds&) = delete;
  HeardSounds& operator=(const HeardSounds&) = delete;

  void onPlay(const AudioSource& source, const AudioClip* clip, float volume,
              bool oneShot) override {
    const std::string name = clip ? clip->name : std::string();
    sounds_.push_back({engine_.clock().realTime, source.object().path(), name, volume, oneShot});
    ++perClip_[name];
  }

  // Oldest first.
  const std::vector<HeardSound>& all() const { return sounds_; }
  size_t size() const { return sounds_.size(); }
  bool empty() const { return sounds_.empty(); }
  const HeardSound& operator[](size_t i) const { return sounds_[i]; }
  const HeardSound& back() const { return sounds_.back(); }
  // How many times the clip of that name was heard.
  size_t count(std::string_view clip) const {
    auto it = perClip_.find(clip);
    return it == perClip_.end() ? 0 : it->second;
  }
  void clear() {
    sounds_.clear();
    perClip_.clear();
  }

 private:
  Engine& engine_;
  std::vector<HeardSound> sounds_;
  std::map<std::string, size_t, std::less<>> perClip_;
};

}  // namespace cl
