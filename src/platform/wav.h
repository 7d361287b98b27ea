// WAV files: 16-bit PCM mono, the format of the game's sound clips. A clip
// may carry one loop (a sampler chunk): played looping, it plays its start
// once and then repeats [loopStart, loopEnd), so a horn keeps its attack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cl {

struct PcmClip {
  int rate = 22050;
  std::vector<int16_t> samples;
  size_t length = 0;  // samples in the file (also when only its header was read)
  // The loop as sample offsets; loopEnd 0: the whole clip loops.
  uint32_t loopStart = 0, loopEnd = 0;

  double seconds() const { return rate > 0 ? static_cast<double>(length) / rate : 0; }
};

// Reads `path`. False with `error` saying what was expected ("a 16-bit PCM
// mono WAV file", "a readable file") when it cannot.
bool readWav(const std::string& path, PcmClip& clip, std::string& error);
// Reads and checks all of `path` but its samples (`samples` stays empty).
bool readWavHeader(const std::string& path, PcmClip& clip, std::string& error);
// Parses a whole file's bytes (readWav's core, which the tests call).
bool parseWav(const std::vector<uint8_t>& bytes, PcmClip& clip, std::string& error);
// The bytes of the file for `clip`; byte for byte the same for the same clip.
std::vector<uint8_t> wavBytes(const PcmClip& clip);
bool writeWav(const std::string& path, const PcmClip& clip, std::string& error);

}  // namespace cl
