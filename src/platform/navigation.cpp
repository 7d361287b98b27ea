/*
 * Builds a tiled Detour navigation mesh from a scene's walkable surfaces with Recast, answers
 * point and path queries on it, and steers agents over it with a Detour crowd. Enabled agents
 * first wait in a list; the physics step moves them into the crowd, hands over their targets and
 * limits, advances the crowd and writes positions, velocities and headings back to the objects.
 * Mesh, query and crowd are replaced together, because the last two point into the mesh, and a
 * rebuild sends the crowd's agents back to the waiting list.
 */
#include "platform/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

#include "platform/engine.h"

namespace cl {

namespace nav_detail {

namespace {

// Detour's objects come from its own allocator, so each unique_ptr needs the matching free
// function in place of delete.
struct CrowdDeleter {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
struct MeshDeleter {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Recast's working data of one tile, freed however the build ends.
struct TileWork {
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~TileWork() {
    // Stages the build did not reach are still null, which Recast's free functions accept.
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Set on the polygons of a built tile and required by the query filter.
constexpr unsigned short kWalkFlag = 1;
// Limits both the polygon corridor and the number of corners findPath can return.
constexpr int kMaxPathPolys = 256;

}  // namespace

// State behind Navigation and its agents. Keep mesh declared before query and crowd: members are
// destroyed in reverse order, so the two that point into the mesh go first.
struct NavImpl {
  Scene* scene = nullptr;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  dtQueryFilter filter;
  // A freed slot holds null, so loops over this table must skip empty entries.
  std::vector<NavMeshAgent*> byIndex;  // crowd slot -> agent
  std::vector<NavMeshAgent*> waiting;  // active agents not yet in the crowd
  size_t tiles = 0, polys = 0;
  // Keeps physicsStep from repeating a failed build every step; an explicit build still runs.
  bool triedBuild = false;
  bool fromBake = false;
  NavBake* capture = nullptr;  // collects the packed tiles while baking

  std::vector<float> verts;  // the walkable triangles, x y z each corner
  std::vector<int> tris;

