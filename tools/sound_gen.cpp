// sound-gen ROOT: synthesises every sound clip of the game and writes them
// into ROOT/assets/sounds/ as 16-bit mono WAV files at 22,050 or 44,100
// samples a second. The same program writes the same bytes every time (one seeded
// noise source per clip, no clock). ./test runs it into a temporary folder
// and compares with the committed files.
//
// Loops are made seamless by building them around a circle: every tone has
// a whole number of cycles over the loop, every strike's tail wraps around
// to the loop's start, and noise is filtered twice round so the filters'
// state at the end is the state at the start.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/wav.h"

namespace fs = std::filesystem;

namespace {

// Samples a second of the clip being made: 22,050 for the dark and the
// long, 44,100 for the bright, whose top octave would otherwise be left to
// the mixer's resampling (its images shimmer above the hiss).
int rate = 22050;
constexpr double kTau = 6.283185307179586;

using Buffer = std::vector<double>;

struct Rng {
  uint64_t state;
  explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  double uniform() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }  // [0, 1)
  double noise() { return 2 * uniform() - 1; }                                         // [-1, 1)
};

size_t samplesOf(double seconds) {
  return static_cast<size_t>(std::lround(seconds * rate));
}
double timeOf(size_t i) {
  return static_cast<double>(i) / rate;
}

