// Track splines, the arc length table and the network's movement rules.
#include "platform/track.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace cl {

namespace {

// Five-point Gauss-Legendre rule on [-1, 1]: exact for polynomials up to
// degree 9, and the speed of a cubic is smooth enough that a short piece is
// integrated to far below a micrometre.
constexpr double kGaussNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831,
                                   -0.9061798459386640, 0.9061798459386640};
constexpr double kGaussWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};

// Table pieces are at most this long, so the first Newton guess inside a
// piece is already close and two or three steps finish it.
constexpr double kMaxPieceLength = 2.0;
// Agreement of one piece with its two halves that ends the subdivision.
constexpr double kPieceTolerance = 1e-10;
constexpr int kMaxDepth = 30;
// Transitions one move may make; only a degenerate network (junctions
// leading round in a circle at one point) gets near it.
constexpr int kMaxHops = 256;

}  // namespace

// ---------------------------------------------------------------------------
// TrackCurve

TrackCurve::D3 TrackCurve::eval(const Segment& g, double t) {
  return {((g.a.x * t + g.b.x) * t + g.c.x) * t + g.d.x,
          ((g.a.y * t + g.b.y) * t + g.c.y) * t + g.d.y,
          ((g.a.z * t + g.b.z) * t + g.c.z) * t + g.d.z};
}

TrackCurve::D3 TrackCurve::derivative(const Segment& g, double t) {
  return {(3.0 * g.a.x * t + 2.0 * g.b.x) * t + g.c.x, (3.0 * g.a.y * t + 2.0 * g.b.y) * t + g.c.y,
          (3.0 * g.a.z * t + 2.0 * g.b.z) * t + g.c.z};
}

double TrackCurve::speed(const Segment& g, double t) {
  D3 v = derivative(g, t);
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double TrackCurve::arcLength(const Segment& g, double t0, double t1) {
  double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1);
  double sum = 0.0;
  for (int i = 0; i < 5; ++i) sum += kGaussWeights[i] * speed(g, mid + half * kGaussNodes[i]);
  return sum * half;
}

TrackCurve::TrackCurve(const std::vector<Vec3>& controlPoints) {
  std::vector<D3> p;
  p.reserve(controlPoints.size());
  for (const Vec3& v : controlPoints) {
    D3 d{v.x, v.y, v.z};
    if (!p.empty()) {
      const D3& q = p.back();
      if (q.x == d.x && q.y == d.y && q.z == d.z) continue;
    }
    p.push_back(d);
  }
  if (p.size() < 2) throw std::invalid_argument("a track needs at least two distinct points");

  const size_t n = p.size();
  auto sub = [](const D3& a, const D3& b) { return D3{a.x - b.x, a.y - b.y, a.z - b.z}; };
  auto norm = [](const D3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); };
  {
    D3 gap = sub(p.front(), p.back());
    closed_ = n >= 4 && norm(gap) < 1e-6;
  }

  segments_.reserve(n - 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const D3& p1 = p[i];
    const D3& p2 = p[i + 1];
    // Neighbours of the ends: the far side of the seam of a closed loop, or
    // the end point mirrored so the track leaves its end straight.
    D3 p0, p3;
    if (i > 0)
      p0 = p[i - 1];
    else if (closed_)
      p0 = p[n - 2];
    else
      p0 = {2 * p1.x - p2.x, 2 * p1.y - p2.y, 2 * p1.z - p2.z};
    if (i + 2 < n)
      p3 = p[i + 2];
    else if (closed_)
      p3 = p[1];
    else
      p3 = {2 * p2.x - p1.x, 2 * p2.y - p1.y, 2 * p2.z - p1.z};

    // Centripetal knot spacing (square root of the chord) keeps the curve
    // free of cusps and loops however unevenly the points are spaced.
    double d0 = std::sqrt(norm(sub(p1, p0)));
    double d1 = std::sqrt(norm(sub(p2, p1)));
    double d2 = std::sqrt(norm(sub(p3, p2)));
    auto tangent = [&](double pa, double pb, double pc, double pd, bool start) {
      // Hermite tangent at p1 (start) or p2 (end), scaled to the unit
      // parameter interval of this segment.
      if (start) return (pc - pb) + d1 * ((pb - pa) / d0 - (pc - pa) / (d0 + d1));
      return (pc - pb) + d1 * ((pd - pc) / d2 - (pd - pb) / (d1 + d2));
    };
    D3 m1{tangent(p0.x, p1.x, p2.x, p3.x, true), tangent(p0.y, p1.y, p2.y, p3.y, true),
          tangent(p0.z, p1.z, p2.z, p3.z, true)};
    D3 m2{tangent(p0.x, p1.x, p2.x, p3.x, false), tangent(p0.y, p1.y, p2.y, p3.y, false),
          tangent(p0.z, p1.z, p2.z, p3.z, false)};
    Segment g;
    g.a = {2 * (p1.x - p2.x) + m1.x + m2.x, 2 * (p1.y - p2.y) + m1.y + m2.y,
           2 * (p1.z - p2.z) + m1.z + m2.z};
    g.b = {-3 * (p1.x - p2.x) - 2 * m1.x - m2.x, -3 * (p1.y - p2.y) - 2 * m1.y - m2.y,
           -3 * (p1.z - p2.z) - 2 * m1.z - m2.z};
    g.c = m1;
    g.d = p1;
    segments_.push_back(g);
  }

  for (uint32_t i = 0; i < segments_.size(); ++i)
    tabulate(i, 0.0, 1.0, arcLength(segments_[i], 0.0, 1.0), 0);
}

