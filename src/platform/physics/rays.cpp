// Ray casts against our four shapes, solved exactly. Bullet's broadphase
// picks the candidates; its general convex ray cast is iterative and misses
// by centimetres on large boxes, which the wheels' suspension would feel as a
// bumpy road. A ray that starts inside a shape does not hit it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/physics/internal.h"
#include "platform/physics/wheel_rays.h"

namespace cl {
namespace physics_detail {
namespace rays {

namespace {

// Entry distance along a unit ray in the shape's frame, or < 0.
float box(const btVector3& half, const btVector3& o, const btVector3& d, float maxT,
          btVector3& normal) {
  float tNear = 0.0f, tFar = maxT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return -1.0f;
      continue;
    }
    float t0 = (-half[i] - o[i]) / d[i];
    float t1 = (half[i] - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return -1.0f;
  }
  if (axis < 0) return -1.0f;  // starts inside
  normal = btVector3(0, 0, 0);
  normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return tNear;
}

float sphere(const btVector3& c, float r, const btVector3& o, const btVector3& d, float maxT,
             btVector3& normal) {
  const btVector3 oc = o - c;
  const float b = oc.dot(d);
  const float cc = oc.length2() - r * r;
  if (cc <= 0.0f) return -1.0f;  // starts inside
  const float disc = b * b - cc;
  if (b > 0.0f || disc < 0.0f) return -1.0f;
  const float t = -b - std::sqrt(disc);
  if (t > maxT) return -1.0f;
  normal = (oc + d * t) / r;
  return t;
}

float capsule(int up, float r, float halfHeight, const btVector3& o, const btVector3& d, float maxT,
              btVector3& normal) {
  // The side: a cylinder about the up axis between the two cap centres.
  float best = -1.0f;
  btVector3 po = o, pd = d;
  po[up] = 0.0f;
  pd[up] = 0.0f;
  const float a = pd.length2();
  const float cc = po.length2() - r * r;
  const float along = o[up];
  if (cc <= 0.0f && std::fabs(along) <= halfHeight) return -1.0f;  // starts inside
  if (a > 1e-12f && cc > 0.0f) {
    const float b = po.dot(pd);
    const float disc = b * b - a * cc;
    if (disc >= 0.0f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const float h = o[up] + d[up] * t;
      if (t >= 0.0f && t <= maxT && std::fabs(h) <= halfHeight) {
        best = t;
        normal = (po + pd * t) / r;
      }
    }
  }
  for (float end : {-halfHeight, halfHeight}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btVector3 n;
    const float t = sphere(c, r, o, d, maxT, n);
    if (t >= 0.0f && (best < 0.0f || t < best)) {
      best = t;
      normal = n;
    }
  }
  return best;
}

// A convex primitive or a plane at a world transform.
float shape(const btCollisionShape& s, const btTransform& t, const btVector3& from,
            const btVector3& dir, float maxT, btVector3& normalWorld) {
  const btMatrix3x3& basis = t.getBasis();
  const btVector3 o = t.invXform(from);
  const btVector3 d = basis.transpose() * dir;
  btVector3 n;
  float hit = -1.0f;
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      hit = box(static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin(), o, d, maxT, n);
      break;
    case SPHERE_SHAPE_PROXYTYPE:
      hit = sphere(btVector3(0, 0, 0), static_cast<const btSphereShape&>(s).getRadius(), o, d, maxT,
                   n);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(s);
      hit = capsule(c.getUpAxis(), c.getRadius(), c.getHalfHeight(), o, d, maxT, n);
      break;
    }
    case STATIC_PLANE_PROXYTYPE: {
      auto& p = static_cast<const btStaticPlaneShape&>(s);
      const btVector3& pn = p.getPlaneNormal();
      const float above = pn.dot(o) - p.getPlaneConstant();
      const float toward = pn.dot(d);
      if (above > 0.0f && toward < 0.0f) {
        const float tp = -above / toward;
        if (tp <= maxT) {
          hit = tp;
          n = pn;
        }
      }
      break;
    }
    default:
      break;
  }
  if (hit >= 0.0f) normalWorld = basis * n;
  return hit;
}

}  // namespace

