/*
 * Synthesises the game's sounds, picks one for each clip or object name, and mixes the playing
 * ones into a mono buffer. SoundBank builds its clips up front, so mixing only reads samples. Each
 * frame SoundDirector turns audio events into one-shot voices and the playing looped sources into
 * kept loops. Mixer holds all voices under one mutex, so mix() can run on another thread than the
 * director. Stopped voices fade out over later mix() calls, except on a scene change, which cuts
 * them off.
 */
#include "app/desktop/sound.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/audio.h"
#include "platform/engine.h"

namespace cl::desktop {

namespace {

bool has(std::string_view haystack, std::string_view word) {
  return haystack.find(word) != std::string_view::npos;
}

std::string lower(std::string_view s) {
  std::string out(s);
  // tolower() is undefined for negative values, which a plain char can hold for non-ASCII text.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A fixed noise source (the same sounds every run).
struct Noise {
  // The shifts and xors turn 0 into 0 for ever, so the start value must not be zero. Dividing by
  // two to the 31st and subtracting 1 gives values from -1 to 1.
  uint32_t state = 0x12345678u;
  float next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

constexpr float kTau = 6.28318530718f;

// Multiplies a rise from 0 to 1 by a fall to 0 at length; a zero attack or release leaves that
// ramp out. With the beep's values, t = 0.0025 gives 0.5 on the way up and t = 0.135 gives 0.5 on
// the way down.
float envelope(float t, float attack, float release, float length) {
  float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  float r = release > 0 ? std::min(1.0f, std::max(0.0f, (length - t) / release)) : 1.0f;
  return a * r;
}

// An engine's hum: a firing note with harmonics, a throb and some roar.
// Every frequency is a whole number of cycles over the two-second clip, so
// the loop is seamless.
struct Hum {
  // Four sine partials; one with amplitude 0 is silent. In a two-second clip a frequency must be a
  // multiple of 0.5 Hz to end on a whole cycle, and so must throbRate.
  float freq[4], amp[4], phase[4];
  float roarFollow, roarMix, throbRate, throbDepth, gain;
};

std::vector<float> engineHum(int rate, const Hum& h) {
  const int n = rate * 2;
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise;
  float low = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float v = 0;
    for (int k = 0; k < 4; ++k) v += h.amp[k] * std::sin(kTau * h.freq[k] * t + h.phase[k]);
    // A one-pole low-pass: low moves a small part of the way to each new noise value, so a smaller
    // roarFollow gives a duller roar.
    low += h.roarFollow * (noise.next() - low);
    // Swings between 1 - 2 * throbDepth and 1, so a depth of 0.25 moves the tone between half and
    // full strength. The roar is not throbbed.
    float throb = 1.0f - h.throbDepth + h.throbDepth * std::sin(kTau * h.throbRate * t);
    s[static_cast<size_t>(i)] = h.gain * (v * throb + h.roarMix * low);
  }
  return s;
}

// Under load, and idling.
const Hum kRunning{{55, 110, 165, 220},
                   {0.45f, 0.25f, 0.12f, 0.06f},
                   {0, 0.3f, 1.1f, 0},
                   0.05f,
                   0.5f,
                   8,
                   0.25f,
                   0.5f};
const Hum kIdling{
    {36, 72, 108, 0}, {0.5f, 0.2f, 0.08f, 0}, {0, 0.5f, 0, 0}, 0.03f, 0.4f, 3, 0.3f, 0.35f};

// Brake: a wavering squeal over hiss.
std::vector<float> brake(int rate) {
  const int n = rate;
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise;
  float hp = 0, prev = 0;
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float f = 2800 + 60 * std::sin(kTau * 5 * t);
    // The pitch wavers between 2740 and 2860 Hz, so phase is summed step by step; multiplying the
    // changing f by t would make the sweep grow wider as t grows.
    phase += kTau * f / static_cast<float>(rate);
    float x = noise.next();
    // A one-pole high-pass: it passes on changes in the noise and lets steady levels die away,
    // which leaves hiss.
    hp = 0.9f * (hp + x - prev);
    prev = x;
    s[static_cast<size_t>(i)] = 0.12f * std::sin(phase) + 0.1f * hp;
  }
  // Close the loop: fade the last few milliseconds into the first.
  int fade = rate / 100;
  for (int i = 0; i < fade; ++i) {
    float a = static_cast<float>(i) / static_cast<float>(fade);
    float& end = s[static_cast<size_t>(n - fade + i)];
    end = end * (1 - a) + s[static_cast<size_t>(i)] * a;
  }
  return s;
}

// Horn: a two-note chord of buzzy tones.
std::vector<float> horn(int rate) {
  // One second holds a whole number of cycles of both notes and their harmonics, so the clip can
  // loop without a jump. The ten partials add up to at most 4.57, and 0.16 of that is about 0.73,
  // below full scale.
  const int n = rate;
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    float v = 0;
    for (float f : {311.0f, 370.0f})
      for (int h = 1; h <= 5; ++h)
        v += std::sin(kTau * f * static_cast<float>(h) * t) / static_cast<float>(h);
    s[static_cast<size_t>(i)] = 0.16f * v;
  }
  return s;
}

std::vector<float> crash(int rate) {
  const int n = rate * 6 / 5;
  std::vector<float> s(static_cast<size_t>(n));
  Noise noise;
  float low = 0;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    low += 0.2f * (noise.next() - low);
    // The thump starts at 60 Hz and slows to a standstill at one second, when its decay has
    // brought it down to about 0.25 percent.
    float thump = std::sin(kTau * (60 - 30 * t) * t) * std::exp(-6 * t);
    s[static_cast<size_t>(i)] =
        (0.7f * low * std::exp(-3 * t) + 0.6f * thump) *
        envelope(t, 0.002f, 0.05f, static_cast<float>(n) / static_cast<float>(rate));
  }
  return s;
}

