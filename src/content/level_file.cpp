/*
 * Reads a level's JSON text into a LevelData and finds the directory the level files lie in.
 * loadLevelFile reads the bytes and hands them to parseLevel, which parses them and lets read walk
 * the document section by section, with Reader's helpers fetching and checking single values. The
 * first problem throws a LevelError that names the field by its path, and parseLevel turns it into
 * an error text with the file name in front. Track names are gathered before the other sections,
 * because those refer to tracks by name. The caller's LevelData is written only after the whole
 * document has passed.
 */
#include "content/level_file.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace cl::content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Holds the field path and the complaint but no file name, which parseLevel adds when it catches
// this.
struct LevelError {
  std::string message;
};

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case json::value_t::string:
      return "the text \"" + v.get<std::string>() + "\"";
    case json::value_t::array:
      return "a list";
    case json::value_t::object:
      return "an object";
    // The number types end up here and are printed as JSON writes them.
    default:
      return "the number " + v.dump();
  }
}

// Typed access to single JSON values. The path argument serves the messages alone: it grows by
// join and index as read descends, for example to "tracks[2].points[0]".
class Reader {
 public:
  [[noreturn]] static void fail(const std::string& path, const std::string& expected,
                                const json* got) {
    throw LevelError{path + ": expected " + expected +
                     (got ? ", got " + describe(*got) : std::string(", but it is missing"))};
  }

  // The result points into obj, so it lives no longer than the document. It is null only for a
  // missing optional key, which is why callers that pass required as true dereference it
  // unchecked. A key whose value is a JSON null counts as present and then fails the caller's type
  // check.
  static const json* get(const json& obj, const std::string& path, const char* key, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) fail(join(path, key), "a value", nullptr);
      return nullptr;
    }
    return &*it;
  }

  static std::string join(const std::string& path, const char* key) {
    return path.empty() ? std::string(key) : path + "." + key;
  }
  static std::string index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
  }

  static const json& object(const json& v, const std::string& path) {
    if (!v.is_object()) fail(path, "an object", &v);
    return v;
  }
  static const json& list(const json& v, const std::string& path) {
    if (!v.is_array()) fail(path, "a list", &v);
    return v;
  }

  // Both bounds are inclusive. The fallback is returned without a range check, so it has to be a
  // sensible value itself.
  static double number(const json& obj, const std::string& path, const char* key, bool required,
                       double fallback, double lo = -1e9, double hi = 1e9) {
    const json* v = get(obj, path, key, required);
    if (!v) return fallback;
    if (!v->is_number()) fail(join(path, key), "a number", v);
    double d = v->get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      std::ostringstream what;
      what << "a number from " << lo << " to " << hi;
      fail(join(path, key), what.str(), v);
    }
    return d;
  }

  static int integer(const json& obj, const std::string& path, const char* key, bool required,
                     int fallback, int lo, int hi) {
    const json* v = get(obj, path, key, required);
    if (!v) return fallback;
    // The value is compared as a long long, so one too large for an int is refused before the cast
    // below could change it. A number written as 4.0 is a floating-point value in JSON and is
    // refused too.
    if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi)
      fail(join(path, key),
           "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), v);
    return static_cast<int>(v->get<long long>());
  }

  static std::string text(const json& obj, const std::string& path, const char* key, bool required,
                          const std::string& fallback = {}) {
    const json* v = get(obj, path, key, required);
    if (!v) return fallback;
    // A text that is present must not be empty, so an empty result can only be the fallback, as
    // with a level that has no title.
    if (!v->is_string() || v->get<std::string>().empty()) fail(join(path, key), "a name", v);
    return v->get<std::string>();
  }

  static Vec3 vec3(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3) fail(path, "a point [x, y, z]", &v);
    Vec3 p;
    // The pointers let the loop below fill x, y and z by index, so that a bad part is reported
    // with its own place, such as "position[1]".
    float* c[] = {&p.x, &p.y, &p.z};
    for (size_t i = 0; i < 3; ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
        fail(index(path, i), "a number", &v[i]);
      *c[i] = static_cast<float>(v[i].get<double>());
    }
    return p;
  }

  static Vec3 vec3(const json& obj, const std::string& path, const char* key, bool required,
                   Vec3 fallback = {}) {
    const json* v = get(obj, path, key, required);
    return v ? vec3(*v, join(path, key)) : fallback;
  }

  static Color color(const json& obj, const std::string& path, const char* key, Color fallback) {
    const json* v = get(obj, path, key, false);
    if (!v) return fallback;
    // The size is checked here, ahead of vec3, so that the message speaks of a colour and not of a
    // point. The file gives three parts; alpha is set to 1.
    if (!v->is_array() || v->size() != 3) fail(join(path, key), "a colour [r, g, b]", v);
    Vec3 c = vec3(*v, join(path, key));
    for (float x : {c.x, c.y, c.z})
      if (x < 0 || x > 1) fail(join(path, key), "colour parts from 0 to 1", v);
    return {c.x, c.y, c.z, 1};
  }

  static bool side(const json& obj, const std::string& path) {
    // The fallback passes the test below, so a failure means that the key exists. The lookup in
    // the failure call relies on this, since reading a missing key of a const object is undefined.
    std::string s = text(obj, path, "side", false, "left");
    if (s != "left" && s != "right")
      fail(join(path, "side"), "\"left\" or \"right\"", &obj["side"]);
    return s == "left";
  }
};