void TrackCurve::tabulate(uint32_t segment, double t0, double t1, double len, int depth) {
  const Segment& g = segments_[segment];
  double mid = 0.5 * (t0 + t1);
  double left = arcLength(g, t0, mid), right = arcLength(g, mid, t1);
  double halves = left + right;
  bool fine = std::fabs(halves - len) <= kPieceTolerance && halves <= kMaxPieceLength;
  if (fine || depth >= kMaxDepth) {
    // The two halves are the better estimate; keep them as two pieces.
    pieces_.push_back({length_, t0, mid, segment});
    length_ += left;
    pieces_.push_back({length_, mid, t1, segment});
    length_ += right;
    return;
  }
  tabulate(segment, t0, mid, left, depth + 1);
  tabulate(segment, mid, t1, right, depth + 1);
}

size_t TrackCurve::findPiece(double s, uint32_t* hint) const {
  const size_t n = pieces_.size();
  auto contains = [&](size_t k) {
    return pieces_[k].s0 <= s && (k + 1 == n || s < pieces_[k + 1].s0);
  };
  if (hint) {
    size_t h = *hint;
    if (h < n) {
      if (contains(h)) return h;
      if (h + 1 < n && contains(h + 1)) return *hint = static_cast<uint32_t>(h + 1);
      if (h > 0 && contains(h - 1)) return *hint = static_cast<uint32_t>(h - 1);
    }
  }
  // Last piece starting at or before s.
  auto it = std::upper_bound(pieces_.begin(), pieces_.end(), s,
                             [](double v, const Piece& p) { return v < p.s0; });
  size_t k = it == pieces_.begin() ? 0 : static_cast<size_t>(it - pieces_.begin()) - 1;
  if (hint) *hint = static_cast<uint32_t>(k);
  return k;
}

TrackPose TrackCurve::pose(double s, uint32_t* hint) const {
  if (!(s > 0.0)) s = 0.0;  // also catches NaN
  if (s > length_) s = length_;
  const size_t k = findPiece(s, hint);
  const Piece& piece = pieces_[k];
  const Segment& g = segments_[piece.segment];
  const double s1 = k + 1 < pieces_.size() ? pieces_[k + 1].s0 : length_;
  const double target = s - piece.s0;
  double t = piece.t0;
  if (s1 > piece.s0) {
    t = piece.t0 + (piece.t1 - piece.t0) * (target / (s1 - piece.s0));
    // Newton on arc length(t0, t) = target; the derivative is the speed.
    // Convergence is quadratic, so once a step corrects less than a
    // micrometre the remaining error is far below anything measurable and
    // the check needs no further quadrature.
    for (int i = 0; i < 8; ++i) {
      double f = arcLength(g, piece.t0, t) - target;
      double v = speed(g, t);
      if (v < 1e-12) break;
      t = std::clamp(t - f / v, piece.t0, piece.t1);
      if (std::fabs(f) < 1e-6) break;
    }
  }
  D3 p = eval(g, t);
  D3 d = derivative(g, t);
  double m = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  TrackPose out;
  out.position = Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  if (m > 0.0)
    out.tangent =
        Vec3(static_cast<float>(d.x / m), static_cast<float>(d.y / m), static_cast<float>(d.z / m));
  return out;
}