// RBJ biquad.
struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  static Biquad make(double b0, double b1, double b2, double a0, double a1, double a2) {
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
  }
  static Biquad lowpass(double hz, double q) {
    const double w = kTau * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    return make((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
  }
  static Biquad highpass(double hz, double q) {
    const double w = kTau * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    return make((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
  }
  static Biquad bandpass(double hz, double q) {  // peak gain 1
    const double w = kTau * hz / rate, c = std::cos(w), a = std::sin(w) / (2 * q);
    return make(a, 0, -a, 1 + a, -2 * c, 1 - a);
  }
  double operator()(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// Filters `b` as one turn of an endless loop: a first turn settles the
// filter, the second writes.
void filterLoop(Buffer& b, Biquad f) {
  for (double x : b) f(x);
  for (double& x : b) x = f(x);
}

Buffer noiseLoop(size_t n, Rng& rng, std::initializer_list<Biquad> filters) {
  Buffer b(n);
  for (double& x : b) x = rng.noise();
  for (const Biquad& f : filters) filterLoop(b, f);
  return b;
}

double rms(const Buffer& b) {
  double s = 0;
  for (double x : b) s += x * x;
  return b.empty() ? 0 : std::sqrt(s / static_cast<double>(b.size()));
}

void scaleTo(Buffer& b, double targetRms) {
  const double r = rms(b);
  if (r > 0)
    for (double& x : b) x *= targetRms / r;
}

void addInto(Buffer& to, const Buffer& from, double gain = 1) {
  for (size_t i = 0; i < to.size() && i < from.size(); ++i) to[i] += gain * from[i];
}

// Adds `strike(t)` (t from 0) at `at` seconds for `length` seconds, the
// last 10 ms faded out, wrapping round a loop of to.size() samples.
void strikeAt(Buffer& to, double at, double length, const std::function<double(double)>& strike,
              bool wrap) {
  const size_t start = samplesOf(at), n = samplesOf(length), fade = samplesOf(0.01);
  for (size_t k = 0; k < n; ++k) {
    size_t i = start + k;
    if (i >= to.size()) {
      if (!wrap) break;
      i %= to.size();
    }
    const double tail = n - k < fade ? static_cast<double>(n - k) / fade : 1.0;
    to[i] += tail * strike(timeOf(k));
  }
}

// A pulse once a cycle: a 5 ms rise, then a decay at `decay` per cycle.
double pulseAt(double phase, double hz, double decay) {
  const double rise = 0.005 * hz;
  return phase < rise ? phase / rise : std::exp(-(phase - rise) * decay);
}

// A whole number of cycles of `hz` over a loop of `seconds`.
double loopHz(double hz, double seconds) {
  return std::max(1.0, std::round(hz * seconds)) / seconds;
}

// Linear ramps at both ends (a one-shot starts and ends at silence).
void fadeEnds(Buffer& b, double in, double out) {
  const size_t ni = samplesOf(in), no = samplesOf(out);
  for (size_t i = 0; i < ni && i < b.size(); ++i) b[i] *= static_cast<double>(i) / ni;
  for (size_t i = 0; i < no && i < b.size(); ++i)
    b[b.size() - 1 - i] *= static_cast<double>(i) / no;
}

// A bell or bar: inharmonic partials, each decaying at its own rate.
struct Partial {
  double ratio, amp, decay;
};
double ring(double t, double hz, std::initializer_list<Partial> partials) {
  double v = 0;
  for (const Partial& p : partials)
    v += p.amp * std::exp(-t * p.decay) * std::sin(kTau * hz * p.ratio * t);
  return v;
}

// ---- the train ----

// Running: the rumble of wheels on rail and the motors' whine, with the
// clatter of two bogies' axles over a rail joint once a second (at pitch 1,
// the speed of 20 a second; the game's pitch follows the speed, and with it
// the rumble's colour and the joints' rhythm).
Buffer trainRunning() {
  const double seconds = 4;
  const size_t n = samplesOf(seconds);
  Rng rng(1);
  Buffer b = noiseLoop(n, rng, {Biquad::lowpass(260, 0.7), Biquad::lowpass(400, 0.5)});
  scaleTo(b, 0.16);
  Buffer roar = noiseLoop(n, rng, {Biquad::bandpass(900, 0.8)});
  scaleTo(roar, 0.025);
  addInto(b, roar);
  // The traction motors: a whine with its gear harmonics, slowly beating.
  const double whine = loopHz(410, seconds), beat = loopHz(0.5, seconds);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double swell = 0.75 + 0.25 * std::sin(kTau * beat * t);
    b[i] +=
        swell * (0.018 * std::sin(kTau * whine * t) + 0.008 * std::sin(kTau * 2 * whine * t + 1) +
                 0.03 * std::sin(kTau * loopHz(41, seconds) * t));
  }
  // Wheel over joint: a thump and a short steel ring.
  auto clack = [&](double amp, double tone) {
    Rng local(static_cast<uint64_t>(tone));
    return [amp, tone, local](double t) mutable {
      const double hit = local.noise() * std::exp(-t * 90);
      return amp * (0.5 * std::sin(kTau * 70 * t) * std::exp(-t * 28) + 0.35 * hit +
                    ring(t, tone, {{1, 0.25, 38}, {2.41, 0.12, 55}, {3.9, 0.06, 80}}));
    };
  };
  for (int joint = 0; joint < 4; ++joint) {
    const double t0 = joint + 0.05;
    const double var = 0.85 + 0.3 * rng.uniform();
    // Trailing bogie of one coach, then the leading bogie of the next.
    strikeAt(b, t0, 0.4, clack(0.55 * var, 820 + 40 * joint), true);
    strikeAt(b, t0 + 0.13, 0.4, clack(0.45 * var, 860 + 30 * joint), true);
    strikeAt(b, t0 + 0.52, 0.4, clack(0.5 * var, 790 + 35 * joint), true);
    strikeAt(b, t0 + 0.65, 0.4, clack(0.42 * var, 840 + 25 * joint), true);
  }
  return b;
}

// Standing: the motor-generator's hum and the compressor's throb.
Buffer trainIdle() {
  const double seconds = 2;
  const size_t n = samplesOf(seconds);
  Rng rng(2);
  Buffer b = noiseLoop(n, rng, {Biquad::lowpass(180, 0.7)});
  scaleTo(b, 0.03);
  const double hum = loopHz(50, seconds), throb = loopHz(2.5, seconds);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double th = 0.8 + 0.2 * std::sin(kTau * throb * t);
    b[i] += th * (0.12 * std::sin(kTau * hum * t) + 0.07 * std::sin(kTau * 2 * hum * t + 0.4) +
                  0.035 * std::sin(kTau * 3 * hum * t + 1.3) + 0.02 * std::sin(kTau * 6 * hum * t));
  }
  return b;
}

// Brakes: a shoe squealing on the wheel tread, wavering, over hiss.
Buffer brakeSqueal() {
  const double seconds = 2;
  const size_t n = samplesOf(seconds);
  Rng rng(3);
  Buffer b = noiseLoop(n, rng, {Biquad::highpass(2500, 0.7), Biquad::lowpass(9000, 0.7)});
  scaleTo(b, 0.05);
  const double f0 = 3100, wobble = loopHz(3, seconds), drift = loopHz(0.5, seconds);
  double phase = 0;
  // The wobble's phase returns with the loop; the tone's phase is made to by
  // tuning its mean frequency.
  double mean = 0;
  for (size_t i = 0; i < n; ++i) mean += f0 + 45 * std::sin(kTau * wobble * timeOf(i));
  mean /= static_cast<double>(n);
  const double tuneBy = loopHz(mean, seconds) / mean;
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    phase += kTau * tuneBy * (f0 + 45 * std::sin(kTau * wobble * t)) / rate;
    const double amp = 0.16 * (0.75 + 0.25 * std::sin(kTau * drift * t));
    b[i] += amp * (std::sin(phase) + 0.3 * std::sin(2 * phase));
  }
  return b;
}

// The two-tone air horn: two reeds a minor third apart (311 and 370 Hz)
// through a flared bell, buzzy and bright so that it cuts through the
// rumble. The pitch sags while the air comes up and settles at the end of
// the attack; after it the tones have whole cycles in every second, so the
// sustain loops.
struct Horn {
  double p1 = 0, p2 = 0;
  double next(double bend) {
    p1 += kTau * 311 * bend / rate;
    p2 += kTau * 370 * bend / rate;
    double v = 0;
    for (int h = 1; h <= 10; ++h) {
      const double bell = 1.0 / (1 + std::pow((h * 340.0 - 1300) / 800, 2));
      v += (0.35 + bell) / h * (std::sin(h * p1) + 0.9 * std::sin(h * p2 + 0.7 * h));
    }
    return v;
  }
};

constexpr double kHornAttack = 0.12;

double hornAttackBend(double t) {
  const double u = std::max(0.0, 1 - t / kHornAttack);
  return 1 - 0.06 * u * u;
}
double hornAttackGain(double t) {
  const double u = std::min(1.0, t / kHornAttack);
  return u * u * (3 - 2 * u);
}

// Held horn: the attack, then one second that loops for as long as the
// horn is held (the release is the mixer's fade when it stops).
Buffer hornHeld(uint32_t& loopStart, uint32_t& loopEnd) {
  const size_t attack = samplesOf(kHornAttack), n = attack + samplesOf(1);
  Buffer b(n);
  Horn h;
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    b[i] = i < attack ? hornAttackGain(t) * h.next(hornAttackBend(t)) : h.next(1);
  }
  loopStart = static_cast<uint32_t>(attack);
  loopEnd = static_cast<uint32_t>(n);
  return b;
}

// A blast of the oncoming train's horn: attack, 1.4 s, release with the
// pitch dropping as the air runs out.
Buffer hornBlast() {
  const double hold = 1.4, release = 0.3;
  const size_t n = samplesOf(kHornAttack + hold + release);
  Buffer b(n);
  Horn h;
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double r = std::max(0.0, (t - kHornAttack - hold) / release);
    const double gain = t < kHornAttack ? hornAttackGain(t) : std::pow(1 - std::min(1.0, r), 2);
    const double bend = t < kHornAttack ? hornAttackBend(t) : 1 - 0.04 * r;
    b[i] = gain * h.next(bend);
  }
  return b;
}

