// The track network (tracks, links, junctions, rails) and the stations along
// it (platforms, stop zones, failure zones, destination markers).
#include <stdexcept>

#include "common/tags.h"
#include "content/build_parts.h"
#include "content/sound_parts.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace cl::content {

namespace {

const Color kRail{0.45f, 0.42f, 0.4f, 1};
const Color kSleeper{0.35f, 0.25f, 0.18f, 1};
const Color kBallast{0.55f, 0.53f, 0.5f, 1};
const Color kPlatform{0.75f, 0.72f, 0.66f, 1};
const Color kMarker{1.0f, 0.8f, 0.1f, 1};

// Rails, sleepers and ballast in pieces of 8 units along every track.
void rails(const BuildKit& k) {
  Object& rails = k.scene.create("Rails");
  for (size_t i = 0; i < k.net.trackCount(); ++i) {
    TrackId id{static_cast<int32_t>(i)};
    double len = k.net.length(id);
    Object& holder = k.scene.create(k.net.name(id), &rails);
    // Each piece is straight and takes the track's direction at its middle. A 20-unit track gives
    // 0 to 8, 8 to 16 and 16 to 20, posed at 4, 12 and 18; the last piece is whatever length
    // remains.
    for (double s = 0; s < len; s += 8.0) {
      double e = std::min(len, s + 8.0);
      double mid = (s + e) / 2;
      Object& piece = k.scene.create("Piece", &holder);
      TrackPose p = k.net.pose(id, mid);
      piece.setPosition(p.position);
      piece.setRotation(Quat::lookRotation(p.tangent));
      // The extra 0.05 makes neighbouring pieces overlap a little, so no slit shows where they
      // meet.
      float l = static_cast<float>(e - s) + 0.05f;
      part(k.scene, &piece, "Ballast", Shape::Box, {0, -0.15f, 0}, {4.2f, 0.3f, l}, kBallast,
           "ballast");
      part(k.scene, &piece, "RailL", Shape::Box, {-0.75f, 0.18f, 0}, {0.12f, 0.16f, l}, kRail,
           "steel");
      part(k.scene, &piece, "RailR", Shape::Box, {0.75f, 0.18f, 0}, {0.12f, 0.16f, l}, kRail,
           "steel");
      // Sleepers start one unit in from the piece's end and repeat every 2, which keeps the
      // spacing even across joints. With l = 8.05 they lie at -3.025, -1.025, 0.975 and 2.975, and
      // the next piece's first one is 2 units further on.
      for (float z = -l / 2 + 1.0f; z < l / 2; z += 2.0f)
        part(k.scene, &piece, "Sleeper", Shape::Box, {0, 0.04f, z}, {2.6f, 0.12f, 0.3f}, kSleeper,
             "wood");
    }
  }
}

// Makes a tagged trigger box centred on distance `at`, reaching length / 2 to either side of it.
// The centre is 2 up and the height 4, so the box stands on the object's own level instead of
// sinking half into the ground.
Object& trigger(const BuildKit& k, std::string name, Object* parent, const char* tag,
                const std::string& track, double at, float length) {
  Object& o = k.scene.create(std::move(name), parent);
  o.setTag(tag);
  k.place(o, track, at);
  auto& box = o.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  box.size = {6, 4, length};
  return o;
}

}  // namespace

TrackParts buildTracks(const BuildKit& k) {
  const LevelData& d = k.level;
  double total = 0;
  for (size_t i = 0; i < d.tracks.size(); ++i) {
    const TrackDef& t = d.tracks[i];
    std::string field = "tracks[" + std::to_string(i) + "]";
    std::vector<Vec3> pts;
    // A track with a start begins at that point of its parent and aims 25 units along the parent's
    // tangent before its own points, so it leaves in the parent's direction. These two points
    // alone are enough for a track that lists none.
    if (t.start) {
      TrackId from = k.track(t.start->track);
      // Tracks are added in file order, so only an earlier one can be found here. The pose below
      // needs a valid id, so this test has to come before it.
      if (!from.valid()) k.fail(field + ".start.track", "a track listed before this one");
      k.checked(t.start->track, t.start->at, field + ".start.at");
      TrackPose p = k.net.pose(from, t.start->at);
      pts.push_back(p.position);
      pts.push_back(p.position + p.tangent * 25.0f);
    }
    pts.insert(pts.end(), t.points.begin(), t.points.end());
    TrackId id;
    try {
      id = k.net.addTrack(t.name, pts);
    } catch (const std::invalid_argument&) {
      k.fail(field + ".points", "at least two distinct points");
    }
    // The rails are built piece by piece: the network's whole length is
    // bounded so that any accepted file builds in bounded time and memory.
    total += k.net.length(id);
    // The sum is tested after each track, so the error names the one that goes over the limit, and
    // rails() runs only once the whole network has passed.
    if (total > kMaxTotalTrackLength)
      k.fail(field + ".points", "tracks of at most " +
                                    std::to_string(static_cast<int>(kMaxTotalTrackLength)) +
                                    " units in all");
  }
  // Links wait until every track is in the network, so either end may name a track listed later.
  // The distance is checked against the track linked to.
  for (size_t i = 0; i < d.links.size(); ++i) {
    const LinkDef& l = d.links[i];
    k.checked(l.to, l.at, "links[" + std::to_string(i) + "].at");
    k.net.link(k.track(l.from), k.track(l.to), l.at);
  }
  TrackParts out;
  Object& root = k.scene.create("Junctions");
  for (size_t i = 0; i < d.junctions.size(); ++i) {
    const JunctionDef& j = d.junctions[i];
    std::string field = "junctions[" + std::to_string(i) + "]";
    k.checked(j.track, j.at, field + ".at");
    k.checked(j.branch, j.branchStart, field + ".branchStart");
    Vec3 a = k.net.position(k.track(j.track), j.at),
         b = k.net.position(k.track(j.branch), j.branchStart);
    // The message gives the junction's x and z cut to whole units, so 120.7 shows as 120.
    if ((a - b).magnitude() > 0.5f)
      k.fail(field + ".branch", "a branch that starts at the junction's point (" +
                                    std::to_string(static_cast<int>(a.x)) + ", " +
                                    std::to_string(static_cast<int>(a.z)) + ")");
    Object& o = k.scene.create(j.name, &root);
    k.place(o, j.track, j.at);
    o.add<TrackJunction>().setup(k.track(j.track), j.at, k.track(j.branch), j.branchStart);
    part(k.scene, &o, "Lever", Shape::Box, {j.left ? -2.6f : 2.6f, 0.5f, 0}, {0.4f, 1.0f, 0.4f},
         {0.9f, 0.9f, 0.2f, 1});
    // One entry per junction definition, in the same order: wireSingleTrack pairs
    // level.junctions[i] with junctions[i].
    out.junctions.push_back(&o);
  }
  rails(k);
  return out;
}

