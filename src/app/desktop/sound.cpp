/*
 * Plays the game's sounds through OpenAL. SoundDevice opens a real or a loopback device and makes
 * its context current; SoundMixer needs that context from its constructor to its destructor. The
 * mixer owns a fixed set of voices, each with one OpenAL source that is reused from sound to
 * sound. Once a frame update handles a change of scene or pause, drains the queued sound events,
 * matches looping voices to the sources that should be looping, then fades, moves and refills the
 * live voices and places the listener.
 */
#include "app/desktop/sound.h"

#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/desktop/view.h"
#include "platform/engine.h"

namespace cl::desktop {

namespace {

constexpr float kFadeSeconds = 0.012f;       // a stop's fade: no click
constexpr float kReleaseSeconds = 0.18f;     // a loop's end (the horn's release)
constexpr double kStreamSeconds = 6.0;       // longer clips are streamed
constexpr size_t kStreamChunk = 8192;        // samples a stream buffer holds
constexpr float kReferenceDistance = 12.0f;  // full volume within this distance
constexpr float kMaxDistance = 600.0f;
// Faster than this between two frames is a jump (a camera cut, a reset),
// heard without Doppler.
constexpr float kMaxSpeed = 120.0f;

// Scene positions are left-handed (z forward); OpenAL's are right-handed.
void toAl(const Vec3& v, ALfloat out[3]) {
  // Positions, directions and velocities must all go through this flip, or left and right and the
  // Doppler shift would disagree.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

Vec3 velocity(const Vec3& from, const Vec3& to, float dt) {
  // dt must be above zero, which both callers check. At 60 frames a second a move of 1 unit is a
  // speed of 60 and is kept; a move of 3 is 180 and counts as standing still.
  const Vec3 v = (to - from) * (1.0f / dt);
  return v.sqrMagnitude() > kMaxSpeed * kMaxSpeed ? Vec3{} : v;
}

// Spreads neighbouring inputs over the whole 32-bit range; the same input gives the same output,
// so runs can be repeated.
uint32_t scramble(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

// ---------------------------------------------------------------- device

SoundDevice::~SoundDevice() {
  if (context_) {
    // A context must not be current when it is destroyed, and the device can be closed only once
    // its contexts are gone.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
  }
  if (device_) alcCloseDevice(device_);
}

bool SoundDevice::makeContext(const int* attributes, std::string& error) {
  context_ = alcCreateContext(device_, attributes);
  // On failure the device and any context stay in their members, and the destructor releases them.
  if (!context_ || !alcMakeContextCurrent(context_)) {
    error = "no sound: the sound device would not start";
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(1.0f);
  alSpeedOfSound(343.3f);
  return true;
}

bool SoundDevice::open(const char* deviceName, std::string& error) {
  // The player hears of a missing device from us, once; OpenAL's own log
  // stays quiet unless asked for.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  // A null name asks OpenAL for its default device.
  device_ = alcOpenDevice(deviceName);
  if (!device_) {
    error = deviceName ? std::string("no sound: no sound device \"") + deviceName + "\""
                       : std::string("no sound: no sound device");
    return false;
  }
  ALCint rate = 0;
  alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
  // If the query gives nothing, rate_ keeps the value it had.
  if (rate > 0) rate_ = rate;
  return makeContext(nullptr, error);
}

bool SoundDevice::openLoopback(int rate, std::string& error) {
  // Loopback is an extension, so its functions are looked up at run time instead of linked.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open) {
    error = "no sound: OpenAL has no loopback device";
    return false;
  }
  device_ = open(nullptr);
  if (!device_) {
    error = "no sound: the loopback device would not open";
    return false;
  }
  loopback_ = true;
  rate_ = rate;
  // Pairs of name and value, ended by a zero. Float stereo is the layout render writes, so out
  // there needs room for two floats a frame.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               rate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  return makeContext(attributes, error);
}

void SoundDevice::render(float* out, int frames) {
  static auto renderSamples =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  // On a device that is not loopback this leaves out untouched.
  if (loopback_ && renderSamples) renderSamples(device_, out, frames);
}

// ----------------------------------------------------------------- mixer

SoundMixer::SoundMixer(SoundDevice& device) : device_(device) {
  buffers_.reserve(64);
  for (Voice& v : voices_) {
    alGenSources(1, &v.source);
    // Under the clamped inverse model the gain beyond this distance is 12 / d: a half at 24 and
    // 0.02 at 600, where it stops falling.
    alSourcef(v.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(v.source, AL_MAX_DISTANCE, kMaxDistance);
  }
}

SoundMixer::~SoundMixer() {
  // Stopping detaches the buffers from their sources first; OpenAL refuses to delete a buffer that
  // is still in use.
  stopAll();
  for (Voice& v : voices_) {
    alDeleteSources(1, &v.source);
    // The four stream buffers are made together at a voice's first stream, so a first one of 0
    // means there are none.
    if (v.streamBuffers[0]) alDeleteBuffers(4, v.streamBuffers.data());
  }
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
}

ALuint SoundMixer::bufferOf(const AudioClip& clip) {
  // Clips are told apart by address, so a clip must stay where it is for as long as the mixer
  // lives.
  for (auto& [c, buffer] : buffers_)
    if (c == &clip) return buffer;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const PcmClip& pcm = clip.data();
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.samples.data(),
               static_cast<ALsizei>(pcm.samples.size() * sizeof(int16_t)), pcm.rate);
  // With loop points a looping source plays the clip's head once, then repeats the stretch from
  // loopStart to loopEnd. They have to be set before the buffer is attached to a source.
  if (pcm.loopEnd != 0 && alIsExtensionPresent("AL_SOFT_loop_points")) {
    const ALint points[2] = {static_cast<ALint>(pcm.loopStart), static_cast<ALint>(pcm.loopEnd)};
    alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
  }
  buffers_.emplace_back(&clip, buffer);
  return buffer;
}

SoundMixer::Voice* SoundMixer::start(const AudioSource& owner, const AudioClip& clip, float volume,
                                     bool loop, bool oneShot) {
  const PcmClip& pcm = clip.data();
  if (pcm.samples.empty()) return nullptr;
  Voice* v = nullptr;
  for (Voice& candidate : voices_)
    if (!candidate.live) {
      v = &candidate;
      break;
    }
  if (!v) return nullptr;  // every voice is busy: the newest sound is dropped
  v->live = true;
  v->owner = Ref<AudioSource>(const_cast<AudioSource*>(&owner));
  v->clip = &clip;
  v->loop = loop;
  v->oneShot = oneShot;
  v->stopping = false;
  // Counts as claimed from the start, so the sweep at the end of update does not stop it.
  v->kept = true;
  v->heldByPause = false;
  v->volume = volume;
  v->fade = 1;
  v->spatial = owner.spatial;
  v->haveLast = false;
  v->stream = pcm.seconds() > kStreamSeconds;
  const ALuint s = v->source;
  alSourcei(s, AL_BUFFER, 0);
  // A sound that is not spatial sits at the listener's own position with no falloff, so distance
  // does not change its volume.
  alSourcei(s, AL_SOURCE_RELATIVE, v->spatial ? AL_FALSE : AL_TRUE);
  alSourcef(s, AL_ROLLOFF_FACTOR, v->spatial ? 1.0f : 0.0f);
  alSource3f(s, AL_POSITION, 0, 0, 0);
  alSource3f(s, AL_VELOCITY, 0, 0, 0);
  alSourcef(s, AL_GAIN, volume);
  // OpenAL does not take a negative pitch, hence the lower bound.
  alSourcef(s, AL_PITCH, std::clamp(owner.pitch, 0.01f, 8.0f));
  if (v->stream) {
    if (!v->streamBuffers[0]) alGenBuffers(4, v->streamBuffers.data());
    alSourcei(s, AL_LOOPING, AL_FALSE);
    v->streamAt = 0;
    for (ALuint b : v->streamBuffers) {
      // Fills the queue before playing. A clip that runs out here starts over when looping;
      // otherwise the remaining buffers stay unqueued.
      const size_t left = pcm.samples.size() - v->streamAt;
      const size_t n = std::min(kStreamChunk, left);
      alBufferData(b, AL_FORMAT_MONO16, pcm.samples.data() + v->streamAt,
                   static_cast<ALsizei>(n * sizeof(int16_t)), pcm.rate);
      alSourceQueueBuffers(s, 1, &b);
      v->streamAt += n;
      if (v->streamAt >= pcm.samples.size()) {
        if (!loop) break;
        v->streamAt = 0;
      }
    }
  } else {
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferOf(clip)));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
  // Placed before it plays, so the first samples already come from the right spot; a dt of 0 sets
  // no velocity.
  place(*v, &owner, 0);
  alSourcePlay(s);
  // Loops that share a clip thus do not run in step. Clips with loop points are left out, as an
  // offset could skip their head.
  if (loop && !v->stream && pcm.loopEnd == 0) {
    // A scattered start, the same for the same order of starts.
    const uint32_t offset = scramble(++starts_) % static_cast<uint32_t>(pcm.samples.size());
    alSourcei(s, AL_SAMPLE_OFFSET, static_cast<ALint>(offset));
  }
  return v;
}

void SoundMixer::place(Voice& v, const AudioSource* owner, float dt) {
  // A one-shot whose source is gone stays where it was last placed.
  if (!v.spatial || !owner) return;
  const Vec3 at = owner->object().position();
  ALfloat p[3];
  toAl(at, p);
  alSourcefv(v.source, AL_POSITION, p);
  if (v.haveLast && dt > 0) {
    ALfloat vel[3];
    toAl(velocity(v.last, at, dt), vel);
    alSourcefv(v.source, AL_VELOCITY, vel);
  }
  v.last = at;
  v.haveLast = true;
}

void SoundMixer::stopVoice(Voice& v) {
  alSourceStop(v.source);
  // On a stopped source this also empties the stream queue, which frees the voice's four buffers
  // for its next sound.
  alSourcei(v.source, AL_BUFFER, 0);
  v.live = false;
  v.owner = {};
  v.clip = nullptr;
}

void SoundMixer::feed(Voice& v) {
  ALint done = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &done);
  const std::vector<int16_t>& samples = v.clip->data().samples;
  while (done-- > 0) {
    ALuint b = 0;
    alSourceUnqueueBuffers(v.source, 1, &b);
    if (v.streamAt >= samples.size()) {
      // The clip is used up: the buffer stays out of the queue, which runs empty, and update then
      // ends the voice.
      if (!v.loop) continue;
      v.streamAt = 0;
    }
    const size_t n = std::min(kStreamChunk, samples.size() - v.streamAt);
    alBufferData(b, AL_FORMAT_MONO16, samples.data() + v.streamAt,
                 static_cast<ALsizei>(n * sizeof(int16_t)), v.clip->data().rate);
    alSourceQueueBuffers(v.source, 1, &b);
    v.streamAt += n;
  }
  ALint state = 0;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  ALint queued = 0;
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  // A source that ran dry stops by itself, and refilling the queue does not start it again. With
  // nothing queued the clip has simply ended.
  if (state == AL_STOPPED && queued > 0 && !paused_) alSourcePlay(v.source);  // an underrun
}

void SoundMixer::listen(Engine& engine, float dt) {
  const Scene* scene = engine.scene();
  if (!scene) return;
  // The fixed aspect does not matter here, since just the eye and the camera's rotation are used.
  const ViewSetup view = chooseView(*scene, 16.0f / 9.0f);
  Vec3 forward = Vec3::forward(), up = Vec3::up();
  if (view.camera) {
    const Quat r = view.camera->object().rotation();
    forward = r * Vec3::forward();
    up = r * Vec3::up();
  }
  ALfloat p[3], orientation[6];
  toAl(view.eye, p);
  toAl(forward, orientation);
  toAl(up, orientation + 3);
  alListenerfv(AL_POSITION, p);
  alListenerfv(AL_ORIENTATION, orientation);
  if (haveListener_ && dt > 0) {
    ALfloat vel[3];
    toAl(velocity(listenerLast_, view.eye, dt), vel);
    alListenerfv(AL_VELOCITY, vel);
  }
  listenerLast_ = view.eye;
  haveListener_ = true;
}

void SoundMixer::stopAll() {
  for (Voice& v : voices_)
    if (v.live) stopVoice(v);
  // The next listen then measures no speed from the old place to the new one.
  haveListener_ = false;
}

size_t SoundMixer::voiceCount() const {
  size_t n = 0;
  for (const Voice& v : voices_) n += v.live ? 1 : 0;
  return n;
}

size_t SoundMixer::loopCount() const {
  size_t n = 0;
  // Loops that are fading out no longer count.
  for (const Voice& v : voices_) n += v.live && v.loop && !v.stopping ? 1 : 0;
  return n;
}

void SoundMixer::update(Engine& engine) {
  if (!device_.isOpen()) return;
  Audio& audio = engine.audio();
  const float dt = engine.clock().unscaledFrameDuration;
  Scene* scene = engine.scene();
  if (scene != scene_) {
    scene_ = scene;
    // Cuts the voices at once, without a fade.
    stopAll();
    // The new scene's clips were named as its file was read: their samples
    // and buffers are made now, not at their first play.
    for (const AudioClip* clip : loadedClips()) {
      const PcmClip& pcm = clip->data();
      // Longer clips are streamed through a voice's own buffers and need no shared one.
      if (!pcm.samples.empty() && pcm.seconds() <= kStreamSeconds) bufferOf(*clip);
    }
  }
  const bool paused = audio.paused();
  if (paused != paused_) {
    paused_ = paused;
    for (Voice& v : voices_) {
      if (!v.live) continue;
      if (paused) {
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Marks just the voices this pause halted, so that resuming does not replay one that had
        // already finished.
        v.heldByPause = state == AL_PLAYING;
        if (v.heldByPause) alSourcePause(v.source);
      } else if (v.heldByPause) {
        v.heldByPause = false;
        alSourcePlay(v.source);
      }
    }
  }

  // What started or stopped this frame. A looping source's start is its
  // loop, kept below.
  audio.drain([&](const SoundEvent& e) {
    const AudioSource* source = e.source.get();
    if (!source) return;
    switch (e.kind) {
      case SoundEventKind::OneShot:
        // Events are drained during a pause too, so a sound asked for then is dropped instead of
        // coming late.
        if (!paused && e.clip) start(*source, *e.clip, e.volume, false, true);
        break;
      case SoundEventKind::Play:
        if (e.loop) break;
        for (Voice& v : voices_)  // a source plays one clip at a time
          if (v.live && !v.oneShot && !v.loop && v.owner.get() == source) v.stopping = true;
        // The new clip takes another voice while the old one fades out.
        if (!paused && e.clip) start(*source, *e.clip, e.volume, false, false);
        break;
      case SoundEventKind::Stop:
        if (e.loop) break;
        for (Voice& v : voices_)
          if (v.live && !v.oneShot && !v.loop && v.owner.get() == source) v.stopping = true;
        break;
      case SoundEventKind::Change:
      case SoundEventKind::Pause:
        break;  // the loops below and the pause above follow the state
    }
  });

  if (!paused) {
    // Looping voices lose their claim here and win it back below if their source is still playing.
    // One left unclaimed, say because its source was stopped, fades out in the last pass.
    for (Voice& v : voices_) v.kept = !v.loop;
    for (const AudioSource* s : audio.sources()) {
      if (!s->loop || !s->clip || !s->isPlaying()) continue;
      Voice* found = nullptr;
      for (Voice& v : voices_)
        if (v.live && v.loop && !v.stopping && v.owner.get() == s) {
          found = &v;
          break;
        }
      if (found && found->clip != s->clip) {
        found->stopping = true;  // a new clip: the old one fades, the new starts
        found = nullptr;
      }
      if (!found) found = start(*s, *s->clip, s->volume, true, false);
      if (!found) continue;
      found->kept = true;
      found->volume = s->volume;
      alSourcef(found->source, AL_PITCH, std::clamp(s->pitch, 0.01f, 8.0f));
    }
  }

  for (Voice& v : voices_) {
    if (!v.live) continue;
    const AudioSource* owner = v.owner.get();
    // A one-shot may outlive its source; other sounds fade once theirs is gone.
    if (!v.kept || (!owner && !v.oneShot)) v.stopping = true;
    // Fades stand still during a pause, and halted voices are not checked for having ended.
    if (paused) continue;
    if (v.stopping) {
      // At 60 frames a second a loop loses about 0.09 a frame and is gone after 11 frames; other
      // sounds lose more than 1 and end in the first.
      v.fade -= dt / (v.loop ? kReleaseSeconds : kFadeSeconds);
      if (v.fade <= 0) {
        stopVoice(v);
        continue;
      }
    }
    // Squaring the fade makes it drop quickly at first: halfway through, the gain is a quarter.
    alSourcef(v.source, AL_GAIN, v.volume * v.fade * v.fade);
    place(v, owner, dt);
    // Must come before the state check, or a stream that ran dry would be taken for a finished one
    // and stopped.
    if (v.stream) feed(v);
    ALint state = 0;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) stopVoice(v);
  }
  listen(engine, dt);
}

}  // namespace cl::desktop
