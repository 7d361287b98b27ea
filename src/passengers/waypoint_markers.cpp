#include "passengers/waypoint_markers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "passengers/walker_waypoint.h"
#include "platform/physics.h"

namespace cl {

namespace {

// A jump, not a motion: no path is swept (as for the physics world's sweeps).
constexpr float kSweepShare = 0.9f;
constexpr float kJumpDistance = 20.0f;

// The radius and offset of a sphere as the physics world builds it from the
// collider's fields and its object's scale.
float builtRadius(float radius, const Vec3& scale) {
  const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return std::max(std::fabs(radius) * s, 1e-3f);
}

// The centre of a sphere at `offset` on an object, placed as the physics
// world places its triggers: the object's rotation turned into a matrix, as
// the physics library does, applied to the offset, plus the position; the
// same operations in the same order, so an overlap found here is one the
// world would find, at the same step.
Vec3 placedCentre(const Object& o, const Vec3& offset) {
  const Vec3 p = o.position();
  const Quat q = o.rotation();
  const float d = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  const float s = 2.0f / d;
  const float xs = q.x * s, ys = q.y * s, zs = q.z * s;
  const float wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
  const float xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
  const float yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
  const Vec3 r0{1.0f - (yy + zz), xy - wz, xz + wy};
  const Vec3 r1{xy + wz, 1.0f - (xx + zz), yz - wx};
  const Vec3 r2{xz - wy, yz + wx, 1.0f - (xx + yy)};
  const Vec3& v = offset;
  return {v.x * r0.x + v.y * r0.y + v.z * r0.z + p.x, v.x * r1.x + v.y * r1.y + v.z * r1.z + p.y,
          v.x * r2.x + v.y * r2.y + v.z * r2.z + p.z};
}

float length(const Vec3& d) {
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Whether a sphere moving from `a` to `b` passed within `reach` of `c`.
bool pathMeets(const Vec3& a, const Vec3& b, const Vec3& c, float reach) {
  const Vec3 ab = b - a;
  const float len2 = ab.dot(ab);
  const float t = len2 > 0.0f ? clamp01((c - a).dot(ab) / len2) : 0.0f;
  return length(a + ab * t - c) <= reach;
}

bool onBody(const Object& o) {
  for (const Object* at = &o; at; at = at->parent())
    if (at->get<Rigidbody>()) return true;
  return false;
}

}  // namespace

WaypointMarkers::WaypointMarkers(Scene&) {
  // Room for a level's markers and walkers, so that a stop's passengers
  // coming into play grow none of these.
  families_.reserve(8);
  walkersOfFamily_.reserve(8);
  familyStart_.reserve(8);
  familyEnd_.reserve(8);
  markers_.reserve(128);
  walkers_.reserve(128);
  byFamily_.reserve(128);
  prev_.reserve(256);
  cur_.reserve(256);
  entries_.reserve(64);
}

WaypointMarkers& WaypointMarkers::of(Scene& scene) {
  if (auto* m = scene.system<WaypointMarkers>()) return *m;
  return scene.addSystem<WaypointMarkers>(scene);
}

int WaypointMarkers::familyOf(const char* tag) {
  for (size_t i = 0; i < families_.size(); ++i)
    if (families_[i] == tag || std::strcmp(families_[i], tag) == 0) return static_cast<int>(i);
  families_.push_back(tag);
  walkersOfFamily_.push_back(0);
  familyStart_.push_back(0);
  familyEnd_.push_back(0);
  return static_cast<int>(families_.size() - 1);
}

void WaypointMarkers::addMarker(WaypointMarker& marker) {
  markers_.push_back({&marker, nextId_++, familyOf(marker.familyTag())});
}

void WaypointMarkers::removeMarker(WaypointMarker& marker) {
  for (size_t i = 0; i < markers_.size(); ++i)
    if (markers_[i].marker == &marker) {
      markers_.erase(markers_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void WaypointMarkers::addWalker(Component& walker, const char* familyTag) {
  Object& o = walker.object();
  auto* sphere = o.get<SphereCollider>();
  if (!sphere || !sphere->isTrigger || !onBody(o)) return;
  WalkerRec w{};
  w.walker = &walker;
  w.object = &o;
  w.sphere = sphere;
  w.id = nextId_++;
  w.family = familyOf(familyTag);
  w.scale = o.lossyScale();
  walkers_.push_back(w);
  byFamily_.resize(walkers_.size());
}

void WaypointMarkers::removeWalker(Component& walker) {
  for (size_t i = 0; i < walkers_.size(); ++i)
    if (walkers_[i].walker == &walker) {
      walkers_.erase(walkers_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

void WaypointMarkers::physicsStep(float /*dt*/) {
  cur_.clear();
  entries_.clear();
  std::fill(walkersOfFamily_.begin(), walkersOfFamily_.end(), 0);
  for (WalkerRec& w : walkers_) {
    // In the world only while its sphere is; one that comes back is a new
    // member there, with pairs of its own.
    w.live = w.sphere->isActiveAndEnabled() && w.sphere->isTrigger;
    if (!w.live) {
      if (w.placed) w.id = nextId_++;
      w.placed = false;
      continue;
    }
    w.radius = builtRadius(w.sphere->radius, w.scale);
    const Vec3 offset = w.sphere->center.scaled(w.scale);
    w.from = w.at;
    w.at = placedCentre(*w.object, offset);
    const float moved = length(w.at - w.from);
    w.swept = w.placed && moved > kSweepShare * 2.0f * w.radius && moved < kJumpDistance;
    if (w.swept) {
      w.mid = (w.from + w.at) * 0.5f;
      w.half = 0.5f * moved + 0.01f;
    }
    w.placed = true;
    ++walkersOfFamily_[static_cast<size_t>(w.family)];
  }
  // The live walkers by family: those of family f at byFamily_[familyStart_[f]]
  // up to familyEnd_[f].
  uint32_t start = 0;
  for (size_t f = 0; f < walkersOfFamily_.size(); ++f) {
    familyStart_[f] = familyEnd_[f] = start;
    start += static_cast<uint32_t>(walkersOfFamily_[f]);
  }
  for (uint32_t i = 0; i < walkers_.size(); ++i) {
    const WalkerRec& w = walkers_[i];
    if (!w.live) continue;
    // The sphere a marker has to come near: the walker's own, or for one
    // swept along its path the path's bounding sphere grown by its radius.
    const Vec3 centre = w.swept ? w.mid : w.at;
    const float reach = w.swept ? w.radius + w.half : w.radius;
    byFamily_[familyEnd_[static_cast<size_t>(w.family)]++] = {centre, reach, i, w.swept};
  }
  for (const MarkerRec& m : markers_) {
    const size_t family = static_cast<size_t>(m.family);
    if (walkersOfFamily_[family] == 0) continue;
    const WaypointMarker& k = *m.marker;
    if (!(k.radius > 0.0f)) continue;  // counts on its collider's events only
    const Object& o = k.object();
    // Where the marker's centre about is, from its parent's pose and its
    // place there, with room for the rounding of the exact placing: walkers
    // clearly out of reach of it need neither, and the marker's own pose is
    // not worked out at all when every walker is (most of them, most of the
    // time: the others of its family are at other coaches or seated).
    const Object* parent = o.parent();
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3::one();
    const Vec3 scale = parentScale.scaled(o.localScale());
    const float radius = builtRadius(k.radius, scale);
    const Vec3 offset = k.center.scaled(scale);
    Vec3 about = o.localPosition().scaled(parentScale);
    float spare = 0.0f;
    const bool unturned = o.localRotation() == Quat::identity();
    if (unturned)
      about = about + offset;
    else
      spare = length(offset);
    Vec3 base;
    if (parent) {
      base = parent->position();
      about = base + parent->rotation().rotate(about);
    }
    const float extent = std::fabs(base.x) + std::fabs(base.y) + std::fabs(base.z) +
                         std::fabs(about.x) + std::fabs(about.y) + std::fabs(about.z);
    spare += 0.01f + 1e-5f * extent;
    // How far the exact centre of an unturned marker can be from `about`:
    // the two differ by the rounding of the sums with the parent's position
    // (half a unit in the last place of each coordinate, three times) and of
    // turning a few metres of local offset; this bounds both five times
    // over. A walker inside the reach by more than that overlaps the exact
    // centre too, and one that far outside does not.
    const float close = unturned ? 1e-4f + 1e-6f * extent : spare;
    bool placed = false;
    Vec3 at;
    for (uint32_t i = familyStart_[family]; i < familyEnd_[family]; ++i) {
      const LiveWalker& n = byFamily_[i];
      const Vec3 e = about - n.centre;
      const float near = radius + n.reach + (n.swept ? spare : close);
      if (e.dot(e) > near * near) continue;
      const WalkerRec& w = walkers_[n.rec];
      const Vec3 d = about - w.at;
      const float reach = radius + w.radius;
      // Clearly inside the reach (a walker standing or seated on its
      // marker): the exact centre would overlap too.
      const float inside = reach - close;
      bool overlaps = inside > 0.0f && d.dot(d) < inside * inside;
      if (!overlaps) {
        if (!placed) {
          at = placedCentre(o, offset);
          placed = true;
        }
        overlaps = !(length(at - w.at) > reach);
        if (!overlaps && !(w.swept && pathMeets(w.from, w.at, at, reach))) continue;
      }
      const uint64_t key = static_cast<uint64_t>(m.id) << 32 | w.id;
      const bool first = !std::binary_search(prev_.begin(), prev_.end(), key);
      // A pair met only on the path that overlapped at the last step has left.
      if (!overlaps && !first) continue;
      cur_.push_back(key);
      if (first) entries_.push_back({m.marker, w.object});
    }
  }
  std::sort(cur_.begin(), cur_.end());
  prev_.swap(cur_);
}

void WaypointMarkers::deliverPhysicsEvents() {
  for (const Entry& e : entries_)
    if (e.marker->isActiveAndEnabled() && e.marker->object().shownInHierarchy())
      e.marker->count(*e.walker);
  entries_.clear();
}

void WaypointMarker::onEnable() {
  WaypointMarkers::of(scene()).addMarker(*this);
  listed_ = true;
}

void WaypointMarker::onDisable() {
  if (!listed_) return;
  listed_ = false;
  if (auto* m = scene().system<WaypointMarkers>()) m->removeMarker(*this);
}

}  // namespace cl
