// Baked navigation meshes: the tiles a mesh build packs, kept in a file so a
// later build from the same input loads them instead of running Recast again.
//
// The key is a 64-bit FNV-1a hash of everything the build reads (the
// walkable triangles, the settings, the tile layout and kNavBakeVersion);
// a file whose key differs was made from other input and is not used.
//
// File (little-endian): the magic "CLNAV1", u32 version, u64 key, u32 tile
// count, then per tile i32 x, i32 y, u32 byte length and the tile's bytes as
// Detour packed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class dtNavMesh;

namespace cl {

inline constexpr uint32_t kNavBakeVersion = 1;
// No level's mesh comes near this; a larger file is not read.
inline constexpr size_t kNavBakeMaxBytes = 64u << 20;

struct NavBakedTile {
  int x = 0, y = 0;
  std::vector<unsigned char> bytes;
};

struct NavBake {
  uint64_t key = 0;
  std::vector<NavBakedTile> tiles;
};

// FNV-1a over the bytes it is fed; floats by their bits.
class NavKey {
 public:
  void bytes(const void* data, size_t n);
  void u32(uint32_t v);
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void f32(float v);
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 14695981039346656037ull;
};

bool writeNavBake(const std::string& path, const NavBake& bake, std::string& error);

enum class NavBakeRead { Loaded, Missing, Malformed };
// Reads `path`; Malformed sets `error` to one line naming the file and what
// was wrong. Only the file's own structure is checked, not the tiles' inside.
NavBakeRead readNavBake(const std::string& path, NavBake& out, std::string& error);

// What is wrong inside a baked tile, or nullptr: its header (a Detour tile of
// this version at its own place, counts in range, at most `maxPolys`
// polygons, the length its counts give), and every index in it (polygon
// corners and neighbours, detail meshes and triangles, tree leaves,
// off-mesh links) pointing inside the tile, so Detour reads nothing beyond.
const char* navTileFault(const NavBakedTile& tile, int maxPolys);

// Adds the tiles baked in `path` to `mesh` when the file's key is `key` and
// each tile is sound and at one of `places` ((row, column) pairs), counting
// them into `tiles` and `polygons`. False when the file is missing or stale
// (`error` empty) or malformed (`error` the one line that says why); the mesh
// is then to be built afresh.
bool addBakedTiles(dtNavMesh& mesh, const std::string& path, uint64_t key,
                   const std::set<std::pair<int, int>>& places, int maxPolys, size_t& tiles,
                   size_t& polygons, std::string& error);

}  // namespace cl