  void collectSurfaces();
  bool buildTile(const NavBuildSettings& s, int tx, int ty, const float* orig, float tileWidth,
                 std::string* error);
  bool nearest(const Vec3& p, const float* extents, dtPolyRef& ref, float* out) const;
  void join(NavMeshAgent& a);
  void leave(NavMeshAgent& a);
  void params(const NavMeshAgent& a, dtCrowdAgentParams& p) const;
  void request(NavMeshAgent& a);
};

// Reduces each surface's box to its top face, two triangles in world space. The order of corners
// and triangles matters beyond this method, as buildMesh hashes both lists into the bake key.
void NavImpl::collectSurfaces() {
  verts.clear();
  tris.clear();
  for (NavSurface* s : scene->componentsOf<NavSurface>()) {
    const Object& o = s->object();
    // Top of the box in the object's own space: a center height of 1 with a size of 0.5 gives
    // 1.25.
    const float y = s->center.y + s->size.y * 0.5f;
    const float hx = s->size.x * 0.5f, hz = s->size.z * 0.5f;
    const Vec3 corners[4] = {{s->center.x - hx, y, s->center.z - hz},
                             {s->center.x - hx, y, s->center.z + hz},
                             {s->center.x + hx, y, s->center.z + hz},
                             {s->center.x + hx, y, s->center.z - hz}};
    // Index of the first new corner: after two surfaces verts holds 24 floats, so base is 8.
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& local : corners) {
      Vec3 w = o.transformPoint(local);
      verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // Counter-clockwise seen from above, as Recast wants walkable faces.
    tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// Runs Recast's stages for one tile and adds the packed result to the mesh. A tile without
// walkable ground returns true and adds nothing. On failure the stage is named in error, and the
// caller drops the whole mesh.
bool NavImpl::buildTile(const NavBuildSettings& s, int tx, int ty, const float* orig,
                        float tileWidth, std::string* error) {
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.maxSlopeDegrees;
  // World lengths become cell counts, rounded to the strict side: height and radius up, climb
  // down. A radius of 0.5 with cells of 0.2 gives 3 cells.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = s.tileCells;
  // The border takes in ground of the neighbouring tiles, so erosion does not treat the tile's
  // edge as a ledge. With a radius of 3 cells it is 6 wide, and a 64-cell tile is worked on as a
  // grid of 76.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;

  rcVcopy(cfg.bmin, orig);
  rcVcopy(cfg.bmax, orig);
  cfg.bmin[0] = orig[0] + tx * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmin[2] = orig[2] + ty * tileWidth - cfg.borderSize * cfg.cs;
  cfg.bmax[0] = orig[0] + (tx + 1) * tileWidth + cfg.borderSize * cfg.cs;
  cfg.bmax[2] = orig[2] + (ty + 1) * tileWidth + cfg.borderSize * cfg.cs;
  float ymin = 1e30f, ymax = -1e30f;
  // Starts at 1 to read the y of each corner. The range spans all surfaces, so every tile has the
  // same vertical origin, and the agent's height is added on top for headroom.
  for (size_t i = 1; i < verts.size(); i += 3) {
    ymin = std::min(ymin, verts[i]);
    ymax = std::max(ymax, verts[i]);
  }
  cfg.bmin[1] = ymin - 1.0f;
  cfg.bmax[1] = ymax + s.agentHeight + 1.0f;

  auto fail = [&](const char* what) {
    if (error) *error = std::string("navigation mesh: ") + what;
    return false;
  };
  TileWork w;
  w.solid = rcAllocHeightfield();
  if (!w.solid || !rcCreateHeightfield(&ctx, *w.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
    return fail("no memory for a tile's heightfield");
  const int ntris = static_cast<int>(tris.size() / 3);
  const int nverts = static_cast<int>(verts.size() / 3);
  // Area 0 is unwalkable; the marking below raises only triangles that face up within the slope
  // limit.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris,
                          areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *w.solid,
                            cfg.walkableClimb))
    return fail("rasterizing the walkable surfaces failed");
  // Both filters change the solid spans, so they must run before the compact heightfield is built
  // from the spans still walkable.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *w.solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *w.solid);
  w.chf = rcAllocCompactHeightfield();
  if (!w.chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *w.solid, *w.chf))
    return fail("building a compact heightfield failed");
  // Pulls the walkable edge in by the agent's radius. Paths can then treat the agent as a point,
  // and one that follows a polygon's edge still keeps its body over the ground.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *w.chf))
    return fail("eroding the walkable area failed");
  // Region building reads this field, so it has to come first, and after erosion has changed the
  // area.
  if (!rcBuildDistanceField(&ctx, *w.chf)) return fail("building the distance field failed");
  if (!rcBuildRegions(&ctx, *w.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("building regions failed");
  w.cset = rcAllocContourSet();
  if (!w.cset ||
      !rcBuildContours(&ctx, *w.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *w.cset))
    return fail("building contours failed");
  if (w.cset->nconts == 0) return true;  // nothing walkable left in this tile
  w.pmesh = rcAllocPolyMesh();
  if (!w.pmesh || !rcBuildPolyMesh(&ctx, *w.cset, cfg.maxVertsPerPoly, *w.pmesh))
    return fail("building polygons failed");
  w.dmesh = rcAllocPolyMeshDetail();
  if (!w.dmesh || !rcBuildPolyMeshDetail(&ctx, *w.pmesh, *w.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *w.dmesh))
    return fail("building the detail mesh failed");
  if (w.pmesh->npolys == 0) return true;
  // Recast leaves the flags to the caller. Without this bit the filter would reject the polygon,
  // and nearest would not find it.
  for (int i = 0; i < w.pmesh->npolys; ++i) w.pmesh->flags[i] = kWalkFlag;

  dtNavMeshCreateParams p{};
  p.verts = w.pmesh->verts;
  p.vertCount = w.pmesh->nverts;
  p.polys = w.pmesh->polys;
  p.polyAreas = w.pmesh->areas;
  p.polyFlags = w.pmesh->flags;
  p.polyCount = w.pmesh->npolys;
  p.nvp = w.pmesh->nvp;
  p.detailMeshes = w.dmesh->meshes;
  p.detailVerts = w.dmesh->verts;
  p.detailVertsCount = w.dmesh->nverts;
  p.detailTris = w.dmesh->tris;
  p.detailTriCount = w.dmesh->ntris;
  // World units here, unlike the cell counts in cfg.
  p.walkableHeight = s.agentHeight;
  p.walkableRadius = s.agentRadius;
  p.walkableClimb = s.maxClimb;
  p.tileX = tx;
  p.tileY = ty;
  rcVcopy(p.bmin, w.pmesh->bmin);
  rcVcopy(p.bmax, w.pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return fail("packing a tile failed");
  // Copied before addTile, which takes over the buffer and writes its links into it.
  if (capture) capture->tiles.push_back({tx, ty, std::vector<unsigned char>(data, data + size)});
  // With DT_TILE_FREE_DATA the mesh owns the buffer once the tile is added; after a failure it is
  // still ours to free.
  if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
    dtFree(data);
    return fail("adding a tile failed");
  }
  ++tiles;
  polys += static_cast<size_t>(w.pmesh->npolys);
  return true;
}

// Finds the polygon closest to p inside a box of the given half extents, and the point on it.
// Detour reports success with a reference of 0 when the box is empty, so both are checked. False
// as well while there is no query.
bool NavImpl::nearest(const Vec3& p, const float* extents, dtPolyRef& ref, float* out) const {
  if (!query) return false;
  const float pos[3] = {p.x, p.y, p.z};
  ref = 0;
  return dtStatusSucceed(query->findNearestPoly(pos, extents, &filter, &ref, out)) && ref != 0;
}

// Translates the agent's fields into Detour's parameters. physicsStep calls this every step, so a
// changed speed or isStopped takes effect on the next one.
void NavImpl::params(const NavMeshAgent& a, dtCrowdAgentParams& p) const {
  p = dtCrowdAgentParams{};
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  // A stopped agent keeps its slot and target and merely gets no speed, so it can go on later
  // without a new request.
  p.maxSpeed = a.isStopped ? 0.0f : a.speed;
  // join calls this before the agent has a slot, when there is no crowd position to measure from.
  if (!a.isStopped && a.hasDestination_ && a.crowdIndex_ >= 0) {
    const dtCrowdAgent* ag = crowd->getAgent(a.crowdIndex_);
    const float dx = a.destination_.x - ag->npos[0], dz = a.destination_.z - ag->npos[2];
    // Flat distance left before the stopping distance. Braking caps the speed at sqrt(2 *
    // acceleration * left), the speed that can still be shed in that space: with an acceleration
    // of 8, 4 left allows 8 and 1 left allows 4.
    const float left = std::sqrt(dx * dx + dz * dz) - a.stoppingDistance;
    if (left <= 0.0f && a.stoppingDistance > 0.0f)
      p.maxSpeed = 0.0f;
    else if (a.autoBraking)
      p.maxSpeed = std::min(a.speed, std::sqrt(2.0f * a.acceleration * std::max(left, 0.0f)));
  }
  // Both ranges grow with the agent: a radius of 0.5 looks for neighbours within 6 and shortens
  // its path within 15.
  p.collisionQueryRange = a.radius * 12.0f;
  p.pathOptimizationRange = a.radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.separationWeight = 2.0f;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
}

// Places the agent on the nearest mesh point within 4 units along each axis and takes a crowd
// slot. Without a crowd, ground in reach or a free slot it returns with crowdIndex_ still -1,
// which warp reads as failure.
void NavImpl::join(NavMeshAgent& a) {
  const float ext[3] = {4.0f, 4.0f, 4.0f};
  dtPolyRef ref;
  float at[3];
  if (!crowd || !nearest(a.object().position(), ext, ref, at)) return;
  dtCrowdAgentParams p;
  params(a, p);
  const int idx = crowd->addAgent(at, &p);
  if (idx < 0) return;
  // The crowd hands out freed slots again, so the table grows only for an index past its end.
  if (static_cast<size_t>(idx) >= byIndex.size()) byIndex.resize(static_cast<size_t>(idx) + 1);
  byIndex[static_cast<size_t>(idx)] = &a;
  a.crowdIndex_ = idx;
  // A new slot knows no target; the flag makes physicsStep send a destination that was set
  // earlier.
  a.destinationDirty_ = a.hasDestination_;
}

// Takes the agent out of the waiting list, the crowd or neither, so disabling, destroying and the
// destructor can all call it, even one after another.
void NavImpl::leave(NavMeshAgent& a) {
  waiting.erase(std::remove(waiting.begin(), waiting.end(), &a), waiting.end());
  if (a.crowdIndex_ >= 0 && crowd) {
    crowd->removeAgent(a.crowdIndex_);
    // Emptied, not erased, because the other agents' indices are positions in this table.
    byIndex[static_cast<size_t>(a.crowdIndex_)] = nullptr;
  }
  a.crowdIndex_ = -1;
}

// Sends the destination to the crowd; the agent must have a slot. The flag is cleared first, so a
// point with no ground near is searched for once and not on every step. The search box is twice
// the crowd's own.
void NavImpl::request(NavMeshAgent& a) {
  a.destinationDirty_ = false;
  const float* ext = crowd->getQueryHalfExtents();
  const float big[3] = {ext[0] * 2, ext[1] * 2, ext[2] * 2};
  dtPolyRef ref;
  float at[3];
  if (nearest(a.destination_, big, ref, at)) crowd->requestMoveTarget(a.crowdIndex_, ref, at);
}

}  // namespace nav_detail

using nav_detail::NavImpl;

// ---- agent ----

bool NavMeshAgent::setDestination(const Vec3& point) {
  // With a mesh, a point off the walkable ground is refused and the old destination stays. Before
  // one is built the point is accepted as it is, and request looks for ground later.
  if (nav_ && nav_->built()) {
    Vec3 on;
    if (!nav_->nearestPoint(point, on)) return false;
  }
  destination_ = point;
  hasDestination_ = true;
  destinationDirty_ = true;
  return true;
}

Vec3 NavMeshAgent::destination() const {
  return hasDestination_ ? destination_ : object().position();
}

void NavMeshAgent::resetPath() {
  hasDestination_ = false;
  destinationDirty_ = false;
  // Clearing the flags sends the crowd nothing; without this call it would go on steering to the
  // old target.
  if (nav_ && crowdIndex_ >= 0) nav_->impl_->crowd->resetMoveTarget(crowdIndex_);
}

// Straight-line distance to the destination, not the length of the path, so it can be small while
// the way round is long.
float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0.0f;
  return (destination_ - object().position()).magnitude();
}

// Moves the object and, for an agent in the crowd, leaves and joins again, since the crowd keeps
// its own position and would write the old one back. If joining fails the result is false, and the
// object stays at `point` outside the crowd.
bool NavMeshAgent::warp(const Vec3& point) {
  object().setPosition(point);
  if (!nav_ || crowdIndex_ < 0) return true;
  nav_->impl_->leave(*this);
  nav_->impl_->join(*this);
  if (crowdIndex_ < 0) return false;
  const float* p = nav_->impl_->crowd->getAgent(crowdIndex_)->npos;
  object().setPosition({p[0], p[1], p[2]});
  return true;
}

// Only queues the agent; it has no slot until physicsStep lets it join.
void NavMeshAgent::onEnable() {
  nav_ = &Navigation::of(scene());
  velocity_ = {};
  nav_->impl_->waiting.push_back(this);
}

void NavMeshAgent::onDisable() {
  if (nav_) nav_->impl_->leave(*this);
  velocity_ = {};
}

// Clearing nav_ keeps the destructor from calling leave a second time.
void NavMeshAgent::onDestroy() {
  onDisable();
  nav_ = nullptr;
}

NavMeshAgent::~NavMeshAgent() {
  if (nav_) nav_->impl_->leave(*this);
}

// ---- navigation ----

Navigation::Navigation(Scene& scene) : impl_(std::make_unique<NavImpl>()) {
  impl_->scene = &scene;
  impl_->filter.setIncludeFlags(nav_detail::kWalkFlag);
  impl_->filter.setExcludeFlags(0);
}

// Defined here because the unique_ptr needs the complete NavImpl to delete it.
Navigation::~Navigation() = default;

// One Navigation per scene, added on first use.
Navigation& Navigation::of(Scene& scene) {
  if (auto* n = scene.system<Navigation>()) return *n;
  return scene.addSystem<Navigation>(scene);
}

bool Navigation::built() const {
  return impl_->mesh != nullptr;
}
size_t Navigation::tileCount() const {
  return impl_->tiles;
}
size_t Navigation::polygonCount() const {
  return impl_->polys;
}

// Agents with a crowd slot; those still waiting are not counted.
size_t Navigation::agentCount() const {
  size_t n = 0;
  for (NavMeshAgent* a : impl_->byIndex) n += a != nullptr;
  return n;
}

namespace {

using TileSet = std::set<std::pair<int, int>>;  // (row, column)

// Only the walkable regions the scene's agents stand on: a region no agent can
// reach (the platform of a station without a buggy) would cost its tiles'
// build and steer nothing. A region is a group of touching tiles; every tile
// is built from all the surfaces as before, so the tiles kept come out the
// same. A scene with no agent yet keeps every tile.
void keepAgentRegions(Scene& scene, TileSet& wanted, const float* bmin, float tileWidth) {
  std::vector<std::pair<int, int>> todo;
  for (const NavMeshAgent* a : scene.componentsOf<NavMeshAgent>()) {
    const Vec3 p = a->object().position();
    // floor, not a plain cast: an agent half a tile before the origin is in column -1, where a
    // cast would say 0. The eight tiles around are seeds too, for an agent at a tile's edge.
    const int x = static_cast<int>(std::floor((p.x - bmin[0]) / tileWidth));
    const int y = static_cast<int>(std::floor((p.z - bmin[2]) / tileWidth));
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) todo.push_back({y + dy, x + dx});
  }
  if (todo.empty()) return;
  TileSet kept;
  while (!todo.empty()) {
    const auto t = todo.back();
    todo.pop_back();
    // A tile that is not wanted ends the spread there, and one already kept is not expanded again,
    // which ends the loop.
    if (!wanted.count(t) || !kept.insert(t).second) continue;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) todo.push_back({t.first + dy, t.second + dx});
  }
  // Agents that stand near no walkable tile leave the full set in place.
  if (!kept.empty()) wanted.swap(kept);
}

// The crowd's slots: Detour walks every slot of its crowd each step, so a
// level's crowd has room for the agents it has with some to spare, not the
// most any scene may have. A scene with no agent yet gets the most.
int crowdCapacity(Scene& scene, int most) {
  int agents = 0;
  for ([[maybe_unused]] const NavMeshAgent* a : scene.componentsOf<NavMeshAgent>()) ++agents;
  // 3 agents get 16 slots and 20 get 40, capped at `most`.
  return agents ? std::min(most, std::max(16, agents * 2)) : most;
}

// Adds the baked tiles of `file` when its key is `key`; false, with the mesh
// to be built afresh, when the file is missing, stale or malformed (then
// logged).
bool loadBake(NavImpl& m, const std::string& file, uint64_t key, const TileSet& wanted,
              int maxPolys) {
  std::string error;
  const bool loaded = addBakedTiles(*m.mesh, file, key, wanted, maxPolys, m.tiles, m.polys, error);
  // Logged and not passed to build's caller, because a bad file only means that the tiles are
  // built afresh.
  if (!error.empty()) m.scene->engine().log().error("navigation mesh: " + error);
  return loaded;
}

}  // namespace

bool Navigation::build(std::string* error) {
  return buildMesh(error, nullptr);
}

// Does a full build, so the scene also ends up with the new mesh. With a capture given, buildMesh
// skips the baked file and makes every tile itself.
bool Navigation::bake(NavBake& out, std::string* error) {
  out = NavBake{};
  return buildMesh(error, &out);
}

bool Navigation::loadedBake() const {
  return impl_->fromBake;
}

// Copies the data of each tile in slot order. Unused slots have no header and are skipped; without
// a mesh the result is empty.
std::vector<std::vector<unsigned char>> Navigation::tileBytes() const {
  std::vector<std::vector<unsigned char>> out;
  const dtNavMesh* mesh = impl_->mesh.get();
  for (int i = 0; mesh && i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* t = mesh->getTile(i);
    if (t && t->header) out.emplace_back(t->data, t->data + t->dataSize);
  }
  return out;
}

// Replaces mesh, query and crowd as a whole. On every failure the mesh and crowd end up null while
// the agents stay in the waiting list, so a later successful build can take them in.
bool Navigation::buildMesh(std::string* error, NavBake* capture) {
  NavImpl& m = *impl_;
  m.fromBake = false;
  m.triedBuild = true;
  // Agents in the old crowd wait to join the new one, in their old order.
  std::vector<NavMeshAgent*> rejoin;
  for (NavMeshAgent* a : m.byIndex)
    if (a) rejoin.push_back(a);
  // Has to run while the old crowd exists: it gives the slots back and resets each agent's index
  // to -1.
  for (NavMeshAgent* a : rejoin) m.leave(*a);
  m.waiting.insert(m.waiting.begin(), rejoin.begin(), rejoin.end());
  m.crowd.reset();
  m.query.reset();
  m.mesh.reset();
  m.byIndex.clear();
  m.tiles = m.polys = 0;

  m.collectSurfaces();
  if (m.tris.empty()) {
    if (error) *error = "navigation mesh: the scene has no walkable surface";
    return false;
  }
  float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
  for (size_t i = 0; i < m.verts.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      bmin[k] = std::min(bmin[k], m.verts[i + k]);
      bmax[k] = std::max(bmax[k], m.verts[i + k]);
    }
  // With cells of 0.25 and 64 cells to a tile, a tile is 16 wide.
  const float tileWidth = settings.cellSize * static_cast<float>(settings.tileCells);
  // Only the tiles some walkable triangle reaches, in a fixed order.
  std::set<std::pair<int, int>> wanted;
  for (size_t t = 0; t < m.tris.size(); t += 3) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int k = 0; k < 3; ++k) {
      const float* v = &m.verts[static_cast<size_t>(m.tris[t + static_cast<size_t>(k)]) * 3];
      lo[0] = std::min(lo[0], v[0]);
      hi[0] = std::max(hi[0], v[0]);
      lo[1] = std::min(lo[1], v[2]);
      hi[1] = std::max(hi[1], v[2]);
    }
    // bmin is the smallest corner, so the quotients are not negative and the cast rounds down.
    // With tiles 16 wide, a triangle from 10 to 35 covers columns 0 to 2. This uses its bounding
    // rectangle, so a slanted one may name tiles it does not touch; those build empty.
    const int x0 = static_cast<int>((lo[0] - bmin[0]) / tileWidth);
    const int x1 = static_cast<int>((hi[0] - bmin[0]) / tileWidth);
    const int y0 = static_cast<int>((lo[1] - bmin[2]) / tileWidth);
    const int y1 = static_cast<int>((hi[1] - bmin[2]) / tileWidth);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) wanted.insert({y, x});
  }
  keepAgentRegions(*m.scene, wanted, bmin, tileWidth);
  dtNavMeshParams np{};
  rcVcopy(np.orig, bmin);
  np.tileWidth = np.tileHeight = tileWidth;
  // Smallest power of two that holds the tiles, at least 2: 5 tiles take 3 bits, so 8 slots.
  int tileBits = 1;
  while ((1u << tileBits) < wanted.size()) ++tileBits;
  np.maxTiles = 1 << tileBits;
  // Detour packs tile, polygon and a salt into a 32-bit reference and refuses fewer than 10 salt
  // bits, so tile and polygon share 22. With 3 tile bits, the cap of 16 allows 65536 polygons per
  // tile.
  np.maxPolys = 1 << std::min(22 - tileBits, 16);
  // An empty mesh of the level's tiles; false (with none) when it cannot hold them.
  auto initMesh = [&] {
    m.mesh.reset(dtAllocNavMesh());
    m.tiles = m.polys = 0;
    if (m.mesh && dtStatusSucceed(m.mesh->init(&np))) return true;
    m.mesh.reset();
    if (error) *error = "navigation mesh: the level is too large for one mesh";
    return false;
  };
  if (!initMesh()) return false;
  // Everything the tiles are built from, for the baked file's key.
  NavKey key;
  key.u32(kNavBakeVersion);
  for (float f : {settings.cellSize, settings.cellHeight, settings.agentRadius,
                  settings.agentHeight, settings.maxClimb, settings.maxSlopeDegrees})
    key.f32(f);
  key.i32(settings.tileCells);
  // The count goes in ahead of its list, so the same numbers split differently between lists do
  // not form the same sequence.
  key.u32(static_cast<uint32_t>(m.verts.size()));
  for (float f : m.verts) key.f32(f);
  key.u32(static_cast<uint32_t>(m.tris.size()));
  for (int i : m.tris) key.i32(i);
  for (float f : np.orig) key.f32(f);
  key.f32(np.tileWidth);
  key.i32(np.maxTiles);
  key.i32(np.maxPolys);
  key.u32(static_cast<uint32_t>(wanted.size()));
  for (const auto& [ty, tx] : wanted) {
    key.i32(tx);
    key.i32(ty);
  }
  if (capture) capture->key = key.value();
  m.fromBake = !capture && !bakedTilesFile.empty() &&
               loadBake(m, bakedTilesFile, key.value(), wanted, np.maxPolys);
  if (!m.fromBake) {
    // A bake that failed part-way leaves tiles to clear first.
    if (m.tiles && !initMesh()) return false;
    // buildTile adds its packed tiles through this pointer. It is cleared on both ways out,
    // because the NavBake belongs to the caller.
    m.capture = capture;
    for (const auto& [ty, tx] : wanted)
      if (!m.buildTile(settings, tx, ty, bmin, tileWidth, error)) {
        m.capture = nullptr;
        // A mesh with some tiles missing is dropped, so built() stays false.
        m.mesh.reset();
        return false;
      }
    m.capture = nullptr;
  }
  // The query gets a pool of 2048 search nodes, and the crowd is set up for agents with a radius
  // of up to 4.
  m.query.reset(dtAllocNavMeshQuery());
  m.crowd.reset(dtAllocCrowd());
  if (!m.query || dtStatusFailed(m.query->init(m.mesh.get(), 2048)) || !m.crowd ||
      !m.crowd->init(crowdCapacity(*m.scene, settings.maxAgents), 4.0f, m.mesh.get())) {
    m.crowd.reset();
    m.query.reset();
    m.mesh.reset();
    if (error) *error = "navigation mesh: no memory for the path queries";
    return false;
  }
  // Set 0 is the one params selects. The copy keeps Detour's other defaults and changes the
  // velocity sampling to a single pass of five divisions and two rings.
  dtObstacleAvoidanceParams oa = *m.crowd->getObstacleAvoidanceParams(0);
  oa.velBias = 0.5f;
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 1;
  m.crowd->setObstacleAvoidanceParams(0, &oa);
  return true;
}

// `reach` is the half extent of the search box on each axis, not a radius; `out` is left alone
// when nothing is found.
bool Navigation::nearestPoint(const Vec3& point, Vec3& out, float reach) const {
  const float ext[3] = {reach, reach, reach};
  dtPolyRef ref;
  float at[3];
  if (!impl_->nearest(point, ext, ref, at)) return false;
  out = {at[0], at[1], at[2]};
  return true;
}

// Finds a corridor of polygons, then pulls a straight line through it to get the corners. Both
// ends are first moved to the nearest ground, so the path starts and ends there and not exactly at
// `from` and `to`. On failure `corners` is empty.
bool Navigation::findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  corners.clear();
  const float ext[3] = {4.0f, 4.0f, 4.0f};
  dtPolyRef a, b;
  float pa[3], pb[3];
  if (!impl_->nearest(from, ext, a, pa) || !impl_->nearest(to, ext, b, pb)) return false;
  dtPolyRef path[nav_detail::kMaxPathPolys];
  int n = 0;
  dtStatus st =
      impl_->query->findPath(a, b, pa, pb, &impl_->filter, path, &n, nav_detail::kMaxPathPolys);
  // A partial result leads only to the closest polygon the search could reach, which counts as no
  // path here.
  if (dtStatusFailed(st) || n == 0 || dtStatusDetail(st, DT_PARTIAL_RESULT)) return false;
  float straight[nav_detail::kMaxPathPolys * 3];
  int ns = 0;
  impl_->query->findStraightPath(pa, pb, path, n, straight, nullptr, nullptr, &ns,
                                 nav_detail::kMaxPathPolys);
  for (int i = 0; i < ns; ++i)
    corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return ns > 0;
}

void Navigation::physicsStep(float dt) {
  NavImpl& m = *impl_;
  // The first build waits until an agent needs it, so a scene without agents does not pay for a
  // mesh.
  if (!m.mesh && !m.triedBuild && !m.waiting.empty()) build();
  if (!m.crowd) return;
  if (!m.waiting.empty()) {
    std::vector<NavMeshAgent*> joining;
    // Emptied before joining, so an agent that is disabled or finds no ground is not tried again
    // on every step.
    joining.swap(m.waiting);
    for (NavMeshAgent* a : joining)
      if (a->isActiveAndEnabled()) m.join(*a);
  }
  dtCrowdAgentParams p;
  for (NavMeshAgent* a : m.byIndex) {
    if (!a) continue;
    // Target and limits both have to be set before the update below, which steers by them. Agents
    // that joined just above are included.
    if (a->destinationDirty_) m.request(*a);
    m.params(*a, p);
    m.crowd->updateAgentParameters(a->crowdIndex_, &p);
  }
  m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : m.byIndex) {
    if (!a) continue;
    const dtCrowdAgent* ag = m.crowd->getAgent(a->crowdIndex_);
    Object& o = a->object();
    o.setPosition({ag->npos[0], ag->npos[1], ag->npos[2]});
    a->velocity_ = {ag->vel[0], ag->vel[1], ag->vel[2]};
    // Squared horizontal speed, so the limit of 1e-4 is a speed of 0.01. Below it the direction
    // means little and the heading is kept.
    const float flat = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2];
    if (a->updateRotation && flat > 1e-4f) {
      const Quat want = Quat::lookRotation({ag->vel[0], 0, ag->vel[2]});
      const float maxStep = a->angularSpeed * dt;
      const float angle = angleBetween(o.rotation(), want);
      // Share of the turn that fits in this step: 120 degrees a second over 0.02 s allows 2.4, so
      // a turn of 24 gets t = 0.1. The test for 0 avoids a division by it.
      const float t = angle <= maxStep || angle <= 0.0f ? 1.0f : maxStep / angle;
      // Levelled, so the agent stays upright whatever tilt its old rotation had.
      o.setRotation(Quat::slerp(o.rotation(), want, t).levelled());
    }
  }
}

}  // namespace cl
