// The one seeded random source of the game. Its sequence depends only on the
// seed: the generator and the range mapping are our own, not the standard
// library's distributions, whose output differs between implementations.
#pragma once

#include <cstdint>

namespace cl {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed) {
    state_ = seed ? seed : 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 4; ++i) next();
  }
  uint64_t next() {  // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform float in [lo, hi].
  float range(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }
  // Uniform integer in [lo, hi).
  int range(int lo, int hi) {
    if (hi <= lo) return lo;
    return lo + static_cast<int>(next() % static_cast<uint64_t>(hi - lo));
  }

 private:
  uint64_t state_ = 0;
};

}  // namespace cl