// Doors: the pneumatic hiss of the engine, the leaf sliding in its track,
// a thud at the end (a softer one and a release hiss when opening).
Buffer door(bool closing, uint64_t seed) {
  const double seconds = 1.6;
  const size_t n = samplesOf(seconds);
  Rng rng(seed);
  Buffer hiss = noiseLoop(n, rng, {Biquad::highpass(1800, 0.7), Biquad::lowpass(7000, 0.7)});
  Buffer slide = noiseLoop(n, rng, {Biquad::bandpass(320, 1.5)});
  scaleTo(hiss, 0.3);
  scaleTo(slide, 0.3);
  Buffer b(n);
  const double slideStart = 0.25, slideEnd = 1.05;
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double hissEnv = std::exp(-std::pow((t - 0.12) / 0.12, 2)) * 1.2 +
                           (closing ? 0 : 0.4 * std::exp(-std::pow((t - 1.2) / 0.15, 2)));
    double slideEnv = 0;
    if (t > slideStart && t < slideEnd)
      slideEnv = std::sin(kTau / 2 * (t - slideStart) / (slideEnd - slideStart));
    b[i] = hissEnv * hiss[i] + slideEnv * slide[i];
  }
  Rng thudRng(seed + 10);
  strikeAt(
      b, slideEnd, 0.4,
      [&](double t) {
        const double amp = closing ? 0.9 : 0.45;
        return amp * (std::sin(kTau * (95 - 30 * t) * t) * std::exp(-t * 18) +
                      0.4 * thudRng.noise() * std::exp(-t * 70) +
                      ring(t, 510, {{1, 0.2, 25}, {2.7, 0.1, 40}}));
      },
      false);
  // A door leaf's thud is dull: nothing above the hiss's top.
  Biquad dull = Biquad::lowpass(6000, 0.7);
  for (double& x : b) x = dull(x);
  fadeEnds(b, 0.005, 0.05);
  return b;
}