bool Query::process(const btBroadphaseProxy* proxy) {
  if (!(proxy->m_collisionFilterGroup & kSolidGroups)) return true;
  auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (co != ignore) test(co);
  return true;
}

void Query::test(const btCollisionObject* co) {
  const btCollisionShape& s = *co->getCollisionShape();
  const btTransform& t = co->getWorldTransform();
  btVector3 n;
  if (s.getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
    auto& compound = static_cast<const btCompoundShape&>(s);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      const float h =
          shape(*compound.getChildShape(i), t * compound.getChildTransform(i), from, dir, best, n);
      if (h >= 0.0f && closer(h)) take(co, i, h, n);
    }
  } else {
    const float h = shape(s, t, from, dir, best, n);
    if (h >= 0.0f && closer(h)) take(co, -1, h, n);
  }
}

void Query::take(const btCollisionObject* co, int i, float t, const btVector3& n) {
  object = co;
  child = i;
  best = t;
  bestOrder = order;
  normal = n.normalized();
}

namespace {

// The cells a box covers, or false when it is not for cells.
bool cellsOf(const btVector3& lo, const btVector3& hi, int c[4]) {
  // A little margin: a ray at a cell's edge still finds the box.
  constexpr float kPad = 0.01f;
  for (int k = 0; k < 2; ++k) {
    const int axis = k * 2;
    if (!(lo[axis] > -Grid::kFar && hi[axis] < Grid::kFar && lo[axis] <= hi[axis])) return false;
    c[k] = static_cast<int>(std::floor((lo[axis] - kPad) / Grid::kCell));
    c[k + 2] = static_cast<int>(std::floor((hi[axis] + kPad) / Grid::kCell));
  }
  return static_cast<int64_t>(c[2] - c[0] + 1) * (c[3] - c[1] + 1) <= Grid::kMaxCells;
}

}  // namespace

void Grid::build(const std::vector<uint32_t>& members, const std::vector<btVector3>& boxes) {
  big.clear();
  items.clear();
  cellLo[0] = cellLo[1] = std::numeric_limits<int>::max();
  cellHi[0] = cellHi[1] = std::numeric_limits<int>::min();
  size_t count = 0;
  int c[4];
  for (uint32_t m : members) {
    if (!cellsOf(boxes[2 * m], boxes[2 * m + 1], c)) continue;
    count += static_cast<size_t>((c[2] - c[0] + 1) * (c[3] - c[1] + 1));
  }
  uint32_t size = 16;
  while (size < 2 * count) size *= 2;
  mask = size - 1;
  heads.assign(size + 1, 0);
  for (uint32_t m : members) {
    if (!cellsOf(boxes[2 * m], boxes[2 * m + 1], c)) continue;
    for (int k = 0; k < 2; ++k) {
      cellLo[k] = std::min(cellLo[k], c[k]);
      cellHi[k] = std::max(cellHi[k], c[k + 2]);
    }
    for (int x = c[0]; x <= c[2]; ++x)
      for (int z = c[1]; z <= c[3]; ++z) ++heads[bucket(x, z) + 1];
  }
  for (uint32_t b = 0; b < size; ++b) heads[b + 1] += heads[b];
  items.resize(count);
  // heads[b + 1] set to bucket b's start serves as its fill cursor, which
  // leaves it at the bucket's end, the start of the next.
  for (uint32_t b = size; b > 0; --b) heads[b] = heads[b - 1];
  heads[0] = 0;
  for (uint32_t m : members) {
    if (!cellsOf(boxes[2 * m], boxes[2 * m + 1], c)) {
      big.push_back(m);
      continue;
    }
    for (int x = c[0]; x <= c[2]; ++x)
      for (int z = c[1]; z <= c[3]; ++z) items[heads[bucket(x, z) + 1]++] = m;
  }
}

}  // namespace rays

void WorldImpl::collectRaySolids() {
  raySolidsDirty = false;
  rayIndexDirty = true;
  raySolids.clear();
  const btCollisionObjectArray& all = world->getCollisionObjectArray();
  for (int i = 0; i < all.size(); ++i) {
    const btBroadphaseProxy* proxy = all[i]->getBroadphaseHandle();
    if (proxy && (proxy->m_collisionFilterGroup & kSolidGroups)) raySolids.push_back(all[i]);
  }
}

