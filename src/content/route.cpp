/*
 * Plans the path of the train as a list of track stretches and measures along it. planRoute walks
 * from the train's place to each station's track in turn, adding a span whenever it leaves a
 * track; coordinate and length then read those spans in order.
 */
#include "content/route.h"

namespace cl::content {

double Route::coordinate(TrackLocation at) const {
  double base = 0;
  for (const RouteSpan& s : spans) {
    // With spans 20 to 100 and 10 to 60, distance 30 on the second track gives 80 + 20 = 100. The
    // small tolerance keeps points on a span's ends, and the first matching span wins.
    if (s.track == at.track && at.distance >= s.from - 1e-6 && at.distance <= s.to + 1e-6)
      return base + (at.distance - s.from);
    base += s.to - s.from;
  }
  return -1;
}

double Route::length() const {
  double n = 0;
  for (const RouteSpan& s : spans) n += s.to - s.from;
  return n;
}

bool planRoute(Scene& scene, const LevelData& d, Route& route, std::string& error) {
  TrackNetwork& net = TrackNetwork::of(scene);
  route.spans.clear();
  TrackId current = net.find(d.train.track);
  double from = d.train.at;
  for (const StationDef& s : d.stations)
    if (!current.valid() || !net.find(s.track).valid()) {
      error = d.file + ": the scene does not hold this level's tracks";
      return false;
    }
  // Every hop leaves a track; more hops than tracks between two stations
  // means the route goes round in circles.
  const int maxHops = static_cast<int>(net.trackCount()) + 1;
  for (const StationDef& s : d.stations) {
    TrackId want = net.find(s.track);
    int hops = 0;
    // A station on the current track adds no span; the stretch stays open until the train leaves
    // the track.
    while (!(want == current)) {
      if (++hops > maxHops) {
        error = d.file + ": stations: expected station \"" + s.name + "\" to be reachable";
        return false;
      }
      // Leave the current track by a junction onto the wanted track, or by
      // its end where it is linked on.
      bool moved = false;
      // A junction behind the train does not count, since the route only runs forward.
      for (const JunctionDef& j : d.junctions)
        if (net.find(j.track) == current && net.find(j.branch) == want && j.at >= from) {
          route.spans.push_back({current, from, j.at});
          current = want;
          from = j.branchStart;
          moved = true;
          break;
        }
      if (!moved) {
        auto next = net.next(current);
        if (!next) {
          error = d.file + ": stations: expected station \"" + s.name +
                  "\" to lie on the route (no junction or link leads to track \"" + s.track + "\")";
          return false;
        }
        route.spans.push_back({current, from, net.length(current)});
        current = next->track;
        from = next->distance;
      }
    }
  }
  // Closes the last stretch at the end of its track, not at the final station.
  route.spans.push_back({current, from, net.length(current)});
  return true;
}

}  // namespace cl::content
