#include "platform/navigation_bake.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace cl {

namespace {

constexpr char kMagic[6] = {'C', 'L', 'N', 'A', 'V', '1'};
constexpr size_t kTileHead = 12;  // x, y, length

void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t get32(const unsigned char* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

void NavKey::bytes(const void* data, size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < n; ++i) {
    hash_ ^= p[i];
    hash_ *= 1099511628211ull;
  }
}

void NavKey::u32(uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
  bytes(b, 4);
}

void NavKey::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  u32(bits);
}

bool writeNavBake(const std::string& path, const NavBake& bake, std::string& error) {
  std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
  put32(out, kNavBakeVersion);
  put32(out, static_cast<uint32_t>(bake.key));
  put32(out, static_cast<uint32_t>(bake.key >> 32));
  put32(out, static_cast<uint32_t>(bake.tiles.size()));
  for (const NavBakedTile& t : bake.tiles) {
    put32(out, static_cast<uint32_t>(t.x));
    put32(out, static_cast<uint32_t>(t.y));
    put32(out, static_cast<uint32_t>(t.bytes.size()));
    out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!f.flush()) {
    error = path + ": could not write the navigation mesh";
    return false;
  }
  return true;
}

NavBakeRead readNavBake(const std::string& path, NavBake& out, std::string& error) {
  out = NavBake{};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return NavBakeRead::Missing;
  auto bad = [&](const std::string& what) {
    error = path + ": " + what;
    return NavBakeRead::Malformed;
  };
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return bad("could not be read");
  if (size > kNavBakeMaxBytes) return bad("larger than a navigation mesh can be");
  std::vector<unsigned char> data(static_cast<size_t>(size));
  std::ifstream f(path, std::ios::binary);
  if (!f.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
    return bad("could not be read");
  constexpr size_t kHead = sizeof kMagic + 4 + 8 + 4;
  if (data.size() < kHead || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
    return bad("not a navigation mesh (expected \"CLNAV1\" at the start)");
  const unsigned char* p = data.data() + sizeof kMagic;
  if (const uint32_t v = get32(p); v != kNavBakeVersion)
    return bad("navigation mesh version " + std::to_string(v) + ", expected " +
               std::to_string(kNavBakeVersion));
  out.key = get32(p + 4) | (static_cast<uint64_t>(get32(p + 8)) << 32);
  const uint32_t count = get32(p + 12);
  size_t at = kHead;
  for (uint32_t i = 0; i < count; ++i) {
    if (data.size() - at < kTileHead)
      return bad("tile " + std::to_string(i) + " of " + std::to_string(count) + " is cut off");
    const unsigned char* t = data.data() + at;
    const uint32_t length = get32(t + 8);
    at += kTileHead;
    if (length > data.size() - at)
      return bad("tile " + std::to_string(i) + " of " + std::to_string(count) + " is cut off");
    NavBakedTile& tile = out.tiles.emplace_back();
    tile.x = static_cast<int32_t>(get32(t));
    tile.y = static_cast<int32_t>(get32(t + 4));
    tile.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  }
  if (at != data.size()) return bad("unexpected bytes after the last tile");
  return NavBakeRead::Loaded;
}

}  // namespace cl