// The door chime: two struck bars, a falling major third.
Buffer doorChime() {
  const size_t n = samplesOf(1.8);
  Buffer b(n);
  auto bar = [](double hz) {
    return [hz](double t) {
      return std::min(1.0, t / 0.002) *
             ring(t, hz, {{1, 1, 2.2}, {2.0, 0.25, 5}, {3.0, 0.1, 8}, {4.16, 0.05, 12}});
    };
  };
  strikeAt(b, 0.0, 1.8, bar(784), false);
  strikeAt(b, 0.45, 1.35, bar(622.3), false);
  fadeEnds(b, 0.0, 0.1);
  return b;
}

// A crash: the impact's crack and thump, steel panels ringing at clashing
// frequencies, then debris rattling down.
Buffer metalCrash() {
  const double seconds = 2.2;
  const size_t n = samplesOf(seconds);
  Rng rng(7);
  Buffer crack = noiseLoop(n, rng, {Biquad::highpass(400, 0.7)});
  Buffer b(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    b[i] = 0.8 * crack[i] * std::exp(-t * 9) +
           0.9 * std::sin(kTau * (55 - 20 * t) * t) * std::exp(-t * 5) +
           ring(t, 430,
                {{1, 0.3, 3.5},
                 {1.47, 0.25, 4},
                 {2.09, 0.2, 5},
                 {2.83, 0.18, 6},
                 {3.61, 0.12, 7},
                 {5.2, 0.08, 9}});
  }
  for (int k = 0; k < 18; ++k) {
    const double at = 0.25 + 1.5 * rng.uniform();
    const double hz = 900 + 2500 * rng.uniform(), amp = 0.25 * std::exp(-at);
    strikeAt(
        b, at, 0.15,
        [hz, amp](double t) {
          return amp * ring(t, hz, {{1, 1, 45}, {1.7, 0.5, 60}});
        },
        false);
  }
  fadeEnds(b, 0.001, 0.2);
  return b;
}

// The level-crossing bell: struck twice a second, its tail running into the
// next strike (the loop wraps round).
Buffer crossingBell() {
  const double seconds = 1;
  const size_t n = samplesOf(seconds);
  Buffer b(n);
  auto strike = [](double t) {
    return std::min(1.0, t / 0.001) *
           ring(t, 1180, {{1, 1, 6}, {1.63, 0.5, 8}, {2.56, 0.35, 11}, {3.9, 0.2, 15}});
  };
  for (int k = 0; k < 2; ++k) strikeAt(b, 0.5 * k, 1.0, strike, true);
  return b;
}

// A road car: a four-cylinder engine near idle (its firing at about 27 Hz)
// with intake noise.
Buffer carEngine() {
  const double seconds = 1;
  const size_t n = samplesOf(seconds);
  Rng rng(9);
  Buffer b = noiseLoop(n, rng, {Biquad::bandpass(600, 1.0)});
  scaleTo(b, 0.04);
  const double fire = loopHz(27, seconds);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double ph = std::fmod(fire * t, 1.0);
    const double pulse = pulseAt(ph, fire, 6);
    b[i] = b[i] * (0.5 + pulse) + 0.3 * pulse * std::sin(kTau * 3 * fire * t) +
           0.15 * std::sin(kTau * fire * t) + 0.06 * std::sin(kTau * loopHz(13.5, seconds) * t);
  }
  return b;
}