std::vector<float> click(int rate) {
  // Thirty milliseconds. The decay alone takes the tone below one percent by the end, so no
  // envelope is needed.
  const int n = rate * 3 / 100;
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    s[static_cast<size_t>(i)] = 0.5f * std::sin(kTau * 1800 * t) * std::exp(-t * 160);
  }
  return s;
}

std::vector<float> beep(int rate) {
  const int n = rate * 15 / 100;
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(rate);
    // The envelope's length of 0.15 must match the clip length set above, or the fade would not
    // end with the clip.
    s[static_cast<size_t>(i)] = 0.3f * std::sin(kTau * 880 * t) * envelope(t, 0.005f, 0.03f, 0.15f);
  }
  return s;
}

// A little tune: notes as semitones above A3 (-1 a rest), each one beat.
std::vector<float> tune(int rate, const std::vector<int>& notes, float beat,
                        const std::vector<int>& bass) {
  // Each note lasts a whole number of samples. The beat must be at least one sample long, as i is
  // divided by it, and bass must not be empty.
  const int perBeat = static_cast<int>(beat * static_cast<float>(rate));
  const int n = perBeat * static_cast<int>(notes.size());
  std::vector<float> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    int k = i / perBeat;
    // Time starts again at each beat, so every note gets its own attack even when it repeats the
    // pitch before it.
    float t = static_cast<float>(i % perBeat) / static_cast<float>(rate);
    float v = 0;
    if (notes[static_cast<size_t>(k)] >= 0) {
      // Twelve semitones double the frequency, so note 12 is 440 Hz.
      float f = 220.0f * std::pow(2.0f, static_cast<float>(notes[static_cast<size_t>(k)]) / 12.0f);
      float ph = kTau * f * t;
      v += (std::sin(ph) + 0.3f * std::sin(2 * ph) + 0.1f * std::sin(3 * ph)) *
           envelope(t, 0.01f, beat * 0.5f, beat) * std::exp(-t * 2);
    }
    // One bass note lasts four beats and the list repeats: sixteen notes use four bass notes once
    // each. The bass goes on under a rest.
    int b = bass[static_cast<size_t>((k / 4) % bass.size())];
    float fb = 55.0f * std::pow(2.0f, static_cast<float>(b) / 12.0f);
    float tb = static_cast<float>(i % (perBeat * 4)) / static_cast<float>(rate);
    v += 0.5f * std::sin(kTau * fb * tb) * envelope(tb, 0.02f, beat, beat * 4);
    s[static_cast<size_t>(i)] = 0.18f * v;
  }
  return s;
}

}  // namespace

