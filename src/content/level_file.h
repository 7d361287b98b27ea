// Level files: one JSON file a level, describing its track network, its
// stations and the actors placed along the line (zones, hazards, crossings,
// scenery, trees, camera settings). The builder turns one into a scene.
//
// Format 2. Every section and every actor kind is declared once as a field
// table (level_sections.cpp, actors/*.cpp); docs/level-format.md and
// assets/levels/level.schema.json are written from those tables by the
// level-format tool.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/level_catalogue.h"
#include "content/actor_kind.h"
#include "platform/math.h"
#include "platform/rendering.h"

namespace cl::content {

constexpr int kLevelFormat = 2;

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
  // "lever": the lever at the lit arrow; "TrackChange" or "TrackChnage1":
  // the driving display's button that zone tag shows.
  static constexpr const char* kLever = "lever";
  std::string switchedBy = kLever;
  bool byLever() const { return switchedBy == kLever; }
};

struct TrainDef {
  std::string track;
  double at = 0;
  int coaches = 4;
  double spacing = 16;
  const AudioClip* runningSound = nullptr;
  const AudioClip* idleSound = nullptr;
  const AudioClip* brakeSound = nullptr;
  const AudioClip* hornSound = nullptr;
  const AudioClip* crashSound = nullptr;
  const AudioClip* clickSound = nullptr;
  const AudioClip* doorOpenSound = nullptr;
  const AudioClip* doorCloseSound = nullptr;
  const AudioClip* doorChime = nullptr;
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
  const AudioClip* ambience = nullptr;
};

struct LevelData {
  std::string file;
  int format = 0;
  int level = 0;
  LevelKind kind = LevelKind::Station;
  std::string title;
  std::vector<TrackDef> tracks;
  std::vector<LinkDef> links;
  std::vector<JunctionDef> junctions;
  TrainDef train;
  std::vector<StationDef> stations;  // in route order: start, intermediates, final
  std::vector<ActorDef> actors;

  // The first station of the role.
  const StationDef* station(StationRole role) const {
    for (auto& s : stations)
      if (s.role == role) return &s;
    return nullptr;
  }
};

// The table of the whole file, top-level sections first.
const Section& levelFileSection();

// Reads and checks a level file. On bad input returns false with one error
// line naming the file, the field and what was expected.
bool loadLevelFile(const std::string& file, LevelData& out, std::string& error);
bool parseLevel(const std::string& text, const std::string& file, LevelData& out,
                std::string& error);

// The level file of a level number in the assets folder.
std::string levelFilePath(int level);

}  // namespace cl::content
