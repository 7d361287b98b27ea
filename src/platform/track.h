// Spline tracks, the network they form, and the components that move trains
// along them.
//
// Tracks. A track is a centripetal Catmull-Rom spline through its control
// points, measured by arc length: a distance d along a track runs from 0 at
// its first control point to length() at its last, in scene units. Every
// position and direction query takes such a distance, and is accurate to well
// under a millimetre on a 5 km track (the arc length is tabulated by adaptive
// Gauss-Legendre quadrature and inverted with Newton steps, all in double
// precision). The direction of a track is the unit tangent towards increasing
// distance. A track whose first and last control points coincide is a closed
// loop and its seam is smooth; link it to itself to run round it.
//
// The network. Tracks join end to start: link(from, to, d) continues the end
// of `from` at distance d of `to` (d = 0 for a plain join, any d for a branch
// that rejoins a track part-way along). A junction stands at a distance J on a
// track and, while set to its branch, sends a follower passing it forwards onto
// the branch track at the branch's start distance; set straight, the follower
// runs on along the track. Moving forwards always means increasing distance on
// every track, so a whole route faces one way and a train's engine leads when
// its speed is positive.
//
// Movement rules (TrackNetwork::advance):
// - Forwards, a follower at or before a junction's point J that reaches past J
//   takes the branch if the junction is set to it at that moment. A follower
//   standing exactly at J has not passed it yet. Past the end of a track it
//   continues where that track is linked to.
// - Backwards, a follower retraces the way it came, as far back as its recorded
//   path reaches: back off a branch onto the track it left, back over a rejoin
//   onto the branch it came along, back over a join onto the previous track.
//   The junction's current setting plays no part. Beyond the recorded path it
//   runs back along its track to distance 0 and then onto the track's
//   predecessor: the track last linked to its start, or, for a branch starting
//   at distance 0, the point of the junction last set up to lead onto it.
//   Running backwards over a junction's point or a rejoin point of the track it
//   is on, without a record saying otherwise, it stays on that track.
// - Where the network ends (an end with no link, a start with no
//   predecessor) the follower stops at the buffer: it stands exactly at the
//   end, and a TrackFollower's speed becomes 0.
//
// Components:
// - TrackFollower moves its object along the network at a signed speed in scene
//   units per second and turns it to face the direction of increasing distance.
// - TrainConsist keeps a train's wagons at fixed spacings behind its engine's
//   follower, along the path the engine actually took.
// - TrackJunction is a switch point in the scene; toggle() flips it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace cl {

struct TrackId {
  int32_t value = -1;
  constexpr bool valid() const { return value >= 0; }
  friend constexpr bool operator==(TrackId, TrackId) = default;
};

struct JunctionId {
  int32_t value = -1;
  constexpr bool valid() const { return value >= 0; }
  friend constexpr bool operator==(JunctionId, JunctionId) = default;
};

// A point of the network: a track and a distance along it.
struct TrackLocation {
  TrackId track;
  double distance = 0.0;
};

// Position and unit direction (towards increasing distance) at a distance.
struct TrackPose {
  Vec3 position;
  Vec3 tangent;
};

// The spline of one track, parameterised by arc length.
class TrackCurve {
 public:
  // Consecutive repeated points are dropped. Throws std::invalid_argument
  // when fewer than two distinct points remain.
  explicit TrackCurve(const std::vector<Vec3>& controlPoints);

  double length() const { return length_; }
  bool closed() const { return closed_; }
  size_t segmentCount() const { return segments_.size(); }
  size_t tableSize() const { return pieces_.size(); }

  // Pose at arc length s, clamped to [0, length()]. `hint` (optional) keeps
  // the table entry of the previous call so that nearby look-ups skip the
  // search; any value is safe.
  TrackPose pose(double s, uint32_t* hint = nullptr) const;
  Vec3 position(double s) const { return pose(s).position; }
  Vec3 tangent(double s) const { return pose(s).tangent; }
  // The spline by its own parameter u in [0, segmentCount()]: segment
  // floor(u) at local parameter u - floor(u). For checks against the arc
  // length table.
  Vec3 pointAtParameter(double u) const;

 private:
  struct D3 {
    double x = 0, y = 0, z = 0;
  };
  // p(t) = ((a t + b) t + c) t + d for t in [0, 1].
  struct Segment {
    D3 a, b, c, d;
  };
  // A piece of the arc length table: segment parameters [t0, t1] cover arc
  // lengths [s0, next piece's s0].
  struct Piece {
    double s0, t0, t1;
    uint32_t segment;
  };