SoundId soundFor(std::string_view clipName, std::string_view objectName) {
  // The object's name counts only when the clip has none, since an unknown clip name returns Beep
  // before the loop gets to it. The order of the tests matters: "EngineIdle" is Idle because idle
  // comes before engine, and "MenuButton" is Click because button comes before the general menu
  // test.
  for (std::string_view name : {clipName, objectName}) {
    if (name.empty()) continue;
    std::string s = lower(name);
    if (has(s, "menu2")) return SoundId::Menu2;
    if (has(s, "menu1")) return SoundId::Menu1;
    if (has(s, "horn")) return SoundId::Horn;
    if (has(s, "brake")) return SoundId::Brake;
    if (has(s, "idle")) return SoundId::Idle;
    if (has(s, "engine") || has(s, "run") || has(s, "motor")) return SoundId::Engine;
    if (has(s, "crash") || has(s, "collision") || has(s, "hit")) return SoundId::Crash;
    if (has(s, "click") || has(s, "button") || has(s, "tap")) return SoundId::Click;
    if (has(s, "menu") || has(s, "music")) return SoundId::Menu1;
    if (!clipName.empty()) return SoundId::Beep;  // a clip of a name nobody knows
  }
  return SoundId::Beep;
}

SoundBank::SoundBank(int rate) : rate_(rate) {
  clips_[static_cast<size_t>(SoundId::Engine)] = engineHum(rate, kRunning);
  clips_[static_cast<size_t>(SoundId::Idle)] = engineHum(rate, kIdling);
  clips_[static_cast<size_t>(SoundId::Brake)] = brake(rate);
  clips_[static_cast<size_t>(SoundId::Horn)] = horn(rate);
  clips_[static_cast<size_t>(SoundId::Crash)] = crash(rate);
  clips_[static_cast<size_t>(SoundId::Click)] = click(rate);
  clips_[static_cast<size_t>(SoundId::Menu1)] = tune(
      rate, {12, 16, 19, 24, 19, 16, 14, 17, 21, 17, 14, 12, 11, 14, 19, -1}, 0.3f, {3, 8, 5, 10});
  clips_[static_cast<size_t>(SoundId::Menu2)] =
      tune(rate, {7, 9, 12, 9, 7, 4, 2, 4, 7, 12, 14, 12, 9, 7, 4, -1}, 0.26f, {10, 5, 7, 3});
  clips_[static_cast<size_t>(SoundId::Beep)] = beep(rate);
}

Mixer::Mixer(const SoundBank& bank) : bank_(bank) {
  // Matches the limit of 64 in keepLoop() and playOnce(), so adding a voice never moves the
  // others.
  voices_.reserve(64);
}

// First of three steps each frame: clear the marks, let keepLoop() mark the loops still wanted,
// then let endLoops() fade the rest. mix() ignores the marks, so it may run between the steps
// without dropping a loop.
void Mixer::beginLoops() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) v.kept = false;
}

// Finds a loop by key and updates it in place, so it plays on from its position. One that is
// already fading out is picked up again the same way.
void Mixer::keepLoop(uint64_t key, SoundId id, float pitch, float volume) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.active && v.loop && v.key == key) {
      if (v.id != id) {
        v.id = id;
        // The old position means nothing in another clip and could lie beyond its end.
        v.position = 0;
      }
      v.pitch = pitch;
      v.volume = volume;
      v.kept = true;
      return;
    }
  if (voices_.size() >= 64) return;
  // Gain starts at 0, so a new loop fades in. playOnce() starts at full volume instead, which
  // keeps the sharp beginning of a click or crash.
  voices_.push_back({id, 0.0, pitch, volume, 0.0f, true, true, true, key});
}

void Mixer::endLoops() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.loop && !v.kept) v.volume = 0;  // fades out, then goes
}

void Mixer::playOnce(SoundId id, float volume, float pitch, uint64_t key) {
  std::lock_guard lock(mutex_);
  if (voices_.size() >= 64) return;
  voices_.push_back({id, 0.0, pitch, volume, volume, false, true, true, key});
}

void Mixer::stopOnce(uint64_t key) {
  // SoundDirector uses 0 for an event without a source, so 0 names no particular voice to stop.
  if (key == 0) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (!v.loop && v.key == key) v.volume = 0;  // fades out, then goes
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

void Mixer::stopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

size_t Mixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

// Leaves out loops that are fading out, while voiceCount() still includes them until mix() removes
// them.
size_t Mixer::loopCount() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const Voice& v : voices_) n += v.loop && v.volume > 0 ? 1 : 0;
  return n;
}