// A car's horn: two nasal tones (a major third, 400 and 500 Hz).
Buffer carHorn() {
  const double seconds = 0.7;
  const size_t n = samplesOf(seconds);
  Buffer b(n);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    double v = 0;
    for (int h = 1; h <= 12; ++h) {
      const double nasal = 1.0 / (1 + std::pow((h * 450.0 - 2500) / 1200, 2));
      v += (0.25 + nasal) / h * (std::sin(kTau * 400 * h * t) + std::sin(kTau * 500 * h * t + h));
    }
    b[i] = v;
  }
  fadeEnds(b, 0.015, 0.06);
  return b;
}

// The helicopter: two rotor blades slapping the air (5.5 turns a second),
// the tail rotor's buzz and the turbine's whine.
Buffer helicopter() {
  const double seconds = 2;
  const size_t n = samplesOf(seconds);
  Rng rng(11);
  Buffer wash = noiseLoop(n, rng, {Biquad::lowpass(700, 0.7)});
  Buffer b(n);
  const double blade = loopHz(11, seconds), tail = loopHz(58, seconds),
               turbine = loopHz(1650, seconds);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    const double ph = std::fmod(blade * t, 1.0);
    const double slap = pulseAt(ph, blade, 9);
    b[i] = (0.3 + 1.2 * slap) * wash[i] * 4 + 0.5 * slap * std::sin(kTau * 2 * blade * t) +
           0.08 * std::sin(kTau * tail * t) + 0.05 * std::sin(kTau * 3 * tail * t) +
           0.02 * std::sin(kTau * turbine * t);
  }
  return b;
}

// Deer running: hooves on the ground in the gallop's four beats.
Buffer deer() {
  const double seconds = 1.2;
  const size_t n = samplesOf(seconds);
  Rng rng(13);
  Buffer b(n);
  const double stride = 0.4;
  for (int s = 0; s < 3; ++s)
    for (double off : {0.0, 0.07, 0.16, 0.22}) {
      Rng hit(static_cast<uint64_t>(s * 10 + off * 100 + 1));
      const double amp = 0.6 + 0.3 * rng.uniform();
      strikeAt(
          b, s * stride + off, 0.12,
          [amp, hit](double t) mutable {
            return amp * (std::sin(kTau * 140 * t) * std::exp(-t * 60) +
                          0.4 * hit.noise() * std::exp(-t * 120));
          },
          true);
    }
  Biquad lp = Biquad::lowpass(1500, 0.7);
  filterLoop(b, lp);
  return b;
}

// A station: the murmur of people (speech-band noise swelling syllable by
// syllable), footsteps, a far-off announcement tone's echo.
Buffer stationAmbience() {
  const double seconds = 6;
  const size_t n = samplesOf(seconds);
  Rng rng(17);
  Buffer b(n);
  for (int voice = 0; voice < 6; ++voice) {
    Buffer v = noiseLoop(
        n, rng, {Biquad::bandpass(350 + 90 * voice, 2.5), Biquad::bandpass(350 + 90 * voice, 1.2)});
    const double syl = loopHz(3 + 0.4 * voice, seconds),
                 phrase = loopHz(0.35 + 0.08 * voice, seconds);
    const double off = rng.uniform() * kTau;
    for (size_t i = 0; i < n; ++i) {
      const double t = timeOf(i);
      const double e = std::max(0.0, std::sin(kTau * syl * t + off)) *
                       std::max(0.0, std::sin(kTau * phrase * t + 2 * off));
      b[i] += v[i] * e;
    }
  }
  scaleTo(b, 0.1);
  // Two people walking past at their own paces: a heel's soft thud, then
  // the sole, dull, not a tick.
  Buffer steps(n);
  for (int walker = 0; walker < 2; ++walker) {
    const double stride = walker ? 0.61 : 0.53;
    for (double at = 0.2 * walker; at < seconds - 0.1;
         at += stride * (0.93 + 0.14 * rng.uniform())) {
      Rng hit(static_cast<uint64_t>(at * 1000) + 100);
      const double amp = 0.05 + 0.03 * rng.uniform();
      strikeAt(
          steps, at, 0.09,
          [hit, amp](double t) mutable {
            return amp * std::min(1.0, t / 0.003) *
                   (hit.noise() * std::exp(-t * 60) +
                    0.8 * std::sin(kTau * 110 * t) * std::exp(-t * 45));
          },
          true);
    }
  }
  filterLoop(steps, Biquad::lowpass(1400, 0.7));
  addInto(b, steps);
  Buffer room = noiseLoop(n, rng, {Biquad::lowpass(300, 0.7)});
  scaleTo(room, 0.02);
  addInto(b, room);
  return b;
}