  static D3 eval(const Segment& g, double t);
  static D3 derivative(const Segment& g, double t);
  static double speed(const Segment& g, double t);
  static double arcLength(const Segment& g, double t0, double t1);
  void tabulate(uint32_t segment, double t0, double t1, double len, int depth);
  size_t findPiece(double s, uint32_t* hint) const;

  std::vector<Segment> segments_;
  std::vector<Piece> pieces_;
  double length_ = 0.0;
  bool closed_ = false;
};

// The way a follower has come, newest first: a run of spans, each traversed
// in the direction of increasing distance from `from` to `to`. The follower
// stands at the `to` end of the head span. The record behind the follower is
// kept to at least historyLength() scene units, in a ring that only grows
// when more spans than ever before fall within that stretch; steady running
// allocates nothing. Running backwards uses up the record, so a follower that
// reverses further than its history length behind the point where it turned
// goes on by the network's backward rules alone.
class TrackPath {
 public:
  struct Span {
    TrackId track;
    double from = 0.0, to = 0.0;
  };

  explicit TrackPath(double historyLength = 1000.0) : history_(historyLength) {}

  bool empty() const { return count_ == 0; }
  TrackLocation head() const;
  size_t spanCount() const { return count_; }
  // Span i, counting back from the head (0).
  const Span& span(size_t i) const { return ring_[index(count_ - 1 - i)]; }
  double historyLength() const { return history_; }
  void setHistoryLength(double length) { history_ = length; }

  // Edits used by TrackNetwork::advance.
  void reset(TrackLocation at);
  Span& headSpan() { return ring_[index(count_ - 1)]; }
  void push(TrackLocation at);
  void popHead() { --count_; }
  // Drops the oldest spans that lie wholly beyond historyLength().
  void prune();

 private:
  size_t index(size_t i) const { return (first_ + i) % ring_.size(); }

  std::vector<Span> ring_;
  size_t first_ = 0;  // ring slot of the oldest span
  size_t count_ = 0;
  double history_;
};

// The tracks and junctions of a scene.
class TrackNetwork final : public SceneSystem {
 public:
  struct Junction {
    TrackId track;
    double distance = 0.0;
    TrackId branch;
    double branchStart = 0.0;
    bool toBranch = false;
  };

  // The scene's network, added on first use.
  static TrackNetwork& of(Scene& scene);

  // Tracks. Names are optional; a non-empty name must be unique. Throws
  // std::invalid_argument for a repeated name or too few points.
  TrackId addTrack(std::string name, const std::vector<Vec3>& controlPoints);
  // Invalid id when no track has that name.
  TrackId find(std::string_view name) const;
  size_t trackCount() const { return tracks_.size(); }
  const std::string& name(TrackId track) const { return get(track).name; }
  const TrackCurve& curve(TrackId track) const { return get(track).curve; }
  double length(TrackId track) const { return get(track).curve.length(); }
  TrackPose pose(TrackId track, double distance, uint32_t* hint = nullptr) const {
    return get(track).curve.pose(distance, hint);
  }
  TrackPose pose(TrackLocation at) const { return pose(at.track, at.distance); }
  Vec3 position(TrackId track, double distance) const { return pose(track, distance).position; }
  Vec3 tangent(TrackId track, double distance) const { return pose(track, distance).tangent; }

  // The end of `from` continues at distance `toDistance` of `to`. Joining at
  // distance 0 also makes `from` the predecessor of `to` for backward runs.
  // Relinking replaces the previous link of `from`.
  void link(TrackId from, TrackId to, double toDistance = 0.0);
  std::optional<TrackLocation> next(TrackId track) const { return get(track).next; }
  std::optional<TrackLocation> previous(TrackId track) const { return get(track).previous; }

  // Junctions, set straight at first. Throws std::out_of_range when a
  // distance lies off its track.
  JunctionId addJunction(TrackId track, double distance, TrackId branch, double branchStart = 0.0);
  const Junction& junction(JunctionId id) const;
  void setToBranch(JunctionId id, bool toBranch);
  void toggle(JunctionId id) { setToBranch(id, !junction(id).toBranch); }
  size_t junctionCount() const { return junctions_.size(); }

  // Moves the follower at the head of `path` by a signed distance under the
  // movement rules at the top of this file, recording the way taken. Returns
  // true when a buffer stopped it short.
  bool advance(TrackPath& path, double delta) const;
  // The point `back` scene units behind the head of `path`, measured along
  // the recorded path and beyond it by the backward rules. At the start of
  // the network it stays at the buffer.
  TrackLocation behind(const TrackPath& path, double back) const;
  // The point `back` units behind `from` by the backward rules alone.
  TrackLocation walkBack(TrackLocation from, double back) const;

 private:
  struct JunctionRef {
    double distance;
    int32_t id;
  };
  struct Track {
    std::string name;
    TrackCurve curve;
    std::optional<TrackLocation> next, previous;
    std::vector<JunctionRef> junctions;  // sorted by distance
  };