namespace {

// Copies a solid's broadphase box; whether it differs from the copy before.
bool readBox(const btCollisionObject* co, btVector3* box) {
  const auto* proxy = static_cast<const btDbvtProxy*>(co->getBroadphaseHandle());
  const btVector3 lo = proxy->leaf->volume.Mins(), hi = proxy->leaf->volume.Maxs();
  if (std::memcmp(&lo, &box[0], sizeof lo) == 0 && std::memcmp(&hi, &box[1], sizeof hi) == 0)
    return false;
  box[0] = lo;
  box[1] = hi;
  return true;
}

}  // namespace

// Boxes change in a step (bodies moved, static colliders the game moved)
// or when objects join or leave, after which the whole index is made anew.
void WorldImpl::indexRaySolids() {
  if (raySolidsDirty) collectRaySolids();
  if (rayIndexDirty) {
    rayIndexDirty = false;
    rayIndexedStep = steps;
    rayStatics.clear();
    rayMovers.clear();
    rayBoxes.assign(2 * raySolids.size(), btVector3(0, 0, 0));
    raySeen.assign(raySolids.size(), 0);
    rayStamp = 0;
    for (uint32_t i = 0; i < raySolids.size(); ++i) {
      readBox(raySolids[i], &rayBoxes[2 * i]);
      const bool still =
          raySolids[i]->getBroadphaseHandle()->m_collisionFilterGroup == kStaticSolid;
      (still ? rayStatics : rayMovers).push_back(i);
    }
    rayGridded = raySolids.size() > kFlatRaySolids;
    if (rayGridded) {
      rayStaticGrid.build(rayStatics, rayBoxes);
      rayMoverGrid.build(rayMovers, rayBoxes);
    }
    return;
  }
  if (steps == rayIndexedStep) return;
  rayIndexedStep = steps;
  bool moved = false;
  for (uint32_t i : rayStatics) moved |= readBox(raySolids[i], &rayBoxes[2 * i]);
  if (moved && rayGridded) rayStaticGrid.build(rayStatics, rayBoxes);
  moved = false;
  for (uint32_t i : rayMovers) moved |= readBox(raySolids[i], &rayBoxes[2 * i]);
  if (moved && rayGridded) rayMoverGrid.build(rayMovers, rayBoxes);
}

}  // namespace physics_detail

