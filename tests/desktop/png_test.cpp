// Screenshot files: checksums, a round trip and damaged files.
#if CL_HAVE_DESKTOP

#include "app/desktop/png.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/desktop/desktop.h"

namespace cl::desktop {
namespace {

// Checks two checksums against known values, then encodes a generated image, decodes it and
// compares every pixel byte, and finally looks at how a screenshot's name is formed from date,
// time and a number.
TEST(Png, Checksums) {
  const char* digits = "123456789";
  EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
  const char* word = "Wikipedia";
  EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(word), 9), 0x11E60398u);
}

TEST(Png, RoundTripOverSeveralBlocks) {
  RgbaImage im;
  im.width = 300;
  im.height = 200;  // 240 KB of rows: four stored blocks
  im.pixels.resize(300 * 200 * 4);
  // A row is 1200 bytes, so i / 1200 adds the row number and the pattern shifts from row to row:
  // the first byte of row 1 is 8401 mod 256, or 209.
  for (size_t i = 0; i < im.pixels.size(); ++i)
    im.pixels[i] = static_cast<uint8_t>(i * 7 + i / 1200);
  std::vector<uint8_t> file = encodePng(im);
  EXPECT_EQ(std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  RgbaImage back;
  std::string error;
  ASSERT_TRUE(decodePng(file, back, error)) << error;
  EXPECT_EQ(back.width, 300);
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(back.pixels, im.pixels);

  file[40] ^= 0x55;  // inside the image data
  EXPECT_FALSE(decodePng(file, back, error));
  EXPECT_NE(error.find("checksum"), std::string::npos);
  EXPECT_FALSE(decodePng({1, 2, 3}, back, error));
}

TEST(Png, ScreenshotNames) {
  EXPECT_EQ(app::screenshotFileName(2026, 3, 7, 9, 5, 2, 1), "commuter-line-20260307-090502-1.png");
}

}  // namespace
}  // namespace cl::desktop

#endif