Vec3 TrackCurve::pointAtParameter(double u) const {
  double last = static_cast<double>(segments_.size());
  if (!(u > 0.0)) u = 0.0;
  if (u > last) u = last;
  size_t i = std::min(static_cast<size_t>(u), segments_.size() - 1);
  D3 p = eval(segments_[i], u - static_cast<double>(i));
  return Vec3(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

// ---------------------------------------------------------------------------
// TrackPath

TrackLocation TrackPath::head() const {
  if (count_ == 0) return {};
  const Span& h = span(0);
  return {h.track, h.to};
}

void TrackPath::reset(TrackLocation at) {
  if (ring_.empty()) ring_.resize(16);
  first_ = 0;
  count_ = 1;
  ring_[0] = {at.track, at.distance, at.distance};
}

void TrackPath::push(TrackLocation at) {
  if (count_ == ring_.size()) {
    // A longer stretch than ever before has to be held: unroll into a ring
    // twice the size. Steady running never gets here.
    std::vector<Span> bigger(std::max<size_t>(16, ring_.size() * 2));
    for (size_t i = 0; i < count_; ++i) bigger[i] = ring_[index(i)];
    ring_.swap(bigger);
    first_ = 0;
  }
  ++count_;
  ring_[index(count_ - 1)] = {at.track, at.distance, at.distance};
}

void TrackPath::prune() {
  // Keep spans from the head back until they cover the history length; the
  // rest is forgotten.
  double covered = 0.0;
  for (size_t i = 0; i < count_; ++i) {
    const Span& s = span(i);
    covered += s.to - s.from;
    if (covered >= history_) {
      size_t keep = i + 1;
      first_ = index(count_ - keep);
      count_ = keep;
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// TrackNetwork

TrackNetwork& TrackNetwork::of(Scene& scene) {
  if (auto* n = scene.system<TrackNetwork>()) return *n;
  return scene.addSystem<TrackNetwork>();
}

const TrackNetwork::Track& TrackNetwork::get(TrackId id) const {
  if (!id.valid() || static_cast<size_t>(id.value) >= tracks_.size())
    throw std::invalid_argument("unknown track");
  return tracks_[static_cast<size_t>(id.value)];
}

TrackNetwork::Track& TrackNetwork::get(TrackId id) {
  return const_cast<Track&>(static_cast<const TrackNetwork*>(this)->get(id));
}

TrackId TrackNetwork::addTrack(std::string name, const std::vector<Vec3>& controlPoints) {
  if (!name.empty() && find(name).valid())
    throw std::invalid_argument("a track of that name exists: " + name);
  TrackCurve curve(controlPoints);
  tracks_.push_back(Track{std::move(name), std::move(curve), std::nullopt, std::nullopt, {}});
  return TrackId{static_cast<int32_t>(tracks_.size() - 1)};
}

TrackId TrackNetwork::find(std::string_view name) const {
  for (size_t i = 0; i < tracks_.size(); ++i)
    if (tracks_[i].name == name) return TrackId{static_cast<int32_t>(i)};
  return {};
}

void TrackNetwork::link(TrackId from, TrackId to, double toDistance) {
  Track& a = get(from);
  const Track& b = get(to);
  if (!(toDistance >= 0.0 && toDistance <= b.curve.length()))
    throw std::out_of_range("link distance off the track");
  if (a.next) {
    // Relinking: the old successor no longer runs back onto `from`.
    Track& old = get(a.next->track);
    if (old.previous && old.previous->track == from) old.previous.reset();
  }
  a.next = TrackLocation{to, toDistance};
  if (toDistance == 0.0) get(to).previous = TrackLocation{from, a.curve.length()};
}

JunctionId TrackNetwork::addJunction(TrackId track, double distance, TrackId branch,
                                     double branchStart) {
  Track& t = get(track);
  const Track& b = get(branch);
  if (!(distance >= 0.0 && distance <= t.curve.length()))
    throw std::out_of_range("junction distance off the track");
  if (!(branchStart >= 0.0 && branchStart <= b.curve.length()))
    throw std::out_of_range("branch start off the branch track");
  JunctionId id{static_cast<int32_t>(junctions_.size())};
  junctions_.push_back({track, distance, branch, branchStart, false});
  auto at = std::upper_bound(t.junctions.begin(), t.junctions.end(), distance,
                             [](double d, const JunctionRef& r) { return d < r.distance; });
  t.junctions.insert(at, JunctionRef{distance, id.value});
  if (branchStart == 0.0) get(branch).previous = TrackLocation{track, distance};
  return id;
}

const TrackNetwork::Junction& TrackNetwork::junction(JunctionId id) const {
  if (!id.valid() || static_cast<size_t>(id.value) >= junctions_.size())
    throw std::invalid_argument("unknown junction");
  return junctions_[static_cast<size_t>(id.value)];
}

void TrackNetwork::setToBranch(JunctionId id, bool toBranch) {
  junction(id);  // checks the id
  junctions_[static_cast<size_t>(id.value)].toBranch = toBranch;
}

bool TrackNetwork::advance(TrackPath& path, double delta) const {
  if (path.empty() || !(delta != 0.0)) return false;
  bool buffer = false;
  if (delta > 0.0) {
    double r = delta;
    for (int hop = 0; r > 0.0 && hop < kMaxHops; ++hop) {
      TrackPath::Span& h = path.headSpan();
      const Track& t = tracks_[static_cast<size_t>(h.track.value)];
      const double d = h.to, end = t.curve.length();
      // The first junction at or ahead of the follower within reach that
      // is set to its branch; straight ones are simply run past.
      const Junction* taken = nullptr;
      auto it = std::lower_bound(t.junctions.begin(), t.junctions.end(), d,
                                 [](const JunctionRef& j, double v) { return j.distance < v; });
      for (; it != t.junctions.end() && it->distance < d + r; ++it) {
        const Junction& j = junctions_[static_cast<size_t>(it->id)];
        if (j.toBranch) {
          taken = &j;
          break;
        }
      }
      if (taken) {
        r -= taken->distance - d;
        h.to = taken->distance;
        path.push({taken->branch, taken->branchStart});
        continue;
      }
      if (d + r <= end) {
        h.to = d + r;
        r = 0.0;
        break;
      }
      r -= end - d;
      h.to = end;
      if (t.next) {
        path.push(*t.next);
        continue;
      }
      buffer = true;
      break;
    }
    path.prune();
  } else {
    double r = -delta;
    for (int hop = 0; r > 0.0 && hop < kMaxHops; ++hop) {
      TrackPath::Span& h = path.headSpan();
      const double d = h.to;
      if (d - r >= h.from) {
        h.to = d - r;
        break;
      }
      r -= d - h.from;
      h.to = h.from;
      if (path.spanCount() > 1) {
        // Retrace: the span before ends where this one was entered.
        path.popHead();
        continue;
      }
      if (h.from > 0.0) {
        // Beyond the record: back along this track to its start.
        h.from = 0.0;
        continue;
      }
      const Track& t = tracks_[static_cast<size_t>(h.track.value)];
      if (t.previous) {
        path.reset(*t.previous);
        continue;
      }
      buffer = true;
      break;
    }
  }
  return buffer;
}

TrackLocation TrackNetwork::behind(const TrackPath& path, double back) const {
  if (path.empty()) return {};
  if (!(back > 0.0)) return path.head();
  const size_t n = path.spanCount();
  for (size_t i = 0; i < n; ++i) {
    const TrackPath::Span& s = path.span(i);
    double len = s.to - s.from;
    if (back <= len) return {s.track, s.to - back};
    back -= len;
  }
  const TrackPath::Span& oldest = path.span(n - 1);
  return walkBack({oldest.track, oldest.from}, back);
}

TrackLocation TrackNetwork::walkBack(TrackLocation from, double back) const {
  TrackLocation at = from;
  for (int hop = 0; hop < kMaxHops; ++hop) {
    if (at.distance - back >= 0.0) return {at.track, at.distance - back};
    back -= at.distance;
    const Track& t = get(at.track);
    if (!t.previous) return {at.track, 0.0};
    at = *t.previous;
  }
  return at;
}

}  // namespace cl
