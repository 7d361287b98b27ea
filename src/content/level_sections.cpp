// The top-level sections of a level file, declared as field tables, and the
// reading of a level file by them.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "common/assets_directory.h"
#include "common/level_catalogue.h"
#include "common/section_reader.h"
#include "common/tags.h"
#include "content/actor_kind.h"
#include "content/level_bounds.h"
#include "content/level_file.h"
#include "platform/data_file.h"
#include "platform/error_text.h"

namespace cl::content {

namespace {

// The quote marks are added after the text has gone through shortened(), so both stand whatever it
// does to the text. This is for values the level file gave; the names the catalogue expects are
// put in messages in full.
std::string quoted(const std::string& s) {
  std::string out(1, '"');
  out += shortened(s);
  out += '"';
  return out;
}

// The NameOf::Track mark makes the format reference say "track name" where it would say "text".
// The member pointer belongs to TrackPoint, so the sections of other structs spell out the same
// need() and naming() chain themselves.
Field trackName(std::string name, std::string TrackPoint::*m, std::string description) {
  return textField(std::move(name), m, std::move(description)).need().naming(NameOf::Track);
}

// The table is a function-local static: it is built on the first call and keeps its address until
// the program ends, so a field of another table can refer to it. The other section functions here
// work the same way.
const Section& trackPointSection() {
  static const Section s{
      "start",
      "A point on another track.",
      {trackName("track", &TrackPoint::track, "the track the point is on"),
       numberField("at", &TrackPoint::at, 0, kMaxDistance, "distance along that track").need()},
      "",
      nullptr};
  return s;
}

// The name is declared unique, not as a reference, because this is where a track gets the name
// that other fields refer to. The rule in words is printed in the reference after "Checked:", so
// it has to change together with the check below it.
const Section& trackSection() {
  static const Section s{
      "track",
      "A spline track through its points; a track with `start` begins at that point of another "
      "track, heading the same way (a branch).",
      {textField("name", &TrackDef::name, "the track's name, used by every reference to it")
           .need()
           .uniqueIn("tracks"),
       pointsField("points", &TrackDef::points, kMaxTrackPoints,
                   "the points the track runs through")
           .need(),
       objectField("start", &TrackDef::start, trackPointSection(),
                   "where a branch leaves another track")},
      "at least two points, or one after a `start`; a branch starts on another track",
      [](const void* t, const std::string& path) -> std::string {
        // The table hands over the struct as an untyped pointer. The cast is right as long as the
        // type is the one whose members the fields above are bound to.
        const TrackDef& d = *static_cast<const TrackDef*>(t);
        // A branch takes its beginning from the other track, so one point of its own is enough.
        // With a `start` and one point the test is 1 < 1 and passes; without a `start` the same
        // list gives 1 < 2 and an error ending in "got 1".
        size_t need = d.start ? 1 : 2;
        if (d.points.size() < need)
          return path + ".points: expected " +
                 (d.start ? "at least one point after the start" : "at least two points") +
                 ", got " + std::to_string(d.points.size());
        // Tested after the point count, so a track with both mistakes reports its points first.
        // The optional is tested before it is read, as a track without `start` has nothing to
        // compare.
        if (d.start && d.start->track == d.name)
          return path + ".start.track: expected another track, got the text " + quoted(d.name);
        return "";
      }};
  return s;
}

// When `at` is left out it is 0, which joins the end of `from` to the very beginning of `to`.
const Section& linkSection() {
  static const Section s{
      "link",
      "The end of `from` continues at `at` of `to`.",
      {textField("from", &LinkDef::from, "the track whose end is linked")
           .need()
           .naming(NameOf::Track),
       textField("to", &LinkDef::to, "the track it continues on").need().naming(NameOf::Track),
       withDefault(numberField("at", &LinkDef::at, 0, kMaxDistance, "distance along `to`"), 0)},
      "",
      nullptr};
  return s;
}

// The order matters: the side fields pair this list, entry by entry, with {true, false}, so "left"
// is stored as true and "right" as false. Swapping the words would turn round the sides of
// junctions and platforms alike.
const std::vector<std::string> kSides{"left", "right"};
// One list serves as both the spellings and the stored values, so switchedBy holds the very word
// from the file and byLever() can compare it with kLever.
const std::vector<std::string> kSwitchedBy{JunctionDef::kLever, tags::TrackChange,
                                           tags::TrackChnage1};

// The two distances are measured on different tracks: `at` on `track`, `branchStart` on `branch`.
// The defaults here repeat the initial values in JunctionDef, so a change to one belongs in the
// other as well.
const Section& junctionSection() {
  static const Section s{
      "junction",
      "A switch point, listed in the order the train meets them; a track-change zone before each "
      "lights its arrow.",
      {textField("name", &JunctionDef::name, "the junction object's name")
           .need()
           .uniqueIn("junctions"),
       textField("track", &JunctionDef::track, "the track the switch is on")
           .need()
           .naming(NameOf::Track),
       numberField("at", &JunctionDef::at, 0, kMaxDistance, "distance of the switch along `track`")
           .need(),
       textField("branch", &JunctionDef::branch, "the track taken when switched")
           .need()
           .naming(NameOf::Track),
       withDefault(numberField("branchStart", &JunctionDef::branchStart, 0, kMaxDistance,
                               "distance along `branch` where it leaves"),
                   0),
       withDefault(choiceField("side", &JunctionDef::left, kSides, {true, false},
                               "side of the arrow and the lever"),
                   "left"),
       withDefault(choiceField("switchedBy", &JunctionDef::switchedBy, kSwitchedBy, kSwitchedBy,
                               "what switches it: the lever at the lit arrow, or the button a "
                               "\"TrackChange\" zone or the next \"TrackChnage1\" zone shows"),
                   JunctionDef::kLever)},
      "",
      nullptr};
  return s;
}

// Both bounds of `coaches` are 4, so a file may leave the field out or write 4, and any other
// number is out of range.
const Section& trainSection() {
  static const Section s{
      "train",
      "The player's train: an engine and its coaches, standing at a platform.",
      {textField("track", &TrainDef::track, "the track the engine stands on")
           .need()
           .naming(NameOf::Track),
       numberField("at", &TrainDef::at, 0, kMaxDistance, "distance of the engine along the track")
           .need(),
       withDefault(integerField("coaches", &TrainDef::coaches, 4, 4, "coaches behind the engine"),
                   4),
       withDefault(numberField("spacing", &TrainDef::spacing, 4, 60, "distance between wagons"),
                   16),
       clipField("runningSound", &TrainDef::runningSound, "train_running.wav",
                 "the running sound, looping; its pitch follows the speed (1 at 20 a second)"),
       clipField("idleSound", &TrainDef::idleSound, "train_idle.wav",
                 "the standing sound, looping"),
       clipField("brakeSound", &TrainDef::brakeSound, "brake_squeal.wav",
                 "the brakes' sound, looping while they are on"),
       clipField("hornSound", &TrainDef::hornSound, "train_horn.wav",
                 "the horn, looping while it is held"),
       clipField("crashSound", &TrainDef::crashSound, "metal_crash.wav", "the sound of a crash"),
       clipField("clickSound", &TrainDef::clickSound, "button_click.wav",
                 "the click of the level's buttons"),
       clipField("doorOpenSound", &TrainDef::doorOpenSound, "door_open.wav", "the doors opening"),
       clipField("doorCloseSound", &TrainDef::doorCloseSound, "door_close.wav",
                 "the doors closing"),
       clipField("doorChime", &TrainDef::doorChime, "door_chime.wav",
                 "the chime as the doors open and close")},
      "",
      nullptr};
  return s;
}

// The two lengths add up: with the defaults the "MissionFailed" zone lies 40 + 30 = 70 past the
// beginning of the stop zone. No field here can tell whether a role fits its place in the list;
// checkLevel does that, as it sees all the stations.
const Section& stationSection() {
  static const Section s{
      "station",
      "A station with its platform; every station but the start has a stop zone and a "
      "\"MissionFailed\" zone behind it.",
      {textField("name", &StationDef::name, "the station's name, as the catalogue names it").need(),
       choiceField("role", &StationDef::role, {"start", "intermediate", "final"},
                   {StationRole::Start, StationRole::Intermediate, StationRole::Final},
                   "where the station is on the route")
           .need(),
       textField("track", &StationDef::track, "the track the platform is beside")
           .need()
           .naming(NameOf::Track),
       numberField("at", &StationDef::at, 0, kMaxDistance, "distance of the platform's centre")
           .need(),
       withDefault(numberField("stopLength", &StationDef::stopLength, 5, 500,
                               "length of the stop zone along the track"),
                   40),
       withDefault(numberField("failAfter", &StationDef::failAfter, 1, 500,
                               "the \"MissionFailed\" zone this far past the stop zone's end"),
                   30),
       withDefault(
           choiceField("side", &StationDef::left, kSides, {true, false}, "side of the platform"),
           "left"),
       clipField("ambience", &StationDef::ambience, "station_ambience.wav",
                 "the sound of the people on the platform, looping")},
      "",
      nullptr};
  return s;
}

// The stations in route order, and the names and kind the catalogue gives.
std::string checkLevel(const LevelData& d) {
  // The result is the first problem found, or an empty text when the level passes. Roles come
  // before names because the name checks take the first entry as the start and the last as the
  // final station.
  const auto& st = d.stations;
  if (st.front().role != StationRole::Start)
    return "stations[0].role: expected \"start\" (the start station comes first)";
  if (st.back().role != StationRole::Final)
    return "stations[" + std::to_string(st.size() - 1) +
           "].role: expected \"final\" (the final station comes last)";
  // The bound i + 1 < size leaves out the last entry: four stations have numbers 1 and 2 checked,
  // two stations have none.
  for (size_t i = 1; i + 1 < st.size(); ++i)
    if (st[i].role != StationRole::Intermediate)
      return "stations[" + std::to_string(i) +
             "].role: expected \"intermediate\" (one start first, one final last)";
  // The null test has to come before the checks below, which all read the entry.
  const LevelEntry* e = catalogueEntry(d.level);
  if (!e) return "level: expected a level of the catalogue";
  if (d.kind != e->kind)
    return std::string("kind: expected \"") + levelKindName(e->kind) + "\" (level " +
           std::to_string(d.level) + " in the catalogue), got \"" + levelKindName(d.kind) + "\"";
  // The comparison is exact, so case and spaces count. `role` only words the message, while `i`
  // gives the place in the list to point at.
  auto named = [&](size_t i, const char* want, const char* role) -> std::string {
    if (st[i].name == want) return "";
    return "stations[" + std::to_string(i) + "].name: expected \"" + want + "\" (level " +
           std::to_string(d.level) + "'s " + role + " in the catalogue), got the text " +
           quoted(st[i].name);
  };
  // An entry may have no start station name; the file may then call its first station anything.
  // The final name is compared for every level.
  if (e->startStation) {
    std::string p = named(0, e->startStation, "start station");
    if (!p.empty()) return p;
  }
  // A race differs here in the wording of the error, not in what is compared.
  std::string p = named(st.size() - 1, e->finalStation,
                        e->kind == LevelKind::Race ? "station to reach" : "final station");
  if (!p.empty()) return p;
  if (e->intermediateStation) {
    // One match anywhere between the ends is enough, and other intermediate stations may have any
    // name. The return ends the whole check, so a new rule has to go above this block. With two
    // stations the loop does not run and the error follows.
    for (size_t i = 1; i + 1 < st.size(); ++i)
      if (st[i].name == e->intermediateStation) return "";
    return std::string("stations: expected an intermediate station \"") + e->intermediateStation +
           "\" (level " + std::to_string(d.level) + " in the catalogue)";
  }
  return "";
}

// Filled in by hand, since an actor's fields depend on its "kind" and no single section describes
// the list. `open` gives the address of the actors list inside the level, so the pointer passed to
// it must be to a LevelData.
Field actorsField() {
  Field f;
  f.name = "actors";
  f.type = FieldType::Actors;
  f.max = kMaxActors;
  f.description = "the things placed along the line, each with a \"kind\"";
  f.open = [](void* t) -> void* { return &static_cast<LevelData*>(t)->actors; };
  // The address is kept in a table that lasts as long as the program, so the list of kinds must
  // last as long.
  f.kinds = &actorItemKinds();
  return f;
}

}  // namespace

// Both bounds of `format` are kLevelFormat, so with format 2 a file saying 1 or 3 is refused. The
// check, its message and the title of the reference follow that one constant.
const Section& levelFileSection() {
  static const Section s{
      "level file",
      "The top level of a level file.",
      {integerField("format", &LevelData::format, kLevelFormat, kLevelFormat,
                    "the format of the file")
           .need()
           .expect("the format number " + std::to_string(kLevelFormat)),
       integerField("level", &LevelData::level, firstLevel(), lastLevel(),
                    "the level number in the catalogue")
           .need(),
       choiceField("kind", &LevelData::kind, {"station", "race"},
                   {LevelKind::Station, LevelKind::Race},
                   "station or race level, as the catalogue has it")
           .need(),
       textField("title", &LevelData::title, "a readable name"),
       [] {
         // The lambda is called on the spot, so that the lower bound and the required mark can be
         // set on the field before it enters the table. `links` and `junctions` need neither and
         // are listed directly.
         Field f = listField("tracks", &LevelData::tracks, trackSection(), kMaxTracks,
                             "the track network");
         f.min = 1;
         f.required = true;
         return f;
       }(),
       listField("links", &LevelData::links, linkSection(), kMaxLinks,
                 "where a track's end continues on another"),
       listField("junctions", &LevelData::junctions, junctionSection(), kMaxJunctions,
                 "switch points in the order the train meets them"),
       objectField("train", &LevelData::train, trainSection(), "the player's train").need(),
       [] {
         Field f = listField("stations", &LevelData::stations, stationSection(), kMaxStations,
                             "the stations in route order: start, intermediates, final");
         // The shortest route is a start and a final station. checkLevel takes the first and last
         // entries without testing for an empty list, so it depends on this bound.
         f.min = 2;
         f.required = true;
         return f;
       }(),
       actorsField()},
      "one start station first, one final station last, only intermediate ones between; the "
      "kind and the station names as the catalogue has them",
      [](const void* t, const std::string&) {
        // The path is ignored because this is the root: the messages of checkLevel already begin
        // at a top-level field, such as "stations[0].role".
        return checkLevel(*static_cast<const LevelData*>(t));
      }};
  return s;
}

bool parseLevel(const std::string& text, const std::string& file, LevelData& out,
                std::string& error) {
  // Reading goes into a fresh level that is moved out on success. A failed read leaves `out` as it
  // was, and a field missing from the file cannot keep a value from a level read earlier.
  LevelData d;
  d.file = file;
  // The level is passed without its type, so the section and the struct have to belong together.
  if (!parseWithSection(text, file, levelFileSection(), &d, error)) return false;
  out = std::move(d);
  return true;
}

// `file` both opens the file and names it in errors, whether the reading or the parsing fails.
bool loadLevelFile(const std::string& file, LevelData& out, std::string& error) {
  std::string text;
  if (!readDataFile(file, "a level file", text, error)) return false;
  return parseLevel(text, file, out, error);
}

std::string levelFilePath(int level) {
  char name[32];
  // The number is padded to two digits: 3 gives level03.json, 12 gives level12.json. Even the
  // longest int makes 21 characters and the closing zero, which fits the buffer.
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return (std::filesystem::path(assetsDirectory()) / "levels" / name).string();
}

}  // namespace cl::content