  const Track& get(TrackId id) const;
  Track& get(TrackId id);

  std::vector<Track> tracks_;
  std::vector<Junction> junctions_;
};

// Moves its object along the network at `speed` scene units per second:
// positive towards increasing distance, negative backwards. Each frame it
// advances by speed times the frame's game duration, puts the object on the
// track and turns it to face the direction of increasing distance (so a
// reversing train keeps facing the way it came). At a buffer the follower
// stops exactly at the end of the track and its speed becomes 0.
class TrackFollower : public Component {
 public:
  float speed = 0.0f;

  // Puts the follower (and its object) at a distance on a track of the
  // scene's network and forgets the way it came. Throws std::invalid_argument
  // for an unknown track.
  void place(TrackId track, double distance);
  void place(std::string_view trackName, double distance);
  bool placed() const { return network_ != nullptr; }

  TrackLocation location() const { return path_.head(); }
  TrackId track() const { return path_.head().track; }
  double distance() const { return path_.head().distance; }
  // The last move ended at a buffer.
  bool atBuffer() const { return atBuffer_; }

  // Moves now by a signed distance, as a frame does; a buffer sets speed 0.
  void advance(double signedDistance);

  const TrackPath& path() const { return path_; }
  // How much of the way it came the follower remembers, in scene units
  // (1000 at first; a consist raises it to cover its train and as much
  // again). Only track changes cost memory, not distance.
  void setHistoryLength(double length) { path_.setHistoryLength(length); }
  TrackNetwork* network() const { return network_; }

  void onStart() override;
  void onFrame() override;

 private:
  void applyPose();

  TrackNetwork* network_ = nullptr;
  TrackPath path_;
  uint32_t hint_ = 0;
  bool atBuffer_ = false;
};

// The wagons of a train, kept at fixed spacings behind the engine along the
// path the engine's follower took, so they run through every junction the
// way the engine went, whatever the junction was switched to afterwards, and
// the spacing along the track stays exact forwards and in reverse. Wagons are
// placed in the late phase of every frame, after the followers have moved.
// Wagons must not have followers of their own, nor be children of the engine.
// Where the path behind runs off the start of the network, a wagon stands at
// the buffer. Spacings stay exact in reverse for as long as the engine's
// record of its path reaches (the train's length plus 1000 units behind the
// point where it turned); beyond that engine and wagons alike go by the
// network's backward rules.
class TrainConsist : public Component {
 public:
  // The train's speed, as the game sets it every frame from the engine's
  // follower. The engine's follower is what moves the train.
  float speed = 0.0f;

  // The engine's follower; its path history is lengthened to cover the train.
  void setEngine(TrackFollower& engine);
  TrackFollower* engine() const { return engine_.get(); }
  // Adds a wagon `spacing` scene units (along the track) behind the previous
  // vehicle, measured between the objects' origins.
  void addWagon(Object& wagon, double spacing);

  size_t wagonCount() const { return wagons_.size(); }
  Object* wagon(size_t i) const { return wagons_[i].object.get(); }
  // Distance along the path from the engine to wagon i.
  double offset(size_t i) const { return wagons_[i].offset; }
  // Where wagon i was last placed.
  TrackLocation wagonLocation(size_t i) const { return wagons_[i].location; }

  // Puts every wagon in place behind the engine now.
  void placeWagons();

  void onStart() override;
  void onLateFrame() override;

 private:
  struct Wagon {
    Ref<Object> object;
    double offset;
    TrackLocation location;
    uint32_t hint;
  };
  void coverTrain();

  Ref<TrackFollower> engine_;
  std::vector<Wagon> wagons_;
};

// A switch point in the scene. Set straight at first; toggle() flips whether a
// follower reaching it from now on takes the branch. Followers (and trains)
// that already passed keep the way they went.
class TrackJunction : public Component {
 public:
  // Adds the junction to the scene's network: at `distance` on `track`,
  // leading onto `branch` at `branchStart`. A toggle before setup carries
  // over. A junction is set up once (std::logic_error otherwise).
  void setup(TrackId track, double distance, TrackId branch, double branchStart = 0.0);
  void setup(std::string_view track, double distance, std::string_view branch,
             double branchStart = 0.0);
  bool configured() const { return network_ != nullptr; }
  JunctionId id() const { return id_; }

  void toggle() { setToBranch(!toBranch()); }
  // Set to send followers onto the branch.
  bool toBranch() const;
  void setToBranch(bool toBranch);

 private:
  TrackNetwork* network_ = nullptr;
  JunctionId id_;
  bool toBranch_ = false;
};

}  // namespace cl
