// Baked navigation meshes: a baked file gives the tiles a build gives, a file
// made from other surfaces is passed over, and a damaged one is one error
// line on the log while the mesh is built as usual.
#include "platform/navigation_bake.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/navigation.h"

namespace cl {
namespace {

using Bytes = std::vector<unsigned char>;

// Two platforms and a forecourt; `shift` moves the forecourt.
struct BakeWorld {
  // Ownership of the scene passes to the engine in the constructor; `scene` is a plain pointer
  // that stays usable because the object itself does not move.
  Engine engine;
  Scene* scene = nullptr;

  // The surfaces are made before the scene becomes the current one. With shift 0.5 the forecourt
  // lies at x 13.5 instead of 13, enough to make a file baked from the plain world a stale one.
  explicit BakeWorld(float shift = 0.0f) {
    auto owned = std::make_unique<Scene>(engine);
    scene = owned.get();
    surface({0, 0, 0}, {6, 1, 60});
    surface({13 + shift, 0.3f, 27}, {20, 1, 6});
    surface({60, 0, 0}, {6, 1, 6});
    engine.scenes().setCurrent(std::move(owned), 1);
  }
  void surface(const Vec3& at, const Vec3& size) {
    Object& o = scene->create("Surface");
    o.setPosition(at);
    o.add<NavSurface>().size = size;
  }
  Navigation& nav() { return Navigation::of(*scene); }
  size_t errors() {
    size_t n = 0;
    for (const LogLine& l : engine.log().lines()) n += l.level == LogLevel::Error;
    return n;
  }
};

// Each test passes its own name, so no test reads a file another one baked.
std::string bakeFile(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / ("nav_bake_" + name + ".nav")).string();
}

// A file that cannot be opened reads as empty bytes, not as an error.
Bytes readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

// Opening truncates, so a shortened copy leaves no old tail behind. The temporary stream closes at
// the end of the statement, and the file is complete on return.
void writeAll(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Bakes the plain world into `path`; returns the built mesh's tiles.
std::vector<Bytes> bakeInto(const std::string& path) {
  BakeWorld w;
  NavBake bake;
  std::string error;
  EXPECT_TRUE(w.nav().bake(bake, &error)) << error;
  EXPECT_FALSE(bake.tiles.empty());
  EXPECT_TRUE(writeNavBake(path, bake, error)) << error;
  return w.nav().tileBytes();
}

TEST(NavigationBake, BakedTilesAreTheTilesABuildMakes) {
  const std::string path = bakeFile("same");
  const std::vector<Bytes> built = bakeInto(path);
  BakeWorld w;
  w.nav().bakedTilesFile = path;
  ASSERT_TRUE(w.nav().build());
  // Equal tiles alone would prove nothing, since an ordinary build gives them too; this tells that
  // they came from the file.
  EXPECT_TRUE(w.nav().loadedBake());
  EXPECT_EQ(w.nav().tileBytes(), built);
  EXPECT_EQ(w.nav().tileCount(), built.size());
  std::vector<Vec3> corners;
  EXPECT_TRUE(w.nav().findPath({0, 0.5f, -25}, {20, 0.8f, 27}, corners));
  EXPECT_EQ(w.errors(), 0u);
}

TEST(NavigationBake, OtherSurfacesOrAMissingFileBuildSilently) {
  const std::string path = bakeFile("stale");
  bakeInto(path);
  // The reference has the same shift but no baked file, so both rounds below must match a build
  // from the moved surfaces.
  BakeWorld fresh(0.5f);
  ASSERT_TRUE(fresh.nav().build());
  for (const std::string& file : {path, bakeFile("absent")}) {
    BakeWorld w(0.5f);
    w.nav().bakedTilesFile = file;
    ASSERT_TRUE(w.nav().build());
    EXPECT_FALSE(w.nav().loadedBake()) << file;
    EXPECT_EQ(w.nav().tileBytes(), fresh.nav().tileBytes()) << file;
    EXPECT_EQ(w.errors(), 0u) << file;
  }
}

// One way to spoil a baked file: `apply` edits its bytes in place, and `name` serves as both the
// test's name and part of the file's name.
struct Damage {
  const char* name;
  std::function<void(Bytes&)> apply;
  const char* said;  // part of the error line
};

class NavigationBakeDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(NavigationBakeDamage, IsOneErrorLineAndTheMeshIsBuilt) {
  const std::string path = bakeFile(GetParam().name);
  // Taken before the damage, as the tiles that the fallback build must arrive at.
  const std::vector<Bytes> built = bakeInto(path);
  Bytes b = readAll(path);
  GetParam().apply(b);
  writeAll(path, b);
  BakeWorld w;
  w.nav().bakedTilesFile = path;
  ASSERT_TRUE(w.nav().build());
  EXPECT_FALSE(w.nav().loadedBake());
  EXPECT_EQ(w.nav().tileBytes(), built);
  // An assertion that stops the test, because the next line takes the last log line for the error.
  ASSERT_EQ(w.errors(), 1u);
  const std::string& line = w.engine.log().lines().back().text;
  EXPECT_NE(line.find(path), std::string::npos) << line;
  EXPECT_NE(line.find(GetParam().said), std::string::npos) << line;
}

// The first tile's bytes start after the file head (22) and its place (12).
constexpr size_t kFirstTile = 22 + 12;

// Points the first polygon's first corner of the first tile at `vertex`.
void firstPolygonCorner(Bytes& b, unsigned short vertex) {
  // Copied out rather than cast, since the tile starts at byte 34 of the buffer, which need not
  // suit the header's alignment.
  dtMeshHeader h;
  std::memcpy(&h, b.data() + kFirstTile, sizeof h);
  // In a Detour tile the header comes first, then the vertices at three floats (12 bytes) each,
  // then the polygons; each part is padded to a multiple of 4.
  const size_t poly = kFirstTile + static_cast<size_t>(dtAlign4(sizeof(dtMeshHeader))) +
                      static_cast<size_t>(dtAlign4(12 * h.vertCount));
  std::memcpy(b.data() + poly + offsetof(dtPoly, verts), &vertex, sizeof vertex);
}

// Byte 6 follows the six characters of "CLNAV1" and is the low byte of the version. Byte 33, the
// last before the tile, is the high byte of its length, so 0x7f claims far more than the file
// holds. Byte 28 of the tile is the low byte of the header's vertex count; flipping its lowest bit
// puts the count off by one. An offset here must move with the file head or the Detour header.
INSTANTIATE_TEST_SUITE_P(
    Files, NavigationBakeDamage,
    ::testing::Values(
        Damage{"Empty", [](Bytes& b) { b.clear(); }, "expected \"CLNAV1\""},
        Damage{"BadMagic", [](Bytes& b) { b[0] = 'X'; }, "expected \"CLNAV1\""},
        Damage{"OtherVersion", [](Bytes& b) { b[6] = 9; }, "version 9, expected 1"},
        Damage{"Truncated", [](Bytes& b) { b.resize(b.size() - 10); }, "is cut off"},
        Damage{"HugeLength", [](Bytes& b) { b[kFirstTile - 1] = 0x7f; }, "is cut off"},
        Damage{"TrailingBytes", [](Bytes& b) { b.push_back(0); }, "after the last tile"},
        Damage{"NotADetourTile", [](Bytes& b) { b[kFirstTile] ^= 0xff; }, "not a Detour tile"},
        Damage{"CountsDisagree", [](Bytes& b) { b[kFirstTile + 28] ^= 1; },
               "does not match its header"},
        Damage{"CornerBeyondVertices", [](Bytes& b) { firstPolygonCorner(b, 0xffff); },
               "corner beyond its vertices"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cl
