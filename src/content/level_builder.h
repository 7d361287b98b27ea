// Turns a level file into a scene: the track network, the passenger train rig
// with its controls and event handler, the stations with their stop and
// failure zones, the zones and hazards along the route, the canvas with every
// control, the level controller with its references, scenery and cameras.
#pragma once

#include <string>
#include <vector>

#include "content/level_file.h"
#include "platform/scene.h"
#include "platform/track.h"

namespace cl::content {

// Names of the objects the builder makes that tools look up.
inline constexpr const char* kTrainRig = "PassangerTrain";
inline constexpr const char* kEnginePath = "PassangerTrain/TrainEngine";
inline constexpr const char* kGameMaster = "GameMaster";

// Builds the level into an empty scene. Returns false with one error naming
// the file, the field and what was expected when the data cannot be built
// (a distance off its track, a branch that does not start at its junction).
bool buildLevel(Scene& scene, const LevelData& level, std::string& error);

// One stretch of the route the train must drive, in route order.
struct RouteSpan {
  TrackId track;
  double from = 0, to = 0;  // distances on the track, from < to
};

// The route from the train's start through every station, following the
// tracks that hold the stations, with the junctions it takes.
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
