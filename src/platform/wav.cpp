#include "platform/wav.h"

#include <cstdio>
#include <cstring>

namespace cl {

namespace {

constexpr size_t kMaxWavBytes = 16 * 1024 * 1024;

uint32_t u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

bool parseWav(const std::vector<uint8_t>& b, PcmClip& clip, std::string& error) {
  const char* kExpected = "expected a 16-bit PCM mono WAV file";
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = kExpected;
    return false;
  }
  bool haveFormat = false, haveData = false;
  clip = PcmClip{};
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const uint8_t* chunk = b.data() + at;
    const uint32_t size = u32(chunk + 4);
    if (size > b.size() - at - 8) {
      error = kExpected + std::string(" (a chunk runs past the end)");
      return false;
    }
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || u16(body) != 1 || u16(body + 2) != 1 || u16(body + 14) != 16) {
        error = kExpected;
        return false;
      }
      const uint32_t rate = u32(body + 4);
      if (rate < 8000 || rate > 96000) {
        error = kExpected + std::string(" at 8000 to 96000 samples a second");
        return false;
      }
      clip.rate = static_cast<int>(rate);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      clip.samples.resize(size / 2);
      for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = static_cast<int16_t>(u16(body + 2 * i));
      haveData = true;
    } else if (std::memcmp(chunk, "smpl", 4) == 0 && size >= 36 + 24 && u32(body + 28) >= 1) {
      clip.loopStart = u32(body + 36 + 8);
      clip.loopEnd = u32(body + 36 + 12) + 1;  // the file names the last sample of the loop
    }
    at += 8 + size + (size & 1);
  }
  if (!haveFormat || !haveData || clip.samples.empty()) {
    error = kExpected + std::string(" with samples");
    return false;
  }
  if (clip.loopEnd != 0 && (clip.loopStart >= clip.loopEnd || clip.loopEnd > clip.samples.size())) {
    error = kExpected + std::string(" whose loop lies inside its samples");
    return false;
  }
  return true;
}

bool readWav(const std::string& path, PcmClip& clip, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "expected a readable WAV file";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    if (bytes.size() > kMaxWavBytes) {
      std::fclose(f);
      error = "expected a WAV file of at most 16 MB";
      return false;
    }
  }
  std::fclose(f);
  return parseWav(bytes, clip, error);
}

std::vector<uint8_t> wavBytes(const PcmClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  const bool loop = clip.loopEnd != 0;
  std::vector<uint8_t> out;
  out.reserve(12 + 24 + 68 + 8 + dataBytes);
  putTag(out, "RIFF");
  put32(out, 4 + (8 + 16) + (8 + dataBytes) + (loop ? 8 + 60 : 0));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<uint32_t>(clip.rate));
  put32(out, static_cast<uint32_t>(clip.rate) * 2);
  put16(out, 2);
  put16(out, 16);
  if (loop) {
    putTag(out, "smpl");
    put32(out, 60);
    for (uint32_t v : {0u, 0u, 1000000000u / static_cast<uint32_t>(clip.rate), 60u, 0u, 0u, 0u})
      put32(out, v);
    put32(out, 1);  // one loop
    put32(out, 0);
    put32(out, 0);                 // its id
    put32(out, 0);                 // forward
    put32(out, clip.loopStart);    // first sample
    put32(out, clip.loopEnd - 1);  // last sample
    put32(out, 0);
    put32(out, 0);  // endless
  }
  putTag(out, "data");
  put32(out, dataBytes);
  for (int16_t s : clip.samples) put16(out, static_cast<uint16_t>(s));
  return out;
}

bool writeWav(const std::string& path, const PcmClip& clip, std::string& error) {
  const std::vector<uint8_t> bytes = wavBytes(clip);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    if (f) std::fclose(f);
    error = "cannot write " + path;
    return false;
  }
  return std::fclose(f) == 0 || (error = "cannot write " + path, false);
}

}  // namespace cl
