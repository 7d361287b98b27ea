// PNG files of screenshots: 8-bit RGBA, written with stored (uncompressed)
// deflate blocks so the game needs no image library. The reader takes back
// exactly what the writer makes (the screenshot tests read their pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cl::desktop {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, rows from the top
  const uint8_t* at(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                   4];
  }
};

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size);

std::vector<uint8_t> encodePng(const RgbaImage& image);
bool writePng(const std::string& path, const RgbaImage& image, std::string& error);
// Decodes 8-bit RGBA PNG files with stored deflate blocks and no row
// filters, as encodePng writes them.
bool decodePng(const std::vector<uint8_t>& file, RgbaImage& out, std::string& error);
bool readPng(const std::string& path, RgbaImage& out, std::string& error);

}  // namespace cl::desktop
