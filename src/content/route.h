// The route a level's train drives: from the train's place through every
// station in order, along the tracks that hold them and the junctions
// between them.
#pragma once

#include <string>
#include <vector>

#include "content/level_file.h"
#include "platform/scene.h"
#include "platform/track.h"

namespace cl::content {

// One stretch of the route the train must drive, in route order.
struct RouteSpan {
  TrackId track;
  double from = 0, to = 0;  // distances on the track, from < to
};

struct Route {
  std::vector<RouteSpan> spans;
  // Route coordinate (distance from the start of the route) of a point, or
  // a negative number when the point is not on the route.
  double coordinate(TrackLocation at) const;
  double length() const;
};

// The route of a built level (its network must be in `scene`).
bool planRoute(Scene& scene, const LevelData& level, Route& route, std::string& error);

}  // namespace cl::content
