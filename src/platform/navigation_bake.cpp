/*
 * Packs navigation tiles into one flat byte image and back, and feeds a stored image into a live
 * Detour mesh after checking it. Writing builds the whole image in memory, then puts it on disk in
 * one go. Loading runs through addBakedTiles: readNavBake splits the file into tiles, the stored
 * key is compared, navTileFault inspects each tile, and adding starts only once they have all
 * passed. Failures travel as a one-line error string, which the caller must pass in empty, because
 * an empty string also means that nothing has gone wrong so far.
 */
#include "platform/navigation_bake.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourStatus.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>

#include "platform/data_file.h"

namespace cl {

namespace {

constexpr char kMagic[6] = {'C', 'L', 'N', 'A', 'V', '1'};
constexpr size_t kTileHead = 12;  // x, y, length

// Shifting fixes the byte order whatever the machine's own: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

uint32_t get32(const unsigned char* p) {
  uint32_t v = 0;
  // The cast comes before the shift because a byte promotes to a signed int, which a top byte of
  // 128 or more would overflow.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

}  // namespace

// Continues from the hash so far, so feed order matters but the split into calls does not: one
// call with four bytes equals two calls with two each.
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
  // Hashing the bits tells apart values that compare equal, such as 0.0f and -0.0f.
  std::memcpy(&bits, &v, 4);
  u32(bits);
}

bool writeNavBake(const std::string& path, const NavBake& bake, std::string& error) {
  std::vector<unsigned char> out(std::begin(kMagic), std::end(kMagic));
  put32(out, kNavBakeVersion);
  // The low half goes first, so the two words together form one little-endian 64-bit value.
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
  // A stream that failed to open or write stays failed, so this one test covers all three steps.
  if (!f.flush()) {
    error = path + ": could not write the navigation mesh";
    return false;
  }
  return true;
}

// After Malformed, `out` may still hold the key and the tiles read before the fault, so callers
// must look at the result first.
NavBakeRead readNavBake(const std::string& path, NavBake& out, std::string& error) {
  out = NavBake{};
  // No file is a mesh to build afresh; anything else in its place is refused.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return NavBakeRead::Missing;
  auto bad = [&](const std::string& what) {
    error = path + ": " + what;
    return NavBakeRead::Malformed;
  };
  std::string bytes;
  if (!readDataFile(path, "a navigation mesh", bytes, error, kNavBakeMaxBytes))
    return NavBakeRead::Malformed;
  const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size());
  // 6 + 4 + 8 + 4 = 22 bytes; the size test below keeps the fixed reads after it inside the data.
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
  // The count is not used to reserve memory, so one that is too large simply ends at the first
  // tile that is cut off.
  for (uint32_t i = 0; i < count; ++i) {
    // `at` never passes the end of the data, so this subtraction cannot wrap.
    if (data.size() - at < kTileHead)
      return bad("tile " + std::to_string(i) + " of " + std::to_string(count) + " is cut off");
    const unsigned char* t = data.data() + at;
    const uint32_t length = get32(t + 8);
    at += kTileHead;
    // Compares with what is left rather than adding to `at`: with 100 bytes left, a length of 101
    // is refused.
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

namespace {

// Rounds an array's size up to a multiple of 4, so 3 items of 2 bytes take 8. The product is an
// int, which holds because navTileFault caps the counts first.
size_t aligned(size_t each, int count) {
  return static_cast<size_t>(dtAlign4(static_cast<int>(each) * count));
}

// The bytes a tile with this header takes, laid out as Detour packs it.
size_t packedSize(const dtMeshHeader& h) {
  // indexFault computes its offsets from the same order of arrays, so the two must change
  // together.
  return aligned(sizeof(dtMeshHeader), 1) + aligned(sizeof(float) * 3, h.vertCount) +
         aligned(sizeof(dtPoly), h.polyCount) + aligned(sizeof(dtLink), h.maxLinkCount) +
         aligned(sizeof(dtPolyDetail), h.detailMeshCount) +
         aligned(sizeof(float) * 3, h.detailVertCount) + aligned(4, h.detailTriCount) +
         aligned(sizeof(dtBVNode), h.bvNodeCount) +
         aligned(sizeof(dtOffMeshConnection), h.offMeshConCount);
}

template <class T>
T at(const unsigned char* base, size_t offset, int i) {
  // Copies the item out because the byte buffer does not promise the alignment T needs. The caller
  // keeps `i` in range.
  T v;
  std::memcpy(&v, base + offset + sizeof(T) * static_cast<size_t>(i), sizeof v);
  return v;
}

// Needs the counts and total length checked beforehand, since its offsets are computed from them.
const char* indexFault(const unsigned char* b, const dtMeshHeader& h) {
  const size_t polys = aligned(sizeof(dtMeshHeader), 1) + aligned(sizeof(float) * 3, h.vertCount);
  const size_t details =
      polys + aligned(sizeof(dtPoly), h.polyCount) + aligned(sizeof(dtLink), h.maxLinkCount);
  const size_t tris = details + aligned(sizeof(dtPolyDetail), h.detailMeshCount) +
                      aligned(sizeof(float) * 3, h.detailVertCount);
  const size_t nodes = tris + aligned(4, h.detailTriCount);
  // Despite the name, the off-mesh connections start here; the dtLink array lies between the
  // polygons and the detail meshes.
  const size_t links = nodes + aligned(sizeof(dtBVNode), h.bvNodeCount);
  if (h.detailMeshCount > h.polyCount || h.offMeshBase > h.polyCount)
    return "has more detail meshes or a later off-mesh base than polygons";
  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly p = at<dtPoly>(b, polys, i);
    // Must come before the corner loop, which indexes arrays of DT_VERTS_PER_POLYGON entries.
    if (p.vertCount < 1 || p.vertCount > DT_VERTS_PER_POLYGON)
      return "has a polygon with a corner count out of range";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "has a polygon corner beyond its vertices";
      // A neighbour is stored as its index plus one, with 0 for none, so with 5 polygons 5 is
      // valid and 6 is not. Edges flagged DT_EXT_LINK lead to another tile and hold no polygon
      // number.
      const unsigned short n = p.neis[j];
      if (!(n & DT_EXT_LINK) && n > h.polyCount) return "has a neighbour beyond its polygons";
    }
    if (i >= h.detailMeshCount) continue;
    const dtPolyDetail d = at<dtPolyDetail>(b, details, i);
    if (d.vertBase + d.vertCount > static_cast<unsigned>(h.detailVertCount) ||
        d.triBase + d.triCount > static_cast<unsigned>(h.detailTriCount))
      return "has a detail mesh beyond its detail vertices or triangles";
    // Corner numbers count the polygon's own corners first, then its detail vertices: 4 corners
    // and 2 detail vertices allow 0 to 5. The fourth byte of a triangle is not a corner.
    for (unsigned k = 0; k < d.triCount; ++k)
      for (int c = 0; c < 3; ++c)
        if (b[tris + 4 * (d.triBase + k) + static_cast<size_t>(c)] >= p.vertCount + d.vertCount)
          return "has a detail triangle corner beyond its polygon";
  }
  for (int i = 0; i < h.bvNodeCount; ++i) {
    const dtBVNode n = at<dtBVNode>(b, nodes, i);
    // A leaf holds its polygon's index; a negative value is the number of nodes to skip when a box
    // is missed.
    if (n.i >= h.polyCount || -n.i > h.bvNodeCount) return "has a tree node out of range";
  }
  for (int i = 0; i < h.offMeshConCount; ++i)
    if (at<dtOffMeshConnection>(b, links, i).poly >= static_cast<unsigned>(h.polyCount))
      return "has an off-mesh link beyond its polygons";
  return nullptr;
}

}  // namespace