// Refuses fields outside the given list, so that a misspelled optional field is reported and does
// not quietly leave its default in place. The first unknown key ends the check.
void checkKeys(const json& obj, const std::string& path, std::initializer_list<const char*> keys) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) {
      std::string list;
      for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
      throw LevelError{Reader::join(path, it.key().c_str()) + ": unknown field (expected one of " +
                       list + ")"};
    }
  }
}

// Fills d section by section and throws at the first problem, which can leave d half filled;
// parseLevel then drops it. Tracks must come first, since trackRef checks the later sections
// against their names.
void read(const json& root, LevelData& d) {
  using R = Reader;
  R::object(root, "(top level)");
  checkKeys(root, "",
            {"format", "level", "title", "tracks", "links", "junctions", "train", "stations",
             "zones", "hazards", "crossings", "scenery", "trees", "cameras"});
  const json* format = R::get(root, "", "format", true);
  if (!format->is_number_integer()) R::fail("format", "the format number 1", format);
  d.format = format->get<int>();
  // The format is settled before the other fields are read, so a file of another format is refused
  // for that reason and not for some field within it.
  if (d.format != kLevelFormat)
    R::fail("format", "the format number " + std::to_string(kLevelFormat), format);
  d.level = R::integer(root, "", "level", true, 0, 1, 20);
  d.title = R::text(root, "", "title", false);

  std::set<std::string> trackNames;
  const json& tracks = R::list(*R::get(root, "", "tracks", true), "tracks");
  if (tracks.empty()) R::fail("tracks", "at least one track", &tracks);
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string p = R::index("tracks", i);
    const json& t = R::object(tracks[i], p);
    checkKeys(t, p, {"name", "points", "start"});
    TrackDef def;
    def.name = R::text(t, p, "name", true);
    if (!trackNames.insert(def.name).second)
      R::fail(R::join(p, "name"), "a name no other track has", &t["name"]);
    const json& pts = R::list(*R::get(t, p, "points", true), R::join(p, "points"));
    for (size_t k = 0; k < pts.size(); ++k)
      def.points.push_back(R::vec3(pts[k], R::index(R::join(p, "points"), k)));
    if (const json* s = R::get(t, p, "start", false)) {
      std::string sp = R::join(p, "start");
      R::object(*s, sp);
      // The track name is not looked up yet, because it may belong to a track further down the
      // list. For "at", the last 0 is the lower bound; the upper one stays at the default of 1e9.
      def.start = TrackPoint{R::text(*s, sp, "track", true), R::number(*s, sp, "at", true, 0, 0)};
    }
    // A line needs two points, and a start on another track supplies the first of them. With a
    // start, one listed point is therefore enough.
    size_t need = def.start ? 1 : 2;
    if (def.points.size() < need)
      R::fail(R::join(p, "points"),
              def.start ? "at least one point after the start" : "at least two points", &pts);
    d.tracks.push_back(std::move(def));
  }
  // Reads a required track name and refuses one that no track has. It captures trackNames by
  // reference and is of use only once the loop above has filled it.
  auto trackRef = [&](const json& obj, const std::string& p, const char* key) {
    std::string name = R::text(obj, p, key, true);
    if (!trackNames.count(name)) R::fail(R::join(p, key), "the name of a track", &obj[key]);
    return name;
  };
  // Second pass over the starts, now that all names are known: each must name an existing track
  // other than its own. The indexes of d.tracks and the JSON list match, since the first loop adds
  // one track per entry.
  for (size_t i = 0; i < d.tracks.size(); ++i)
    if (d.tracks[i].start) {
      std::string p = R::join(R::index("tracks", i), "start");
      trackRef(tracks[i]["start"], p, "track");
      if (d.tracks[i].start->track == d.tracks[i].name)
        R::fail(R::join(p, "track"), "another track", &tracks[i]["start"]["track"]);
    }

  if (const json* links = R::get(root, "", "links", false)) {
    R::list(*links, "links");
    for (size_t i = 0; i < links->size(); ++i) {
      std::string p = R::index("links", i);
      const json& l = R::object((*links)[i], p);
      checkKeys(l, p, {"from", "to", "at"});
      d.links.push_back(
          {trackRef(l, p, "from"), trackRef(l, p, "to"), R::number(l, p, "at", false, 0, 0)});
    }
  }

  // Holds junction names only, so a junction may share its name with a track or a station.
  std::set<std::string> objectNames;
  if (const json* js = R::get(root, "", "junctions", false)) {
    R::list(*js, "junctions");
    for (size_t i = 0; i < js->size(); ++i) {
      std::string p = R::index("junctions", i);
      const json& j = R::object((*js)[i], p);
      checkKeys(j, p, {"name", "track", "at", "branch", "branchStart", "side"});
      JunctionDef def;
      def.name = R::text(j, p, "name", true);
      if (!objectNames.insert(def.name).second)
        R::fail(R::join(p, "name"), "a name no other junction has", &j["name"]);
      def.track = trackRef(j, p, "track");
      def.at = R::number(j, p, "at", true, 0, 0);
      def.branch = trackRef(j, p, "branch");
      def.branchStart = R::number(j, p, "branchStart", false, 0, 0);
      def.left = R::side(j, p);
      d.junctions.push_back(def);
    }
  }

  {
    const json& t = R::object(*R::get(root, "", "train", true), "train");
    checkKeys(t, "train", {"track", "at", "coaches", "spacing"});
    d.train.track = trackRef(t, "train", "track");
    d.train.at = R::number(t, "train", "at", true, 0, 0);
    // Both bounds are 4, so the field may be left out or say 4; any other number is an error.
    d.train.coaches = R::integer(t, "train", "coaches", false, 4, 4, 4);
    d.train.spacing = R::number(t, "train", "spacing", false, 16, 4, 60);
  }

  const json& stations = R::list(*R::get(root, "", "stations", true), "stations");
  // Counted during the loop and judged after it, because the rule is about the list as a whole.
  int finals = 0, starts = 0, intermediates = 0;
  for (size_t i = 0; i < stations.size(); ++i) {
    std::string p = R::index("stations", i);
    const json& s = R::object(stations[i], p);
    checkKeys(s, p, {"name", "role", "track", "at", "stopLength", "failAfter", "side"});
    StationDef def;
    def.name = R::text(s, p, "name", true);
    std::string role = R::text(s, p, "role", true);
    if (role == "start")
      def.role = StationRole::Start, ++starts;
    else if (role == "intermediate")
      def.role = StationRole::Intermediate, ++intermediates;
    else if (role == "final")
      def.role = StationRole::Final, ++finals;
    else
      R::fail(R::join(p, "role"), "\"start\", \"intermediate\" or \"final\"", &s["role"]);
    def.track = trackRef(s, p, "track");
    def.at = R::number(s, p, "at", true, 0, 0);
    def.stopLength = R::number(s, p, "stopLength", false, 40, 5, 500);
    def.failAfter = R::number(s, p, "failAfter", false, 30, 1, 500);
    def.left = R::side(s, p);
    d.stations.push_back(def);
  }
  // This also refuses an empty list, as it has no start. One start and one final station mean at
  // least two entries, so the front and back calls below have something to return.
  if (starts != 1 || finals != 1 || intermediates > 1)
    R::fail("stations", "one start, at most one intermediate and one final station", &stations);
  if (d.stations.front().role != StationRole::Start || d.stations.back().role != StationRole::Final)
    R::fail("stations", "the start station first and the final one last (route order)", &stations);

  if (const json* zs = R::get(root, "", "zones", false)) {
    R::list(*zs, "zones");
    for (size_t i = 0; i < zs->size(); ++i) {
      std::string p = R::index("zones", i);
      const json& z = R::object((*zs)[i], p);
      checkKeys(z, p, {"tag", "track", "at", "length", "name"});
      ZoneDef def;
      def.tag = R::text(z, p, "tag", true);
      static const std::set<std::string> kTags = {
          "SpeedLimit", "TrackBusy", "TrackChangeLeft", "TrackChangeRight", "Deer", "points"};
      if (!kTags.count(def.tag))
        R::fail(
            R::join(p, "tag"),
            "a zone tag (SpeedLimit, TrackBusy, TrackChangeLeft, TrackChangeRight, Deer, points)",
            &z["tag"]);
      def.track = trackRef(z, p, "track");
      def.at = R::number(z, p, "at", true, 0, 0);
      def.length = R::number(z, p, "length", false, 6, 0.5, 500);
      // An unnamed zone takes its tag as its name, so several zones can carry the same one; names
      // are not checked for duplicates here.
      def.name = R::text(z, p, "name", false, def.tag);
      d.zones.push_back(def);
    }
  }
  if (const json* hs = R::get(root, "", "hazards", false)) {
    R::list(*hs, "hazards");
    for (size_t i = 0; i < hs->size(); ++i) {
      std::string p = R::index("hazards", i);
      const json& h = R::object((*hs)[i], p);
      checkKeys(h, p, {"kind", "name", "track", "at"});
      HazardDef def;
      def.kind = R::text(h, p, "kind", true);
      if (def.kind != "stabledTrain") R::fail(R::join(p, "kind"), "\"stabledTrain\"", &h["kind"]);
      def.name = R::text(h, p, "name", false, "StabledTrain");
      def.track = trackRef(h, p, "track");
      def.at = R::number(h, p, "at", true, 0, 0);
      d.hazards.push_back(def);
    }
  }
  if (const json* cs = R::get(root, "", "crossings", false)) {
    R::list(*cs, "crossings");
    for (size_t i = 0; i < cs->size(); ++i) {
      std::string p = R::index("crossings", i);
      const json& c = R::object((*cs)[i], p);
      checkKeys(c, p, {"name", "track", "at"});
      d.crossings.push_back({R::text(c, p, "name", false, "LevelCrossing"), trackRef(c, p, "track"),
                             R::number(c, p, "at", true, 0, 0)});
    }
  }
  if (const json* sc = R::get(root, "", "scenery", false)) {
    R::list(*sc, "scenery");
    for (size_t i = 0; i < sc->size(); ++i) {
      std::string p = R::index("scenery", i);
      const json& s = R::object((*sc)[i], p);
      checkKeys(s, p, {"shape", "name", "position", "size", "rotation", "color"});
      SceneryDef def;
      def.shape = R::text(s, p, "shape", true);
      if (def.shape != "box" && def.shape != "cylinder" && def.shape != "plane" &&
          def.shape != "sphere")
        R::fail(R::join(p, "shape"), "\"box\", \"cylinder\", \"sphere\" or \"plane\"", &s["shape"]);
      def.name = R::text(s, p, "name", false, "Scenery");
      def.position = R::vec3(s, p, "position", true);
      def.size = R::vec3(s, p, "size", false, {1, 1, 1});
      def.rotation = R::vec3(s, p, "rotation", false);
      // Passing the current colour as the fallback keeps SceneryDef's own default when the field
      // is missing.
      def.color = R::color(s, p, "color", def.color);
      d.scenery.push_back(def);
    }
  }
  if (const json* t = R::get(root, "", "trees", false)) {
    R::object(*t, "trees");
    checkKeys(*t, "trees", {"count", "seed", "area", "clearance"});
    d.trees.count = R::integer(*t, "trees", "count", true, 0, 0, 20000);
    // The upper limit, 1 << 30 or 1073741824, still fits the int that integer returns. A missing
    // seed becomes 1, so the value is the same on each load.
    d.trees.seed = static_cast<uint64_t>(R::integer(*t, "trees", "seed", false, 1, 0, 1 << 30));
    const json& a = *R::get(*t, "trees", "area", true);
    // The type and size tests must come first, since the elements are then read by index. The
    // order is both minimums, then both maximums.
    if (!a.is_array() || a.size() != 4 || !a[0].is_number() || !a[1].is_number() ||
        !a[2].is_number() || !a[3].is_number())
      R::fail("trees.area", "[xmin, zmin, xmax, zmax]", &a);
    d.trees.xmin = a[0].get<float>();
    d.trees.zmin = a[1].get<float>();
    d.trees.xmax = a[2].get<float>();
    d.trees.zmax = a[3].get<float>();
    // Equal bounds fail as well: [0, 0, 0, 50] has no width. The comparison uses the floats, so
    // bounds that differ too little for a float count as equal.
    if (d.trees.xmax <= d.trees.xmin || d.trees.zmax <= d.trees.zmin)
      R::fail("trees.area", "xmin below xmax and zmin below zmax", &a);
    d.trees.clearance = static_cast<float>(R::number(*t, "trees", "clearance", false, 10, 0, 1000));
  }
  if (const json* c = R::get(root, "", "cameras", false)) {
    R::object(*c, "cameras");
    checkKeys(*c, "cameras", {"follow", "exit"});
    if (const json* f = R::get(*c, "cameras", "follow", false)) {
      R::object(*f, "cameras.follow");
      d.cameras.followOffset = R::vec3(*f, "cameras.follow", "offset", true);
    }
    if (const json* e = R::get(*c, "cameras", "exit", false)) {
      R::object(*e, "cameras.exit");
      // Set only when the file has an exit camera; its position and lookAt are then both required.
      d.cameras.hasExit = true;
      d.cameras.exitPosition = R::vec3(*e, "cameras.exit", "position", true);
      d.cameras.exitLookAt = R::vec3(*e, "cameras.exit", "lookAt", true);
    }
  }
}

}  // namespace

