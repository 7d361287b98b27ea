// Level files: one JSON file a level, describing its track network, stations,
// zones, hazards, scenery and cameras. The builder turns one into a scene.
//
// Format 1, at the top level:
//   format      1
//   level       the level number, 1 to 20
//   title       a readable name
//   tracks      [{name, points: [[x,y,z]...], start?: {track, at}}]
//               a track with `start` begins at that point of another track,
//               heading the same way (for branches)
//   links       [{from, to, at?}]        end of `from` continues at `at` of `to`
//   junctions   [{name, track, at, branch, branchStart?, side: "left"|"right"}]
//               in the order the train meets them
//   train       {track, at, coaches, spacing}
//   stations    [{name, role: "start"|"intermediate"|"final", track, at,
//                 stopLength?, failAfter?, side?: "left"|"right"}] in route order
//   zones       [{tag, track, at, length?, name?}] speed limits, busy tracks,
//               track-change zones (tag "TrackChangeLeft"/"TrackChangeRight")
//   hazards     [{kind: "stabledTrain", name, track, at}] solid bodies tagged
//               "trainCol"
//   crossings   [{name, track, at}] level crossings: a road across the line
//               with planks, barriers and crossing signs
//   scenery     [{shape: "box"|"cylinder"|"plane", position, size, rotation?, color?}]
//   trees       {count, seed, area: [xmin, zmin, xmax, zmax], clearance}
//   cameras     {follow: {offset: [x,y,z]}, exit: {position, lookAt}}
// Positions are in scene units; colours are [r, g, b] from 0 to 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"

namespace cl::content {

constexpr int kLevelFormat = 1;

struct TrackPoint {
  std::string track;
  double at = 0;
};

struct TrackDef {
  std::string name;
  std::vector<Vec3> points;
  std::optional<TrackPoint> start;
};

struct LinkDef {
  std::string from, to;
  double at = 0;
};

struct JunctionDef {
  std::string name;
  std::string track;
  double at = 0;
  std::string branch;
  double branchStart = 0;
  bool left = true;  // the arrow and lever side
};

struct TrainDef {
  std::string track;
  double at = 0;
  int coaches = 4;
  double spacing = 16;
};

enum class StationRole { Start, Intermediate, Final };

struct StationDef {
  std::string name;
  StationRole role = StationRole::Start;
  std::string track;
  double at = 0;
  double stopLength = 40;  // length of the stop zone along the track
  double failAfter = 30;   // the "MissionFailed" zone this far past the zone's end
  bool left = true;        // side of the platform
};

struct ZoneDef {
  std::string tag;
  std::string track;
  double at = 0;
  double length = 6;
  std::string name;
};

struct HazardDef {
  std::string kind;
  std::string name;
  std::string track;
  double at = 0;
};

struct CrossingDef {
  std::string name;
  std::string track;
  double at = 0;
};

struct SceneryDef {
  std::string shape;
  std::string name;
  Vec3 position, size{1, 1, 1}, rotation;
  Color color{0.6f, 0.6f, 0.6f, 1};
};

struct TreesDef {
  int count = 0;
  uint64_t seed = 1;
  float xmin = 0, zmin = 0, xmax = 0, zmax = 0;
  float clearance = 10;
};

struct CamerasDef {
  Vec3 followOffset{0, 7, -22};
  bool hasExit = false;
  Vec3 exitPosition, exitLookAt;
};

struct LevelData {
  std::string file;
  int format = 0;
  int level = 0;
  std::string title;
  std::vector<TrackDef> tracks;
  std::vector<LinkDef> links;
  std::vector<JunctionDef> junctions;
  TrainDef train;
  std::vector<StationDef> stations;
  std::vector<ZoneDef> zones;
  std::vector<HazardDef> hazards;
  std::vector<CrossingDef> crossings;
  std::vector<SceneryDef> scenery;
  TreesDef trees;
  CamerasDef cameras;

  const StationDef* station(StationRole role) const {
    for (auto& s : stations)
      if (s.role == role) return &s;
    return nullptr;
  }
};

// Reads and checks a level file. On bad input returns false with one error
// naming the file, the field and what was expected.
bool loadLevelFile(const std::string& file, LevelData& out, std::string& error);
bool parseLevel(const std::string& text, const std::string& file, LevelData& out,
                std::string& error);

// Where the level files are: $COMMUTER_LINE_ASSETS/levels, the assets folder
// beside the executable or one level up in share/commuter-line, else the
// source tree's.
std::string assetsDirectory();
std::string levelFilePath(int level);

}  // namespace cl::content