namespace {

using physics_detail::WorldImpl;
using physics_detail::rays::Grid;
using physics_detail::rays::Query;

// The ray's box, a little larger than the segment: a solid's box apart from
// it cannot meet the ray (a NaN keeps a solid in). Touching is the
// broadphase's overlap, boxes sharing just a face included (a NaN touches
// nothing).
struct Span {
  btVector3 lo, hi;
  bool apart(const btVector3* box) const {
    return box[0].x() > hi.x() || box[1].x() < lo.x() || box[0].y() > hi.y() ||
           box[1].y() < lo.y() || box[0].z() > hi.z() || box[1].z() < lo.z();
  }
  bool touches(const btVector3* box) const {
    return box[0].x() <= hi.x() && box[1].x() >= lo.x() && box[0].y() <= hi.y() &&
           box[1].y() >= lo.y() && box[0].z() <= hi.z() && box[1].z() >= lo.z();
  }
};

// Tests a solid: its box as indexed against the ray's, then its broadphase
// box as the broadphase would test it, then its shape.
void test(WorldImpl& w, Query& q, const Span& span, uint32_t s) {
  if (span.apart(&w.rayBoxes[2 * s])) return;
  const btCollisionObject* co = w.raySolids[s];
  const auto* proxy = static_cast<const btDbvtProxy*>(co->getBroadphaseHandle());
  const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
  btScalar enter = 0.0f;
  if (!btRayAabb2(q.from, q.m_rayDirectionInverse, q.m_signs, bounds, enter, 0.0f, q.m_lambda_max))
    return;
  q.order = s;
  q.test(co);
}

// The same, once per ray: a solid can be in several cells.
void consider(WorldImpl& w, Query& q, const Span& span, uint32_t s) {
  if (w.raySeen[s] == w.rayStamp) return;
  w.raySeen[s] = w.rayStamp;
  test(w, q, span, s);
}

// The grid's solids in the cells the segment crosses, column by column in x.
void walk(WorldImpl& w, const Grid& g, Query& q, const Span& span, const btVector3& to) {
  for (uint32_t s : g.big) consider(w, q, span, s);
  if (g.items.empty()) return;
  constexpr float kPad = 0.01f;
  const float x0 = q.from.x(), z0 = q.from.z(), dx = q.dir.x(), dz = q.dir.z();
  const float length = q.m_lambda_max;
  const int c0 = std::max(
      g.cellLo[0], static_cast<int>(std::floor((std::min(x0, to.x()) - kPad) / Grid::kCell)));
  const int c1 = std::min(
      g.cellHi[0], static_cast<int>(std::floor((std::max(x0, to.x()) + kPad) / Grid::kCell)));
  const bool alongZ = std::fabs(dx) < 1e-6f;
  for (int cx = c0; cx <= c1; ++cx) {
    float t0 = 0.0f, t1 = length;
    if (!alongZ) {
      const float a = (static_cast<float>(cx) * Grid::kCell - kPad - x0) / dx;
      const float b = (static_cast<float>(cx + 1) * Grid::kCell + kPad - x0) / dx;
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
      if (t0 > t1) continue;
    }
    const float za = z0 + dz * t0, zb = z0 + dz * t1;
    const int r0 = std::max(g.cellLo[1],
                            static_cast<int>(std::floor((std::min(za, zb) - kPad) / Grid::kCell)));
    const int r1 = std::min(g.cellHi[1],
                            static_cast<int>(std::floor((std::max(za, zb) + kPad) / Grid::kCell)));
    for (int cz = r0; cz <= r1; ++cz) {
      const uint32_t b = g.bucket(cx, cz);
      for (uint32_t i = g.heads[b]; i < g.heads[b + 1]; ++i) consider(w, q, span, g.items[i]);
    }
  }
}

}  // namespace

namespace {

using physics_detail::bt;

// A ray's segment end, its box and whether it lies far out (or is not a
// number), for which every solid is a candidate.
struct Aim {
  btVector3 to;
  Span span;
  bool far;
};

Aim aim(const btVector3& from, const Vec3& origin, const Vec3& dir, float length) {
  Aim a;
  a.to = bt(origin + dir * length);
  const btVector3& to = a.to;
  const float reach = std::max({std::fabs(from.x()), std::fabs(from.y()), std::fabs(from.z()),
                                std::fabs(to.x()), std::fabs(to.y()), std::fabs(to.z())});
  const btVector3 pad(1, 1, 1);
  const float slack = 1e-3f + reach * 1e-5f;
  a.span = Span{from, from};
  a.span.lo.setMin(to);
  a.span.hi.setMax(to);
  a.span.lo -= pad * slack;
  a.span.hi += pad * slack;
  a.far = !(reach < Grid::kFar);
  return a;
}

void newRayStamp(WorldImpl& w) {
  if (++w.rayStamp == 0) {
    std::fill(w.raySeen.begin(), w.raySeen.end(), 0);
    w.rayStamp = 1;
  }
}

bool report(WorldImpl& w, const Query& q, const Vec3& origin, const Vec3& dir, RaycastHit& hit) {
  if (!q.object) return false;
  physics_detail::ColliderRec* rec = w.recOf(q.object, q.child);
  hit.object = rec ? rec->object : nullptr;
  hit.point = origin + dir * q.best;
  hit.normal = physics_detail::toVec(q.normal);
  hit.distance = q.best;
  return true;
}

// The solids of both grids in the cells of a box (the wheel rays').
template <class Visit>
void walkBox(WorldImpl& w, const Span& box, Visit&& visit) {
  constexpr float kPad = 0.01f;
  for (const Grid* g : {&w.rayStaticGrid, &w.rayMoverGrid}) {
    for (uint32_t s : g->big) visit(s);
    if (g->items.empty()) continue;
    int c[4];
    for (int k = 0; k < 2; ++k) {
      const int axis = k * 2;
      c[k] =
          std::max(g->cellLo[k], static_cast<int>(std::floor((box.lo[axis] - kPad) / Grid::kCell)));
      c[k + 2] =
          std::min(g->cellHi[k], static_cast<int>(std::floor((box.hi[axis] + kPad) / Grid::kCell)));
    }
    for (int cx = c[0]; cx <= c[2]; ++cx)
      for (int cz = c[1]; cz <= c[3]; ++cz) {
        const uint32_t b = g->bucket(cx, cz);
        for (uint32_t i = g->heads[b]; i < g->heads[b + 1]; ++i) visit(g->items[i]);
      }
  }
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit) {
  using namespace physics_detail;
  WorldImpl& w = *impl_;
  w.flushStructure();
  Vec3 dir = direction.normalized();
  if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f)) return false;
  const float length = std::min(maxDistance, 1e6f);
  btVector3 from = bt(origin);
  rays::Query q(from, bt(dir), length, nullptr);
  // The candidates: every solid when they are few, else those in the cells
  // the ray crosses. Each is tested as the broadphase would, so the hit is
  // the one a test of every solid finds, ties going to the earlier solid in
  // the world's order.
  w.indexRaySolids();
  Aim a = aim(from, origin, dir, length);
  if (!w.rayGridded || a.far) {
    // A ray far out (or not a number) gets a box that holds every solid.
    const float inf = std::numeric_limits<float>::infinity();
    if (a.far) a.span = {btVector3(-inf, -inf, -inf), btVector3(inf, inf, inf)};
    for (uint32_t s = 0; s < w.raySolids.size(); ++s) test(w, q, a.span, s);
  } else {
    newRayStamp(w);
    walk(w, w.rayStaticGrid, q, a.span, a.to);
    walk(w, w.rayMoverGrid, q, a.span, a.to);
  }
  return report(w, q, origin, dir, hit);
}

