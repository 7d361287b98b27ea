/*
 * Writes a small clip to WAV bytes, reads it back, and checks the exact error text for damaged or
 * missing files. The damage cases all start from valid bytes and spoil one thing, so each error
 * has a single cause. The clip loading test goes through a real temporary file, since there the
 * header check and the reading of samples happen at different times.
 */
#include "platform/wav.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/audio.h"

namespace cl {
namespace {

// Six samples that include both 16-bit extremes, -32768 and 32767, so a sign or clipping error
// shows up on the way back. With sample(2, 6) the loop ends exactly at the length.
PcmClip sample(uint32_t loopStart = 0, uint32_t loopEnd = 0) {
  PcmClip c;
  c.rate = 22050;
  c.samples = {0, 1000, -32768, 32767, -5, 7};
  c.length = c.samples.size();
  c.loopStart = loopStart;
  c.loopEnd = loopEnd;
  return c;
}

TEST(Wav, BytesReadBackAsWritten) {
  for (const PcmClip& in : {sample(), sample(2, 6)}) {
    PcmClip out;
    std::string error;
    ASSERT_TRUE(parseWav(wavBytes(in), out, error)) << error;
    EXPECT_EQ(out.rate, in.rate);
    EXPECT_EQ(out.samples, in.samples);
    EXPECT_EQ(out.length, in.length);
    EXPECT_EQ(out.loopStart, in.loopStart);
    EXPECT_EQ(out.loopEnd, in.loopEnd);
  }
}

struct BadCase {
  const char* name;
  void (*spoil)(std::vector<uint8_t>&);
  const char* error;
};

TEST(Wav, DamagedFilesAreOneErrorLine) {
  // The offsets index the standard WAV header: byte 22 is the channel count and byte 34 the bits
  // per sample. Dropping 4 bytes leaves a chunk that declares more than remains, while cutting to
  // 36 keeps the 12-byte RIFF header and the 24-byte format chunk but no data chunk.
  const BadCase cases[] = {
      {"not a RIFF file", [](std::vector<uint8_t>& b) { b[0] = 'X'; },
       "expected a 16-bit PCM mono WAV file"},
      {"stereo", [](std::vector<uint8_t>& b) { b[22] = 2; }, "expected a 16-bit PCM mono WAV file"},
      {"8-bit", [](std::vector<uint8_t>& b) { b[34] = 8; }, "expected a 16-bit PCM mono WAV file"},
      {"cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 4); },
       "expected a 16-bit PCM mono WAV file (a chunk runs past the end)"},
      {"no samples", [](std::vector<uint8_t>& b) { b.resize(36); },
       "expected a 16-bit PCM mono WAV file with samples"},
  };
  for (const BadCase& c : cases) {
    // Fresh bytes for each case, so one kind of damage does not carry into the next.
    std::vector<uint8_t> bytes = wavBytes(sample());
    c.spoil(bytes);
    PcmClip out;
    std::string error;
    EXPECT_FALSE(parseWav(bytes, out, error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// A clip is checked when it is named and its samples read when first played.
TEST(Wav, AClipIsCheckedFirstAndReadWhenPlayed) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("cl-wav-" + std::to_string(::getpid()) + ".wav"))
          .string();
  std::string error;
  ASSERT_TRUE(writeWav(path, sample(2, 6), error)) << error;
  PcmClip header;
  ASSERT_TRUE(readWavHeader(path, header, error)) << error;
  EXPECT_TRUE(header.samples.empty());
  EXPECT_EQ(header.length, 6u);
  EXPECT_EQ(header.loopEnd, 6u);
  const AudioClip* clip = loadClip(path, error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip, loadClip(path, error));  // read once
  EXPECT_EQ(clip->name, path.substr(path.find_last_of('/') + 1));
  // Has to come before the file is removed, because data() is what needs the samples from disk.
  EXPECT_EQ(clip->data().samples, sample().samples);
  std::filesystem::remove(path);
  EXPECT_EQ(loadClip("/nonexistent/clip.wav", error), nullptr);
  EXPECT_EQ(error, "expected a readable WAV file");
}

TEST(Wav, AMissingFileSaysSo) {
  PcmClip out;
  std::string error;
  EXPECT_FALSE(readWav("/nonexistent/clip.wav", out, error));
  EXPECT_EQ(error, "expected a readable WAV file");
}

}  // namespace
}  // namespace cl
