// The game's sound on OpenAL: every playing audio source of the engine is an
// OpenAL source placed at its object (distance attenuation, Doppler from the
// objects' motion), the listener rides the camera that draws the view, and
// the engine's pitch, volume and global pause are passed on as they are.
//
// Looping sources sound while they are live (active) and playing, read from
// the engine's list of live sources every frame; they start at a scattered
// offset of their loop (never two copies of one noise loop in step, which
// would sum into a comb), except clips with a loop of their own, which start
// at their beginning (a horn's attack). One-shots and starts of sources that
// do not loop come from the engine's queue of sound events, drained every
// frame. Whatever stops fades out over a few milliseconds (no clicks), a
// looping source's end over its release. Long clips (the menu tunes) are
// streamed through a few short buffers. What starts during the pause is
// skipped; what plays is held and carries on when the pause ends.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"

namespace cl {
class Engine;
}

namespace cl::desktop {

// An OpenAL device and its context: the default output, a named one, or a
// loopback device that renders into memory when asked (tests, benchmarks).
class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // False, with the line to tell the player in `error`, when there is no
  // sound to be had; the game then runs silent.
  bool open(const char* deviceName, std::string& error);
  bool openLoopback(int rate, std::string& error);
  bool isOpen() const { return context_ != nullptr; }
  int rate() const { return rate_; }
  // Loopback only: renders `frames` stereo frames (interleaved floats).
  void render(float* out, int frames);

 private:
  bool makeContext(const int* attributes, std::string& error);
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  int rate_ = 44100;
};

class SoundMixer {
 public:
  static constexpr size_t kVoices = 96;

  // Needs an open device whose context stays current for the mixer's life.
  explicit SoundMixer(SoundDevice& device);
  ~SoundMixer();
  SoundMixer(const SoundMixer&) = delete;
  SoundMixer& operator=(const SoundMixer&) = delete;

  // Called once a frame after the engine's frame; drains the engine's sound
  // events.
  void update(Engine& engine);
  void stopAll();
  size_t voiceCount() const;
  size_t loopCount() const;

 private:
  struct Voice {
    ALuint source = 0;
    Ref<AudioSource> owner;
    const AudioClip* clip = nullptr;
    bool live = false, loop = false, oneShot = false, stopping = false, kept = false;
    bool stream = false, spatial = false, heldByPause = false;
    float volume = 1, fade = 1;
    Vec3 last;
    bool haveLast = false;
    size_t streamAt = 0;  // next sample the stream queues
    std::array<ALuint, 4> streamBuffers{};
  };

  ALuint bufferOf(const AudioClip& clip);
  Voice* start(const AudioSource& owner, const AudioClip& clip, float volume, bool loop,
               bool oneShot);
  void place(Voice& v, const AudioSource* owner, float dt);
  void stopVoice(Voice& v);
  void feed(Voice& v);
  void listen(Engine& engine, float dt);

  SoundDevice& device_;
  std::array<Voice, kVoices> voices_;
  std::vector<std::pair<const AudioClip*, ALuint>> buffers_;
  const void* scene_ = nullptr;
  bool paused_ = false;
  uint32_t starts_ = 0;  // scatters the loops' offsets
  Vec3 listenerLast_;
  bool haveListener_ = false;
};

}  // namespace cl::desktop
