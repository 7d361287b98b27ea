// The game's sounds, synthesized at start-up (no sound files), a small mixer
// the audio device pulls from, and the director that turns the engine's
// audio state into voices every frame.
//
// Which sound a source plays: its clip name, else its object's name, matched
// by the words in it: horn, brake, idle, engine (or run, motor), crash (or
// collision, hit), click (or button, tap), menu1, menu2, any other menu or
// music (menu1); anything else is a short beep. Looping sources sound while
// they are live (active) and playing, read from the engine's list of live
// sources every frame. One-shots and starts of sources that do not loop come
// from the engine's queue of sound events, drained every frame, and play
// once; a stop ends a source's start. The engine's audio pause silences the
// mix, and what starts during it is skipped.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace cl {
class Engine;
}

namespace cl::desktop {

enum class SoundId : uint8_t { Engine, Idle, Brake, Horn, Crash, Click, Menu1, Menu2, Beep, Count };

SoundId soundFor(std::string_view clipName, std::string_view objectName);

class SoundBank {
 public:
  explicit SoundBank(int sampleRate = 44100);
  int sampleRate() const { return rate_; }
  const std::vector<float>& samples(SoundId id) const { return clips_[static_cast<size_t>(id)]; }

 private:
  int rate_;
  std::vector<float> clips_[static_cast<size_t>(SoundId::Count)];
};

// Mono mixer. The main thread sets voices, the audio thread mixes; a mutex
// keeps them apart.
class Mixer {
 public:
  explicit Mixer(const SoundBank& bank);

  // Looping voices: between beginLoops() and endLoops() keep every loop that
  // should sound this frame; loops not kept stop.
  void beginLoops();
  void keepLoop(uint64_t key, SoundId id, float pitch, float volume);
  void endLoops();
  // A sound played once; a non-zero key lets stopOnce() end it early.
  void playOnce(SoundId id, float volume, float pitch = 1.0f, uint64_t key = 0);
  void stopOnce(uint64_t key);
  void setPaused(bool paused);
  void stopAll();

  // Mixes `frames` samples into `out` (overwriting it).
  void mix(float* out, int frames);
  size_t voiceCount() const;
  size_t loopCount() const;

 private:
  struct Voice {
    SoundId id;
    double position;
    float pitch, volume, gain;  // gain glides to volume (no clicks)
    bool loop, kept, active;
    uint64_t key;
  };
  const SoundBank& bank_;
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  bool paused_ = false;
};

class SoundDirector {
 public:
  // Called once a frame after the engine's frame; drains the engine's sound
  // events.
  void update(Engine& engine, Mixer& mixer);

 private:
  const void* scene_ = nullptr;
};

}  // namespace cl::desktop
