// A wood: trees scattered over an area by a seeded random source, keeping
// clear of every track.
#include <cmath>
#include <unordered_map>

#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/random.h"

namespace cl::content::actors {

namespace {

// Scatters trees at random points of a rectangle and drops those too close to a track. build
// samples each track every 10 units, hands the samples to a SampleGrid, then draws points and asks
// the grid about each one. The draws come from one seeded source, so their order is part of the
// result: adding or moving one changes the wood a seed gives.
struct Trees {
  int count = 0;
  uint64_t seed = 1;
  float area[4] = {0, 0, 0, 0};  // xmin, zmin, xmax, zmax
  float clearance = 10;
};

// The track samples in square cells, so that a tree looks only at the
// samples near it: placing stays linear in the number of trees.
class SampleGrid {
 public:
  // Cells are never smaller than the reach, so a query touches at most three cells each way. The
  // floor of 10 also keeps a reach of 0 from dividing by zero in cellOf.
  SampleGrid(std::vector<Vec3> samples, float reach)
      : samples_(std::move(samples)), cell_(std::max(reach, 10.0f)), reach_(reach) {
    for (size_t i = 0; i < samples_.size(); ++i)
      cells_[key(cellOf(samples_[i].x), cellOf(samples_[i].z))].push_back(i);
  }
  // Whether any sample lies nearer than the reach (on the ground plane).
  bool near(const Vec3& p) const {
    const float reach2 = reach_ * reach_;
    // With reach and cell both 10, p.x = 23 covers 13 to 33, which is cells 1 to 3.
    for (int64_t cx = cellOf(p.x - reach_); cx <= cellOf(p.x + reach_); ++cx)
      for (int64_t cz = cellOf(p.z - reach_); cz <= cellOf(p.z + reach_); ++cz) {
        auto it = cells_.find(key(cx, cz));
        if (it == cells_.end()) continue;
        for (size_t i : it->second) {
          const Vec3& s = samples_[i];
          // Only the sample is flattened, so p must come with y = 0, as build passes it. The test
          // is strict: a reach of 0 rejects nothing.
          if ((Vec3{s.x, 0, s.z} - p).sqrMagnitude() < reach2) return true;
        }
      }
    return false;
  }

 private:
  // floor, not a plain cast, so -3 falls in cell -1 rather than sharing cell 0 with 3.
  int64_t cellOf(float v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  // Should two cells ever share a key, near only checks some extra samples, since it compares real
  // distances.
  static int64_t key(int64_t x, int64_t z) { return x * 1000003 + z; }
  std::vector<Vec3> samples_;
  float cell_, reach_;
  std::unordered_map<int64_t, std::vector<size_t>> cells_;
};

void build(ActorContext& c, const Trees& t) {
  if (t.count <= 0) return;
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  // Sample the tracks once so trees keep clear of them.
  std::vector<Vec3> samples;
  for (size_t i = 0; i < k.net.trackCount(); ++i) {
    TrackId id{static_cast<int32_t>(i)};
    for (double s = 0; s <= k.net.length(id); s += 10) samples.push_back(k.net.position(id, s));
  }
  const SampleGrid grid(std::move(samples), t.clearance);
  Random rng(t.seed);
  Object& trees = scene.create("Trees", c.scenery);
  // Rejected points use up tries but not n. For 100 trees at most 2000 points are drawn, so an
  // area full of track ends with fewer trees instead of looping forever.
  for (int n = 0, tries = 0; n < t.count && tries < t.count * 20; ++tries) {
    Vec3 p{rng.range(t.area[0], t.area[2]), 0, rng.range(t.area[1], t.area[3])};
    if (grid.near(p)) continue;
    float h = rng.range(5.0f, 11.0f);
    Object& tree = scene.create("Tree", &trees);
    tree.setPosition(p);
    // Both parts scale with h: at 10 the trunk reaches 5 and the crown, centred at 6.5 and 5.5
    // high, starts at 3.75, hiding the trunk's top.
    part(scene, &tree, "Trunk", Shape::Cylinder, {0, h * 0.25f, 0}, {0.5f, h * 0.5f, 0.5f},
         {0.4f, 0.28f, 0.15f, 1}, "bark");
    part(scene, &tree, "Crown", Shape::Sphere, {0, h * 0.65f, 0}, {h * 0.45f, h * 0.55f, h * 0.45f},
         {0.15f, 0.42f + rng.range(0.0f, 0.15f), 0.15f, 1}, "leaves");
    ++n;
  }
}

}  // namespace

ActorKind treesKind() {
  Field area;
  area.name = "area";
  area.type = FieldType::Area;
  area.min = -kMaxCoordinate;
  area.max = kMaxCoordinate;
  area.required = true;
  area.description = "the rectangle the trees stand in";
  area.store = [](void* t, const FieldValue& v) {
    for (int i = 0; i < 4; ++i) static_cast<Trees*>(t)->area[i] = v.area[i];
  };
  ActorKind k = actorKind<Trees, build>(
      "trees", "Trees scattered over an area, clear of the tracks.", ActorStage::Scenery, 4,
      {integerField("count", &Trees::count, 0, 5000, "how many trees").need(),
       withDefault(integerField("seed", &Trees::seed, 0, 1 << 30, "seed of their placement"), 1),
       area,
       withDefault(
           numberField("clearance", &Trees::clearance, 0, 100, "distance kept from every track"),
           10)});
  k.fields.rule = "xmin below xmax and zmin below zmax";
  // Equal bounds are refused too, so xmin 0 with xmax 0 fails; an empty string means the area is
  // accepted.
  k.fields.check = [](const void* t, const std::string& path) -> std::string {
    const Trees& d = *static_cast<const Trees*>(t);
    if (d.area[2] <= d.area[0] || d.area[3] <= d.area[1])
      return path + ".area: expected xmin below xmax and zmin below zmax";
    return "";
  };
  return k;
}

}  // namespace cl::content::actors