StationParts buildStations(const BuildKit& k) {
  StationParts out;
  Object& root = k.scene.create("Stations");
  out.root = &root;
  Object& zones = k.scene.create("StationZones");
  const auto& stations = k.level.stations;
  for (size_t i = 0; i < stations.size(); ++i) {
    const StationDef& s = stations[i];
    std::string field = "stations[" + std::to_string(i) + "]";
    k.checked(s.track, s.at, field + ".at");
    // The platform's centre is 5.2 from the track's; being 5.5 wide, its near edge is 2.45 away,
    // clear of the engine's 3.2-wide collider. The same sign mirrors the offsets below for a
    // station on the left.
    double side = s.left ? -1 : 1;
    float fs = static_cast<float>(side);
    // Platform, shelter and name board.
    Object& st = k.scene.create(s.name, &root);
    k.place(st, s.track, s.at, side * 5.2);
    placedLoop(st, s.ambience, 0.7f);
    part(k.scene, &st, "Platform", Shape::Box, {0, 0.55f, 0}, {5.5f, 1.1f, 110}, kPlatform,
         "concrete")
        .add<NavSurface>()
        .size = {5.5f, 1.1f, 110};
    part(k.scene, &st, "Shelter", Shape::Box, {fs * 1.5f, 2.6f, 0}, {2.2f, 3.0f, 24},
         {0.7f, 0.55f, 0.45f, 1}, "brick");
    part(k.scene, &st, "Roof", Shape::Box, {0, 4.3f, 0}, {5.6f, 0.3f, 30}, {0.3f, 0.3f, 0.35f, 1},
         "roof");
    part(k.scene, &st, "NameBoard", Shape::Box, {fs * -1.0f, 3.2f, 20}, {0.2f, 1.0f, 4.0f},
         {0.1f, 0.3f, 0.7f, 1}, "sign");
    part(k.scene, &st, "Building", Shape::Box, {fs * 12.0f, 4, 0}, {14, 8, 30},
         {0.8f, 0.75f, 0.62f, 1}, "building");
    // A start station is scenery only, with no stop zone, failure zone or marker.
    if (s.role == StationRole::Start) continue;

    const bool intermediate = s.role == StationRole::Intermediate;
    trigger(k, s.name + "StopZone", &zones, intermediate ? tags::StopPointMulti : tags::StopPoint,
            s.track, s.at, static_cast<float>(s.stopLength));
    // The failure zone lies failAfter beyond the end of the stop zone: a stop at 500 with length
    // 40 and failAfter 30 puts it at 550. On a track only 540 long it is held at 539, where its
    // 2-unit box ends with the track.
    double failAt = s.at + s.stopLength / 2 + s.failAfter;
    double len = k.net.length(k.track(s.track));
    Object& failZone = trigger(k, s.name + "MissionFailed", &zones, tags::MissionFailed, s.track,
                               std::min(failAt, len - 1), 2);
    // Marker and failure zone are handed on as a pair: intermediate pairs keep the file's order,
    // the final one has a single slot.
    Object& marker = k.scene.create(s.name + "Destination", &zones);
    k.place(marker, s.track, s.at);
    part(k.scene, &marker, "Beacon", Shape::Box, {0, 7.5f, 0}, {0.8f, 0.8f, 0.8f}, kMarker,
         "marker");
    (intermediate ? out.intermediates.emplace_back() : out.final) = {&marker, &failZone};
  }
  // buildRouteMap reads final.marker without a null test, so a level with no final station has to
  // be refused here.
  if (!out.final.marker) k.fail("stations", "a final station");
  return out;
}

}  // namespace cl::content