void Mixer::mix(float* out, int frames) {
  std::fill(out, out + frames, 0.0f);
  std::lock_guard lock(mutex_);
  // Returns with the buffer silent and no position moved, so voices go on later from where they
  // stood.
  if (paused_) return;
  // The gain change per sample that covers 0 to 1 in 20 milliseconds: 1/882 at 44100 Hz. Without
  // it a sudden volume change would click.
  const float glide = 1.0f / (0.02f * static_cast<float>(bank_.sampleRate()));
  for (Voice& v : voices_) {
    const std::vector<float>& s = bank_.samples(v.id);
    if (s.empty()) {
      v.active = false;
      continue;
    }
    const double length = static_cast<double>(s.size());
    // At pitch 1 one stored sample is used per output frame, so the output must run at the bank's
    // rate. The limits keep a zero or negative pitch from holding a voice still or running it
    // backwards.
    const double step = std::clamp(static_cast<double>(v.pitch), 0.05, 8.0);
    for (int i = 0; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) {
          v.active = false;
          break;
        }
        v.position = std::fmod(v.position, length);
      }
      size_t a = static_cast<size_t>(v.position);
      // The neighbour for interpolation: after the last sample a loop takes its first one, and a
      // one-shot repeats its last.
      size_t b = a + 1 < s.size() ? a + 1 : (v.loop ? 0 : a);
      float f = static_cast<float>(v.position - static_cast<double>(a));
      float sample = s[a] + (s[b] - s[a]) * f;
      if (v.gain < v.volume) v.gain = std::min(v.volume, v.gain + glide);
      if (v.gain > v.volume) v.gain = std::max(v.volume, v.gain - glide);
      out[i] += sample * v.gain;
      v.position += step;
    }
    // Removal waits until the gain has reached 0, so a stopped voice ends without a click. A loop
    // kept at volume 0 goes as well, and the next keepLoop() starts it afresh.
    if (v.volume <= 0 && v.gain <= 0) v.active = false;
  }
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; }),
      voices_.end());
  // Bends loud sums towards 1 instead of clipping them: two voices that add up to 1.6 come out at
  // about 0.92.
  for (int i = 0; i < frames; ++i) out[i] = std::tanh(out[i]);  // soft limit
}

namespace {

uint64_t keyOf(const AudioSource& s) {
  // Index above, generation below: index 3 with generation 2 gives 0x0000000300000002. Sources
  // that share an index but differ in generation get different keys.
  return (uint64_t{s.handleIndex()} << 32) | s.handleGeneration();
}

std::string_view clipName(const AudioClip* clip) {
  // An empty name makes soundFor() go by the object's name instead.
  return clip ? std::string_view(clip->name) : std::string_view();
}

}  // namespace

void SoundDirector::update(Engine& engine, Mixer& mixer) {
  Audio& audio = engine.audio();
  const bool silent = audio.paused();
  mixer.setPaused(silent);
  Scene* scene = engine.scene();
  // Done before the events are read, so the old scene's voices are cut but sounds started by this
  // frame's events survive.
  if (scene != scene_) {
    scene_ = scene;
    mixer.stopAll();
  }

  // What started or stopped this frame. A looping source's start is its
  // loop, kept below.
  audio.drain([&](const SoundEvent& e) {
    const AudioSource* source = e.source.get();
    const std::string_view object = source ? std::string_view(source->object().name()) : "";
    const uint64_t key = source ? keyOf(*source) : 0;
    switch (e.kind) {
      case SoundEventKind::OneShot:
        // Sounds started while the audio is paused are dropped, not saved up; the events are
        // drained all the same. Stops are still obeyed during a pause.
        if (!silent) mixer.playOnce(soundFor(clipName(e.clip), object), e.volume);
        break;
      case SoundEventKind::Play:
        if (!silent && !e.loop)
          mixer.playOnce(soundFor(clipName(e.clip), object), e.volume, e.pitch, key);
        break;
      case SoundEventKind::Stop:
        if (!e.loop) mixer.stopOnce(key);
        break;
      case SoundEventKind::Change:
      case SoundEventKind::Pause:
        break;  // the loops below and the pause above follow the state
    }
  });

  mixer.beginLoops();
  // When silent no loop is kept, so endLoops() sets their volumes to 0, but the paused mix()
  // neither fades nor removes them. The first update after the pause can thus find them by key and
  // restore their volume.
  if (!silent) {
    for (const AudioSource* s : audio.sources()) {
      // A looped source that has stopped is passed over here, and that alone makes endLoops() fade
      // its voice.
      if (!s->loop || !s->isPlaying()) continue;
      mixer.keepLoop(keyOf(*s), soundFor(clipName(s->clip), s->object().name()), s->pitch,
                     s->volume);
    }
  }
  mixer.endLoops();
}

}  // namespace cl::desktop
