/*
 * Reads and writes 16-bit mono PCM WAV data, with an optional sample loop. One parser serves
 * memory and files through a small byte-source interface, and can skip the samples when only the
 * header is wanted. It walks the chunks in file order, fills the clip as it goes and checks the
 * whole only at the end. Failures come back as false with a message in the error string. The
 * writer builds the complete file in memory before opening the output.
 */
#include "platform/wav.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cl {

namespace {

constexpr size_t kMaxWavBytes = 16 * 1024 * 1024;

// Little-endian whatever the host's byte order: 44 AC 00 00 gives 44100.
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

namespace {

// Where the parser reads from: a file's bytes in memory, or the file itself
// (so that a header can be read without the samples).
struct Bytes {
  virtual ~Bytes() = default;
  virtual size_t size() const = 0;
  // Copies n bytes from `at` into `out`; false past the end.
  virtual bool read(size_t at, size_t n, uint8_t* out) = 0;
};

struct MemoryBytes final : Bytes {
  // Held by reference, so the vector must outlive this reader.
  const std::vector<uint8_t>& b;
  explicit MemoryBytes(const std::vector<uint8_t>& bytes) : b(bytes) {}
  size_t size() const override { return b.size(); }
  bool read(size_t at, size_t n, uint8_t* out) override {
    // Compares by subtraction because at + n could wrap; the first test keeps the subtraction from
    // going below zero.
    if (at > b.size() || n > b.size() - at) return false;
    std::memcpy(out, b.data() + at, n);
    return true;
  }
};

// Borrows the open file; readFile() closes it. If the size can't be found, length stays 0 and
// every non-empty read fails.
struct FileBytes final : Bytes {
  std::FILE* f;
  size_t length = 0;
  explicit FileBytes(std::FILE* file) : f(file) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long end = std::ftell(f);
      length = end > 0 ? static_cast<size_t>(end) : 0;
    }
  }
  size_t size() const override { return length; }
  bool read(size_t at, size_t n, uint8_t* out) override {
    if (at > length || n > length - at) return false;
    return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
  }
};

bool parse(Bytes& b, PcmClip& clip, bool withSamples, std::string& error) {
  const char* kExpected = "expected a 16-bit PCM mono WAV file";
  uint8_t head[12];
  if (!b.read(0, 12, head) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0) {
    error = kExpected;
    return false;
  }
  if (b.size() > kMaxWavBytes) {
    error = "expected a WAV file of at most 16 MB";
    return false;
  }
  bool haveFormat = false, haveData = false;
  // Cleared only once the header and size have passed. A later failure can leave the clip partly
  // filled, so callers must go by the result.
  clip = PcmClip{};
  size_t at = 12;
  uint8_t chunk[8];
  uint8_t body[64];  // of the small chunks, what is read
  while (at + 8 <= b.size() && b.read(at, 8, chunk)) {
    const uint32_t size = u32(chunk + 4);
    // The loop condition guarantees at + 8 <= b.size(), so this subtraction can't wrap.
    if (size > b.size() - at - 8) {
      error = kExpected + std::string(" (a chunk runs past the end)");
      return false;
    }
    // Longer chunks are cut to the buffer; the fields used all lie within its 64 bytes.
    const size_t small = std::min<size_t>(size, sizeof body);
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The size test comes first, so the fields up to byte 16 are known to have been read before
      // they are compared.
      if (size < 16 || !b.read(at + 8, small, body) || u16(body) != 1 || u16(body + 2) != 1 ||
          u16(body + 14) != 16) {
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
      // Set even when the samples are skipped, so the loop check at the end works for header reads
      // too. An odd last byte is not counted.
      clip.length = size / 2;
      if (withSamples) {
        // The chunk was checked against the file's size, itself capped above, so a false size
        // can't cause a huge allocation.
        std::vector<uint8_t> raw(size);
        if (!b.read(at + 8, size, raw.data())) {
          error = kExpected + std::string(" (a chunk runs past the end)");
          return false;
        }
        clip.samples.resize(clip.length);
        for (size_t i = 0; i < clip.samples.size(); ++i)
          clip.samples[i] = static_cast<int16_t>(u16(raw.data() + 2 * i));
      }
      haveData = true;
    } else if (std::memcmp(chunk, "smpl", 4) == 0 && size >= 36 + 24 &&
               b.read(at + 8, 36 + 24, body) && u32(body + 28) >= 1) {
      clip.loopStart = u32(body + 36 + 8);
      clip.loopEnd = u32(body + 36 + 12) + 1;  // the file names the last sample of the loop
    }
    // Chunks are padded to even length: a size of 5 advances 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  if (!haveFormat || !haveData || clip.length == 0) {
    error = kExpected + std::string(" with samples");
    return false;
  }
  // Checked after the walk because the loop chunk may come before the data. A loopEnd of 0 means
  // no loop; otherwise the end is exclusive and may equal the length.
  if (clip.loopEnd != 0 && (clip.loopStart >= clip.loopEnd || clip.loopEnd > clip.length)) {
    error = kExpected + std::string(" whose loop lies inside its samples");
    return false;
  }
  return true;
}

bool readFile(const std::string& path, PcmClip& clip, bool withSamples, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = "expected a readable WAV file";
    return false;
  }
  FileBytes bytes(f);
  const bool ok = parse(bytes, clip, withSamples, error);
  std::fclose(f);
  return ok;
}

}  // namespace

bool parseWav(const std::vector<uint8_t>& bytes, PcmClip& clip, std::string& error) {
  MemoryBytes b(bytes);
  return parse(b, clip, true, error);
}

bool readWav(const std::string& path, PcmClip& clip, std::string& error) {
  return readFile(path, clip, true, error);
}

bool readWavHeader(const std::string& path, PcmClip& clip, std::string& error) {
  return readFile(path, clip, false, error);
}

// A clip with a loop needs a non-zero rate, which is used as a divisor below.
std::vector<uint8_t> wavBytes(const PcmClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  const bool loop = clip.loopEnd != 0;
  std::vector<uint8_t> out;
  out.reserve(12 + 24 + 68 + 8 + dataBytes);
  putTag(out, "RIFF");
  // Counts everything after this field. For 100 samples without a loop that is 4 + 24 + 208 = 236,
  // in a file of 244 bytes; a loop adds 68.
  put32(out, 4 + (8 + 16) + (8 + dataBytes) + (loop ? 8 + 60 : 0));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<uint32_t>(clip.rate));
  // Bytes per second, at two bytes a sample.
  put32(out, static_cast<uint32_t>(clip.rate) * 2);
  put16(out, 2);
  put16(out, 16);
  if (loop) {
    putTag(out, "smpl");
    put32(out, 60);
    // The third value is the sample period in whole nanoseconds, 22675 at 44100 samples a second.
    for (uint32_t v : {0u, 0u, 1000000000u / static_cast<uint32_t>(clip.rate), 60u, 0u, 0u, 0u})
      put32(out, v);
    put32(out, 1);  // one loop
    put32(out, 0);
    put32(out, 0);                 // its id
    put32(out, 0);                 // forward
    put32(out, clip.loopStart);    // first sample
    // Undoes the + 1 made by parse(), so a loop survives writing and reading unchanged.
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
  // Opening empties an existing file, so a failed write doesn't keep the old contents.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    if (f) std::fclose(f);
    error = "cannot write " + path;
    return false;
  }
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write.
  // The comma expression sets the message and yields false.
  return std::fclose(f) == 0 || (error = "cannot write " + path, false);
}

}  // namespace cl