// Returns false with error set, or true with out replaced. On failure out keeps its old content,
// and on success error is not touched.
bool parseLevel(const std::string& text, const std::string& file, LevelData& out,
                std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column.
    size_t at = e.byte > 0 ? e.byte - 1 : 0, line = 1, col = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    std::string what = e.what();
    // The place is already given in front, so only the part of the library's message after its
    // last ": " is kept, or all of it if there is none.
    size_t colon = what.rfind(": ");
    error = file + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON (" +
            (colon != std::string::npos ? what.substr(colon + 2) : what) + ")";
    return false;
  }
  LevelData d;
  d.file = file;
  try {
    read(root, d);
  } catch (const LevelError& e) {
    error = file + ": " + e.message;
    return false;
  } catch (const json::exception& e) {
    error = file + ": " + e.what();
    return false;
  }
  out = std::move(d);
  return true;
}

bool loadLevelFile(const std::string& file, LevelData& out, std::string& error) {
  // An empty file is not an error at this point: it yields an empty text, which parseLevel then
  // refuses as invalid JSON.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return parseLevel(ss.str(), file, out, error);
}

// The first match wins: a non-empty environment variable, taken without a check, then two places
// relative to the executable, then the path set at build time. The error_code calls keep a failed
// lookup from throwing, so it just moves on to the next choice.
std::string assetsDirectory() {
  if (const char* env = std::getenv("COMMUTER_LINE_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path dir = exe.parent_path();
    // A candidate counts only if it contains a "levels" directory. For a program in /usr/bin these
    // are /usr/bin/assets and then /usr/share/commuter-line/assets, once the ".." is normalized
    // away.
    for (const fs::path& candidate :
         {dir / "assets", dir / ".." / "share" / "commuter-line" / "assets"})
      if (fs::is_directory(candidate / "levels", ec)) return candidate.lexically_normal().string();
  }
  return CL_SOURCE_ASSETS;
}

std::string levelFilePath(int level) {
  char name[32];
  // Pads to two digits, so level 3 gives level03.json and level 12 gives level12.json.
  std::snprintf(name, sizeof name, "level%02d.json", level);
  return (fs::path(assetsDirectory()) / "levels" / name).string();
}

}  // namespace cl::content