Buffer buttonClick() {
  const size_t n = samplesOf(0.04);
  Buffer b(n);
  Rng rng(19);
  for (size_t i = 0; i < n; ++i) {
    const double t = timeOf(i);
    b[i] = std::sin(kTau * 2200 * t) * std::exp(-t * 180) + 0.3 * rng.noise() * std::exp(-t * 600);
  }
  fadeEnds(b, 0, 0.005);
  return b;
}

// A menu tune: a plucked melody over held chords and a bass line, one bar a
// chord; notes as semitones above A3, -1 a rest. The tune loops: the last
// bar's tails wrap into the first.
struct Tune {
  double beat;
  std::vector<int> melody;               // one note a beat
  std::vector<std::vector<int>> chords;  // one chord a bar of four beats
};

double pluck(double t, double hz) {
  return std::min(1.0, t / 0.004) * (std::sin(kTau * hz * t) * std::exp(-t * 3) +
                                     0.4 * std::sin(kTau * 2 * hz * t) * std::exp(-t * 6) +
                                     0.15 * std::sin(kTau * 3 * hz * t) * std::exp(-t * 9));
}
double noteHz(int semitones) {
  return 220 * std::pow(2.0, semitones / 12.0);
}

Buffer menuTune(const Tune& tune) {
  const double bar = 4 * tune.beat;
  const double seconds = bar * static_cast<double>(tune.chords.size());
  const size_t n = samplesOf(seconds);
  Buffer b(n);
  for (size_t k = 0; k < tune.melody.size(); ++k) {
    if (tune.melody[k] < 0) continue;
    const double hz = noteHz(tune.melody[k]);
    strikeAt(
        b, static_cast<double>(k) * tune.beat, 1.5, [hz](double t) { return 0.5 * pluck(t, hz); },
        true);
  }
  for (size_t c = 0; c < tune.chords.size(); ++c) {
    const std::vector<int>& chord = tune.chords[c];
    strikeAt(
        b, static_cast<double>(c) * bar, bar + 0.3,
        [&, bar](double t) {
          const double env =
              std::min(1.0, t / 0.15) * std::min(1.0, std::max(0.0, (bar + 0.3 - t) / 0.3));
          double v = 0;
          for (int note : chord) {
            const double hz = noteHz(note - 12);
            v += std::sin(kTau * hz * t) + 0.2 * std::sin(kTau * 2 * hz * t + 0.3);
          }
          return 0.09 * env * v;
        },
        true);
    for (int beat = 0; beat < 4; beat += 2) {
      const double hz = noteHz(chord[0] - 24);
      strikeAt(
          b, static_cast<double>(c) * bar + beat * tune.beat, 2 * tune.beat,
          [hz](double t) {
            return 0.45 * std::min(1.0, t / 0.01) * std::sin(kTau * hz * t) * std::exp(-t * 2.5);
          },
          true);
    }
  }
  return b;
}

const Tune kTune1{0.3,
                  {12, 16, 19, 24, 19, 16, 14, 17, 21, 17, 14, 12, 11, 14, 19, -1,
                   12, 16, 19, 24, 26, 24, 21, 19, 17, 21, 19, 16, 14, 11, 12, -1},
                  {{3, 7, 10},
                   {8, 12, 15},
                   {5, 8, 12},
                   {10, 14, 17},
                   {3, 7, 10},
                   {8, 12, 15},
                   {10, 14, 17},
                   {3, 7, 10}}};
