// Audio: clips, sources and the global pause. Headless, the engine records
// what would be heard; the desktop front end plays the same state through its
// mixer.
#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace cl {

// A clip is known by its name; the desktop front end synthesizes the sound
// for each name it knows.
struct AudioClip {
  std::string name;
};

struct HeardSound {
  double realTime;
  std::string source;  // path of the source's object
  std::string clip;
  float volume;
  bool oneShot;
};

// Plays while its component is active and `playing` is set; a source with
// playOnEnable starts each time it becomes active (a looping engine hum on an
// object that is shown and hidden).
class AudioSource : public Component {
 public:
  uint8_t tickHooks() const override { return kNoTicks; }
  const AudioClip* clip = nullptr;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  bool playOnEnable = false;

  void play();
  void stop() { playing_ = false; }
  void playOneShot(const AudioClip* clip, float volume = 1.0f);
  bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

  void onEnable() override {
    if (playOnEnable) play();
  }
  void onDisable() override {
    if (!loop) playing_ = false;
  }

 private:
  bool playing_ = false;
};

class Audio {
 public:
  bool paused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }

  // What was started, in order (the headless record of the game's sound).
  const std::vector<HeardSound>& heard() const { return heard_; }
  size_t heardCount(const std::string& clip) const;
  void clearHeard() { heard_.clear(); }
  void record(HeardSound s);
  void setRealTime(double t) { now_ = t; }

 private:
  bool paused_ = false;
  double now_ = 0;
  std::vector<HeardSound> heard_;
};

}  // namespace cl