// Each check prepares the next: the size lets the header be read, the capped counts let the length
// be computed, and the matching length lets indexFault walk the arrays.
const char* navTileFault(const NavBakedTile& t, int maxPolys) {
  dtMeshHeader h;
  if (t.bytes.size() < sizeof h) return "is shorter than its header";
  std::memcpy(&h, t.bytes.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
    return "is not a Detour tile of this version";
  if (h.x != t.x || h.y != t.y || h.layer != 0) return "is not at a place of the mesh";
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 20)) return "has a count out of range";
  if (h.polyCount > maxPolys) return "has more polygons than the mesh holds";
  if (packedSize(h) != t.bytes.size()) return "has a length that does not match its header";
  return indexFault(t.bytes.data(), h);
}

bool addBakedTiles(dtNavMesh& mesh, const std::string& path, uint64_t key,
                   const std::set<std::pair<int, int>>& places, int maxPolys, size_t& tiles,
                   size_t& polygons, std::string& error) {
  NavBake bake;
  const NavBakeRead read = readNavBake(path, bake, error);
  // A missing file or another key leaves `error` untouched, which tells the caller to build
  // without reporting anything.
  if (read == NavBakeRead::Missing || (read == NavBakeRead::Loaded && bake.key != key))
    return false;
  if (read == NavBakeRead::Loaded && bake.tiles.size() > places.size())
    error = path + ": more tiles than the mesh has places";
  // Checks the whole set before adding any, so a faulty tile found here leaves the mesh untouched.
  for (size_t i = 0; read == NavBakeRead::Loaded && error.empty() && i < bake.tiles.size(); ++i) {
    const NavBakedTile& t = bake.tiles[i];
    const char* fault = navTileFault(t, maxPolys);
    // Places are (row, column), so the tile at x 3, y 1 is looked up as {1, 3}.
    if (!fault && !places.count({t.y, t.x})) fault = "is not at a place of the mesh";
    if (fault) error = path + ": tile " + std::to_string(i) + " " + fault;
  }
  for (size_t i = 0; error.empty() && i < bake.tiles.size(); ++i) {
    const std::vector<unsigned char>& b = bake.tiles[i].bytes;
    // DT_TILE_FREE_DATA hands the buffer to the mesh, which releases it with dtFree, so it has to
    // come from dtAlloc and not from the vector.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(b.size()), DT_ALLOC_PERM));
    if (!data) return false;
    std::memcpy(data, b.data(), b.size());
    if (dtStatusFailed(
            mesh.addTile(data, static_cast<int>(b.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      // A refused tile still belongs to this function. Two tiles at one place end up here, as
      // Detour takes only the first.
      dtFree(data);
      error = path + ": tile " + std::to_string(i) + " does not fit the mesh";
      break;
    }
    // Read from the file's copy, since the other buffer now belongs to the mesh.
    dtMeshHeader h;
    std::memcpy(&h, b.data(), sizeof h);
    ++tiles;
    polygons += static_cast<size_t>(h.polyCount);
  }
  return error.empty();
}

}  // namespace cl
