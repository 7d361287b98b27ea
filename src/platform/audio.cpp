/*
 * Turns what sources do into queued sound events and keeps the clips read from files. Enabling a
 * source lists it with the engine's audio service, and disabling or destroying it takes it off.
 * Starts and stops are queued at once, while pitch and volume changes are found by comparison when
 * the frame ends. The clip table has its own lock; the queue and the source list have none.
 */
#include "platform/audio.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/engine.h"

namespace cl {

const PcmClip& AudioClip::data() const {
  // Threads asking at the same time wait for a single read. A failed read is not tried again and
  // leaves the header data in place.
  std::call_once(read_, [this] {
    if (path.empty()) return;
    PcmClip full;
    std::string error;
    if (readWav(path, full, error)) pcm_ = std::move(full);
  });
  return pcm_;
}

namespace {
std::mutex clipsMutex;
// Entries are never erased and each clip has its own allocation, so the pointers handed out stay
// valid as the map grows.
std::map<std::string, std::unique_ptr<AudioClip>> clips;
}  // namespace

const AudioClip* loadClip(const std::string& path, std::string& error) {
  std::lock_guard lock(clipsMutex);
  auto it = clips.find(path);
  if (it != clips.end()) return it->second.get();
  auto clip = std::make_unique<AudioClip>();
  // A failure is not stored, so a later call tries the file again.
  if (!readWavHeader(path, clip->pcm_, error)) return nullptr;
  clip->path = path;
  const size_t slash = path.find_last_of('/');
  clip->name = slash == std::string::npos ? path : path.substr(slash + 1);
  return clips.emplace(path, std::move(clip)).first->second.get();
}

std::vector<const AudioClip*> loadedClips() {
  std::lock_guard lock(clipsMutex);
  std::vector<const AudioClip*> all;
  all.reserve(clips.size());
  for (const auto& [path, clip] : clips) all.push_back(clip.get());
  return all;
}

AudioSource::~AudioSource() {
  leave();
}

void AudioSource::leave() {
  if (listedIn_) listedIn_->unlist(*this);
}

void AudioSource::onEnable() {
  engine().audio().list(*this);
  if (playOnEnable) play();
}

void AudioSource::onDisable() {
  // The stop must be queued before leave(), which clears listedIn_.
  if (playing_ && listedIn_) {
    listedIn_->push({SoundEventKind::Stop, Ref<AudioSource>(this), clip, volume, pitch, loop});
  }
  leave();
  if (!loop) playing_ = false;  // a loop carries on when it is active again
}

void AudioSource::play() {
  playing_ = true;
  // While inactive, only the playing flag is set and no event is queued.
  if (!isActiveAndEnabled()) return;
  Audio& audio = engine().audio();
  // Remembering what the Play event carries keeps endFrame() from sending a Change for the same
  // values.
  sentPitch_ = pitch;
  sentVolume_ = volume;
  audio.push({SoundEventKind::Play, Ref<AudioSource>(this), clip, volume, pitch, loop});
  audio.started(*this, clip, volume, false);
}

void AudioSource::stop() {
  // Read first, because isPlaying() depends on the flag cleared next.
  const bool wasPlaying = isPlaying();
  playing_ = false;
  if (wasPlaying)
    engine().audio().push(
        {SoundEventKind::Stop, Ref<AudioSource>(this), clip, volume, pitch, loop});
}

void AudioSource::playOneShot(const AudioClip* c, float v) {
  if (!c || !isActiveAndEnabled()) return;
  Audio& audio = engine().audio();
  audio.push({SoundEventKind::OneShot, Ref<AudioSource>(this), c, v, pitch, false});
  audio.started(*this, c, v, true);
}

Audio::Audio() {
  sources_.reserve(256);
}

Audio::~Audio() {
  // Sources that outlive the service forget it.
  for (AudioSource* s : sources_) s->listedIn_ = nullptr;
}

void Audio::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  SoundEvent e{SoundEventKind::Pause, {}, nullptr, 1.0f, 1.0f, false};
  e.paused = paused;
  push(e);
}

void Audio::push(const SoundEvent& e) {
  if (eventCount_ == events_.size()) {
    ++dropped_;
    return;
  }
  events_[eventCount_++] = e;
}

void Audio::endFrame() {
  for (AudioSource* s : sources_) {
    if (!s->playing_ || (s->pitch == s->sentPitch_ && s->volume == s->sentVolume_)) continue;
    s->sentPitch_ = s->pitch;
    s->sentVolume_ = s->volume;
    push({SoundEventKind::Change, Ref<AudioSource>(s), s->clip, s->volume, s->pitch, s->loop});
  }
  // What the previous frame published has been seen; this frame's stays
  // until the next frame ends.
  std::copy(events_.begin() + static_cast<std::ptrdiff_t>(published_),
            events_.begin() + static_cast<std::ptrdiff_t>(eventCount_), events_.begin());
  // With 3 events published earlier and 5 queued, the last 2 move to the front and both counts
  // become 2.
  eventCount_ -= published_;
  published_ = eventCount_;
}

void Audio::list(AudioSource& source) {
  if (source.listedIn_ == this) return;
  source.leave();
  source.listedIn_ = this;
  source.listIndex_ = sources_.size();
  sources_.push_back(&source);
}

// Removes in constant time by moving the last source into the gap: taking A from A, B, C leaves C,
// B, with C's index now 0. The source must be listed, which leave() checks.
void Audio::unlist(AudioSource& source) {
  const size_t i = source.listIndex_;
  AudioSource* last = sources_.back();
  sources_[i] = last;
  last->listIndex_ = i;
  sources_.pop_back();
  source.listedIn_ = nullptr;
}

}  // namespace cl