uint32_t PhysicsWorld::raycasts(const Vec3* origins, int count, const Vec3& direction,
                                float maxDistance, RaycastHit* hits) {
  count = std::min(count, 32);
  uint32_t found = 0;
  for (int i = 0; i < count; ++i)
    if (raycast(origins[i], direction, maxDistance, hits[i])) found |= 1u << i;
  return found;
}

namespace physics_detail {

void gatherWheelSolids(WorldImpl& w, const btVector3& lo, const btVector3& hi,
                       const btCollisionObject* self, pool::Vector<uint32_t>& out) {
  out.clear();
  if (w.rayWheelStep != w.steps && !w.raySolidsDirty && !w.rayIndexDirty &&
      w.rayIndexedStep == w.steps) {
    // The first car of the step, the boxes read since the last step: only
    // static colliders can have moved since (the game moved them), bodies
    // move in the step.
    w.rayWheelStep = w.steps;
    bool moved = false;
    for (uint32_t i : w.rayStatics) moved |= readBox(w.raySolids[i], &w.rayBoxes[2 * i]);
    if (moved && w.rayGridded) w.rayStaticGrid.build(w.rayStatics, w.rayBoxes);
  } else {
    w.rayWheelStep = w.steps;
    w.indexRaySolids();
  }
  // Touching as the broadphase has it: the boxes may share just a face.
  const btVector3* boxes = w.rayBoxes.data();
  const Span box{lo, hi};
  auto take = [&](uint32_t s) {
    if (box.touches(boxes + 2 * s) && w.raySolids[s] != self) out.push_back(s);
  };
  const uint32_t n = static_cast<uint32_t>(w.raySolids.size());
  const float reach =
      std::max({std::fabs(lo.x()), std::fabs(lo.z()), std::fabs(hi.x()), std::fabs(hi.z())});
  if (!w.rayGridded || !(reach < Grid::kFar)) {
    for (uint32_t s = 0; s < n; ++s) take(s);
    return;
  }
  newRayStamp(w);
  walkBox(w, box, [&](uint32_t s) {
    if (w.raySeen[s] == w.rayStamp) return;
    w.raySeen[s] = w.rayStamp;
    take(s);
  });
  std::sort(out.begin(), out.end());
}

}  // namespace physics_detail
}  // namespace cl