const Tune kTune2{0.26,
                  {7, 9, 12, 9,  7,  4,  2, 4,  7,  12, 14, 12, 9, 7, 4, -1,
                   7, 9, 12, 16, 14, 12, 9, 12, 14, 12, 9,  7,  4, 2, 7, -1},
                  {{10, 14, 17},
                   {5, 9, 12},
                   {7, 10, 14},
                   {3, 7, 10},
                   {10, 14, 17},
                   {5, 9, 12},
                   {3, 7, 10},
                   {10, 14, 17}}};

// Scales to `peak` (so the set keeps its balance: warnings and the horn
// loud, the rumble and ambience under them) and quantises.
cl::PcmClip toClip(Buffer b, double peak) {
  double top = 0;
  for (double x : b) top = std::max(top, std::abs(x));
  cl::PcmClip clip;
  clip.rate = rate;
  clip.samples.resize(b.size());
  clip.length = b.size();
  const double gain = top > 0 ? peak / top : 0;
  for (size_t i = 0; i < b.size(); ++i)
    clip.samples[i] = static_cast<int16_t>(std::lround(std::clamp(b[i] * gain, -1.0, 1.0) * 32767));
  return clip;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound-gen ROOT (writes ROOT/assets/sounds)\n");
    return 2;
  }
  const fs::path out = fs::path(argv[1]) / "assets" / "sounds";
  std::error_code ec;
  fs::create_directories(out, ec);
  constexpr int kDark = 22050, kBright = 44100;
  struct Made {
    const char* file;
    int rate;
    std::function<cl::PcmClip()> make;
  };
  const Made made[] = {
      {"train_running.wav", kDark, [] { return toClip(trainRunning(), 0.7); }},
      {"train_idle.wav", kDark, [] { return toClip(trainIdle(), 0.45); }},
      {"brake_squeal.wav", kBright, [] { return toClip(brakeSqueal(), 0.5); }},
      {"train_horn.wav", kBright,
       [] {
         uint32_t loopStart = 0, loopEnd = 0;
         cl::PcmClip held = toClip(hornHeld(loopStart, loopEnd), 0.9);
         held.loopStart = loopStart;
         held.loopEnd = loopEnd;
         return held;
       }},
      {"train_horn_blast.wav", kBright, [] { return toClip(hornBlast(), 0.9); }},
      {"door_open.wav", kBright, [] { return toClip(door(false, 21), 0.6); }},
      {"door_close.wav", kBright, [] { return toClip(door(true, 22), 0.7); }},
      {"door_chime.wav", kBright, [] { return toClip(doorChime(), 0.6); }},
      {"metal_crash.wav", kBright, [] { return toClip(metalCrash(), 0.95); }},
      {"crossing_bell.wav", kBright, [] { return toClip(crossingBell(), 0.8); }},
      {"car_engine.wav", kDark, [] { return toClip(carEngine(), 0.5); }},
      {"car_horn.wav", kBright, [] { return toClip(carHorn(), 0.85); }},
      {"helicopter.wav", kDark, [] { return toClip(helicopter(), 0.7); }},
      {"deer.wav", kDark, [] { return toClip(deer(), 0.5); }},
      {"station_ambience.wav", kDark, [] { return toClip(stationAmbience(), 0.4); }},
      {"button_click.wav", kBright, [] { return toClip(buttonClick(), 0.6); }},
      {"menu_tune1.wav", kDark, [] { return toClip(menuTune(kTune1), 0.6); }},
      {"menu_tune2.wav", kDark, [] { return toClip(menuTune(kTune2), 0.6); }},
  };
  size_t bytes = 0;
  for (const Made& m : made) {
    rate = m.rate;
    const cl::PcmClip clip = m.make();
    std::string error;
    if (!cl::writeWav((out / m.file).string(), clip, error)) {
      std::fprintf(stderr, "sound-gen: %s\n", error.c_str());
      return 1;
    }
    bytes += clip.samples.size() * 2;
  }
  std::printf("sound-gen: %zu clips, %zu KB\n", std::size(made), bytes / 1024);
  return 0;
}
