/*
 * Turns RGBA pictures into PNG bytes and back without compressing them. Encoding puts a filter
 * byte before each row, wraps the rows in stored deflate blocks inside a zlib stream, and frames
 * that as checksummed chunks. Decoding reverses these steps and rejects other pixel formats,
 * compressed blocks and filtered rows. The file functions only add reading, writing and the path
 * in error messages.
 */
#include "app/desktop/png.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace cl::desktop {

namespace {

// Built once, on first use: entry n is the CRC remainder of the byte n, so crc32() can work a byte
// at a time instead of a bit at a time.
const std::array<uint32_t, 256>& crcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// PNG numbers are stored with the high byte first, whatever the machine's own order.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

uint32_t get32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // Marked after the length because the checksum covers the type and the data but not the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

constexpr uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

// Inverting on entry and on exit lets calls be chained: passing the result for one part as crc
// gives the same value as one call over both parts.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const auto& t = crcTable();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = t[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Reducing at each step keeps both sums below 65521, so they cannot overflow. No data gives 1; the
// single byte 97 gives a = b = 98, or 0x00620062.
uint32_t adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> encodePng(const RgbaImage& image) {
  std::vector<uint8_t> out(kSignature, kSignature + 8);
  std::vector<uint8_t> ihdr;
  put32(ihdr, static_cast<uint32_t>(image.width));
  put32(ihdr, static_cast<uint32_t>(image.height));
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);

  // Raw scan lines: filter byte 0, then the row.
  const size_t row = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    raw.push_back(0);
    const uint8_t* r = image.pixels.data() + row * static_cast<size_t>(y);
    raw.insert(raw.end(), r, r + row);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // Room for five header bytes per full block, and for the stream header, the last block's header
  // and the checksum.
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  size_t at = 0;
  // Runs at least once, so even empty data gets the final block a deflate stream must have.
  do {
    // A stored block's length has 16 bits. A 200 x 100 picture has 801 * 100 = 80100 raw bytes and
    // is split into blocks of 65535 and 14565.
    size_t n = std::min<size_t>(65535, raw.size() - at);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, followed by its complement, as deflate wants; the checksum
    // after the blocks is high byte first again.
    z.push_back(static_cast<uint8_t>(n));
    z.push_back(static_cast<uint8_t>(n >> 8));
    z.push_back(static_cast<uint8_t>(~n));
    z.push_back(static_cast<uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  put32(z, adler32(raw.data(), raw.size()));
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

bool writePng(const std::string& path, const RgbaImage& image, std::string& error) {
  std::vector<uint8_t> bytes = encodePng(image);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = path + ": cannot be written";
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and a failed close counts too, since buffered
  // bytes may only reach the disk then.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = path + ": write failed";
  return ok;
}

// out can be partly changed when this returns false, because the size is stored before the pixel
// data is checked.
bool decodePng(const std::vector<uint8_t>& file, RgbaImage& out, std::string& error) {
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  std::vector<uint8_t> z;
  bool header = false;
  size_t at = 8;
  // Twelve bytes frame each chunk: length, type and checksum. A chunk that runs past the end stops
  // the scan, and the tests below judge what was gathered.
  while (at + 12 <= file.size()) {
    uint32_t len = get32(&file[at]);
    if (at + 12 + len > file.size()) break;
    const uint8_t* type = &file[at + 4];
    const uint8_t* data = &file[at + 8];
    if (crc32(type, len + 4) != get32(data + len)) {
      error = "chunk checksum mismatch";
      return false;
    }
    if (std::memcmp(type, "IHDR", 4) == 0 && len == 13) {
      out.width = static_cast<int>(get32(data));
      out.height = static_cast<int>(get32(data + 4));
      if (data[8] != 8 || data[9] != 6 || data[12] != 0) {
        error = "only 8-bit RGBA without interlace is read";
        return false;
      }
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      // The stream may be spread over several chunks, so it is joined before any block is read.
      z.insert(z.end(), data, data + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      break;
    }
    at += 12 + len;
  }
  if (!header || out.width <= 0 || out.height <= 0 || z.size() < 6) {
    error = "no image header or data";
    return false;
  }
  std::vector<uint8_t> raw;
  // Skips the two-byte zlib header. Each block then starts with a flag byte: bit 0 marks the last
  // block, and bits 1 and 2 are zero for a stored one.
  size_t p = 2;
  for (bool last = false; !last;) {
    if (p + 5 > z.size() || (z[p] & 0x06) != 0) {
      error = "only stored deflate blocks are read";
      return false;
    }
    last = z[p] & 1;
    size_t n = z[p + 1] | (size_t{z[p + 2]} << 8);
    p += 5;
    if (p + n > z.size()) {
      error = "truncated data";
      return false;
    }
    raw.insert(raw.end(), z.begin() + static_cast<long>(p), z.begin() + static_cast<long>(p + n));
    p += n;
  }
  const size_t row = static_cast<size_t>(out.width) * 4;
  // A 2 x 2 picture must give exactly (8 + 1) * 2 = 18 bytes; the row copies below index raw on
  // the strength of this test.
  if (raw.size() != (row + 1) * static_cast<size_t>(out.height)) {
    error = "wrong data size";
    return false;
  }
  out.pixels.resize(row * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* r = &raw[(row + 1) * static_cast<size_t>(y)];
    if (r[0] != 0) {
      error = "only unfiltered rows are read";
      return false;
    }
    std::memcpy(&out.pixels[row * static_cast<size_t>(y)], r + 1, row);
  }
  return true;
}

bool readPng(const std::string& path, RgbaImage& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t buf[65536];
  // A read error ends the loop just as the end of the file does; decodePng() then judges the bytes
  // that arrived.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  if (!decodePng(bytes, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace cl::desktop
