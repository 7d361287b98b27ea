// Audio: clips, sources, the global pause and the frame's sound events.
//
// The game talks to sources; the Audio service turns what they do into a
// queue of sound events (start, one-shot, stop, pitch or volume change,
// pause change) and keeps the list of the sources that are live right now.
// Whatever makes the sound (the desktop mixer) drains the queue once a frame
// for what starts and stops, and reads the live sources for what loops.
//
// The queue holds the events since the end of the previous frame: the engine
// calls endFrame() last thing each frame, which drops what the frame before
// had published and publishes this frame's. A consumer reads events() after
// a frame, or drains them (which empties the queue). It has a fixed
// capacity; events past it in one frame are dropped and counted.
//
// One observer may be installed to be told of every start and one-shot as
// the game asks for it, past the queue's capacity too (the tests' record of
// what was heard is one).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/wav.h"

namespace cl {

class Audio;
class AudioSource;

// A clip: its file's name and its samples. Clips read from files live as
// long as the process (loadClip); sound events point at them.
struct AudioClip {
  std::string name;
  std::string path{};  // its file; empty: a clip without samples

  // The clip's rate, length and loop, and its samples, read from the file
  // the first time they are asked for (what plays the sound asks; a run
  // without sound never holds them). Empty samples if the file has gone.
  const PcmClip& data() const;

  mutable PcmClip pcm_{};
  mutable std::once_flag read_{};
};

// The clip of the WAV file at `path`, checked once (all of it but its
// samples) and kept; later calls with the same path return the same clip.
// Null, with what was expected in `error`, when the file is missing or is
// not a clip. Safe from any thread.
const AudioClip* loadClip(const std::string& path, std::string& error);

// Every clip loadClip has read so far, in the order of their paths: what a
// player of sound prepares when a scene comes, so that no clip's file is
// read in the middle of the play.
std::vector<const AudioClip*> loadedClips();

enum class SoundEventKind : uint8_t {
  Play,     // a source started its clip (looping or not)
  OneShot,  // a clip played once over whatever the source plays
  Stop,     // a source stopped, or went inactive while playing
  Change,   // a playing source's pitch or volume changed this frame
  Pause,    // the global pause changed
};

struct SoundEvent {
  SoundEventKind kind = SoundEventKind::Play;
  Ref<AudioSource> source;          // null for Pause
  const AudioClip* clip = nullptr;  // Play, OneShot (may be null); Stop and Change: the source's
  float volume = 1.0f;              // the one-shot's volume, else the source's
  float pitch = 1.0f;
  bool loop = false;
  bool paused = false;  // Pause: the new state
};

// Plays while its component is active and `playing` is set; a source with
// playOnEnable starts each time it becomes active (a looping engine hum on an
// object that is shown and hidden).
class AudioSource : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;
  uint8_t tickHooks() const override { return kNoTicks; }
  const AudioClip* clip = nullptr;
  float pitch = 1.0f;
  float volume = 1.0f;
  bool loop = false;
  bool playOnEnable = false;
  // Placed in the world at its object (fainter with distance, Doppler as it
  // moves); otherwise heard as it is wherever the camera is (the interface,
  // music).
  bool spatial = false;

  void play();
  void stop();
  void playOneShot(const AudioClip* clip, float volume = 1.0f);
  bool isPlaying() const { return playing_ && isActiveAndEnabled(); }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class Audio;
  void leave();
  bool playing_ = false;
  Audio* listedIn_ = nullptr;  // the service listing it while it is active
  size_t listIndex_ = 0;
  float sentPitch_ = 1.0f, sentVolume_ = 1.0f;  // as last told to the consumers
};

// Told of each sound a source starts: its play() (`oneShot` false; `clip`
// may be null) and each playOneShot() (true), with the volume asked for.
class AudioObserver {
 public:
  virtual ~AudioObserver() = default;
  virtual void onPlay(const AudioSource& source, const AudioClip* clip, float volume,
                      bool oneShot) = 0;
};

class Audio {
 public:
  static constexpr size_t kEventCapacity = 512;  // events per frame

  Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  ~Audio();

  bool paused() const { return paused_; }
  void setPaused(bool paused);

  // The sources that are active now, in no particular order.
  const std::vector<AudioSource*>& sources() const { return sources_; }

  // The queue of sound events (see the top of this file).
  std::span<const SoundEvent> events() const { return {events_.data(), eventCount_}; }
  template <class F>
  void drain(F&& consume) {
    for (const SoundEvent& e : events()) consume(e);
    clearEvents();
  }
  void clearEvents() {
    eventCount_ = 0;
    published_ = 0;
  }
  // Events dropped because a frame had more than kEventCapacity.
  uint64_t droppedEvents() const { return dropped_; }

  // The end of a frame, called by the engine.
  void endFrame();

  // The observer told of what starts (null: none). It must outlive its
  // installation; the service does not own it.
  void setObserver(AudioObserver* observer) { observer_ = observer; }
  AudioObserver* observer() const { return observer_; }

 private:
  friend class AudioSource;
  void push(const SoundEvent& e);
  void started(const AudioSource& source, const AudioClip* clip, float volume, bool oneShot) {
    if (observer_) observer_->onPlay(source, clip, volume, oneShot);
  }
  void list(AudioSource& source);
  void unlist(AudioSource& source);

  bool paused_ = false;
  std::vector<AudioSource*> sources_;
  std::array<SoundEvent, kEventCapacity> events_;
  size_t eventCount_ = 0;
  size_t published_ = 0;  // events already seen at the end of the previous frame
  uint64_t dropped_ = 0;
  AudioObserver* observer_ = nullptr;
};

}  // namespace cl
