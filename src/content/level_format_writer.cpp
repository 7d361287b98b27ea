#include "content/level_format_writer.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "content/actor_kind.h"
#include "content/level_bounds.h"
#include "content/level_file.h"
#include "platform/data_file.h"

namespace cl::content {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ------------------------------------------------------------- reference

std::string typeName(const Field& f) {
  switch (f.type) {
    case FieldType::Integer:
      return "whole number";
    case FieldType::Number:
      return "number";
    case FieldType::Text:
      return f.names == NameOf::Track ? "track name" : "text";
    case FieldType::Choice:
      return "choice";
    case FieldType::Point:
      return "[x, y, z]";
    case FieldType::Color:
      return "[r, g, b]";
    case FieldType::Points:
      return "list of [x, y, z]";
    case FieldType::Area:
      return "[xmin, zmin, xmax, zmax]";
    case FieldType::Object:
      return "object: " + f.section->name;
    case FieldType::List:
      return "list of " + f.section->name;
    case FieldType::Actors:
      return "list of actors";
    case FieldType::Clip:
      return "sound file";
  }
  return "";
}

std::string cell(std::string s) {
  for (size_t i = 0; (i = s.find('|', i)) != std::string::npos; i += 2) s.replace(i, 1, "\\|");
  return s;
}

std::string fieldRows(const Section& s, bool withKind) {
  std::string out =
      "| Field | Type | Default | Bounds | Required | Description |\n"
      "|---|---|---|---|---|---|\n";
  if (withKind) out += "| `kind` | choice | | \"" + s.name + "\" | yes | the actor's kind |\n";
  for (const Field& f : s.fields) {
    std::string bounds = f.type == FieldType::Object || f.type == FieldType::Actors
                             ? (f.type == FieldType::Actors ? expectedText(f) : "")
                             : expectedText(f);
    if (!f.unique.empty()) bounds += "; unique among the " + f.unique;
    out += "| `" + f.name + "` | " + cell(typeName(f)) + " | " + cell(defaultShown(f)) + " | " +
           cell(bounds) + " | " + (f.required ? "yes" : "no") + " | " + cell(f.description) +
           " |\n";
  }
  if (!s.rule.empty()) out += "\nChecked: " + s.rule + ".\n";
  return out;
}

void sectionDoc(const Section& s, std::string& out, std::set<const Section*>& done) {
  for (const Field& f : s.fields)
    if (f.section && done.insert(f.section).second) {
      out += "\n### " + f.section->name + "\n\n" + f.section->description + "\n\n" +
             fieldRows(*f.section, false);
      sectionDoc(*f.section, out, done);
    }
}

// ----------------------------------------------------------------- schema

// Whole bounds are written as integers.
json bound(double v) {
  if (v == static_cast<double>(static_cast<int64_t>(v))) return static_cast<int64_t>(v);
  return v;
}

json numberSchema(const char* type, double lo, double hi) {
  return {{"type", type}, {"minimum", bound(lo)}, {"maximum", bound(hi)}};
}

json tripleSchema(double lo, double hi, int items = 3) {
  return {{"type", "array"},
          {"items", numberSchema("number", lo, hi)},
          {"minItems", items},
          {"maxItems", items}};
}

json objectSchema(const Section& s, const char* kindConst = nullptr);

json fieldSchema(const Field& f) {
  json j;
  switch (f.type) {
    case FieldType::Integer:
      j = numberSchema("integer", f.min, f.max);
      break;
    case FieldType::Number:
      j = numberSchema("number", f.min, f.max);
      break;
    case FieldType::Text:
      j = {{"type", "string"}, {"minLength", 1}, {"maxLength", static_cast<int>(f.max)}};
      break;
    case FieldType::Choice:
      j = {{"enum", f.choices}};
      break;
    case FieldType::Point:
      j = tripleSchema(f.min, f.max);
      break;
    case FieldType::Color:
      j = tripleSchema(0, 1);
      break;
    case FieldType::Points:
      j = {{"type", "array"},
           {"items", tripleSchema(-kMaxCoordinate, kMaxCoordinate)},
           {"maxItems", static_cast<int>(f.max)}};
      break;
    case FieldType::Area:
      j = tripleSchema(f.min, f.max, 4);
      break;
    case FieldType::Object:
      j = objectSchema(*f.section);
      break;
    case FieldType::List:
      j = {{"type", "array"},
           {"items", objectSchema(*f.section)},
           {"minItems", static_cast<int>(f.min)},
           {"maxItems", static_cast<int>(f.max)}};
      break;
    case FieldType::Actors: {
      json names = json::array(), cases = json::array();
      for (const ActorKind& k : actorKinds()) {
        names.push_back(k.name);
        cases.push_back({{"if", {{"properties", {{"kind", {{"const", k.name}}}}}}},
                         {"then", objectSchema(k.fields, k.name.c_str())}});
      }
      j = {{"type", "array"},
           {"maxItems", static_cast<int>(f.max)},
           {"items",
            {{"type", "object"},
             {"required", {"kind"}},
             {"properties", {{"kind", {{"enum", names}}}}},
             {"allOf", cases}}}};
      break;
    }
    case FieldType::Clip:
      j = {{"type", "string"}, {"pattern", "^[^./\\\\][^/\\\\]*\\.wav$"}};
      break;
  }
  j["description"] = f.description;
  if (f.hasDefault) {
    const FieldValue& v = f.defaultValue;
    switch (f.type) {
      case FieldType::Integer:
      case FieldType::Number:
        j["default"] = bound(v.number);
        break;
      case FieldType::Text:
      case FieldType::Clip:
        j["default"] = v.text;
        break;
      case FieldType::Choice:
        j["default"] = f.choices[static_cast<size_t>(v.choice)];
        break;
      default:
        break;
    }
  }
  return j;
}

json objectSchema(const Section& s, const char* kindConst) {
  json props = json::object(), required = json::array();
  if (kindConst) {
    props["kind"] = {{"const", kindConst}};
    required.push_back("kind");
  }
  for (const Field& f : s.fields) {
    props[f.name] = fieldSchema(f);
    if (f.required) required.push_back(f.name);
  }
  json j = {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
  if (!required.empty()) j["required"] = required;
  if (!s.description.empty()) j["description"] = s.description;
  return j;
}

}  // namespace

bool writeFormatFile(const std::string& file, const std::string& text, std::string& error) {
  const fs::path path(file);
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) {
    error = path.string() + ": cannot be written";
    return false;
  }
  return true;
}

std::string sectionReference(const Section& root) {
  std::string out = fieldRows(root, false) + "\n## Sections\n";
  std::set<const Section*> done;
  sectionDoc(root, out, done);
  return out;
}

std::string sectionSchema(const Section& root, const std::string& title) {
  json schema = objectSchema(root);
  schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
  schema["title"] = title;
  return schema.dump(2) + "\n";
}

std::string levelFormatMarkdown() {
  const Section& root = levelFileSection();
  std::string out =
      "# Level file format " + std::to_string(kLevelFormat) +
      "\n\n"
      "<!-- Written by the level-format tool from the field tables of src/content; do not edit. "
      "-->\n\n"
      "A level file is one JSON object in `assets/levels/levelNN.json`. Every field is listed "
      "below with its type, default, bounds and whether it is required; a field that is not "
      "listed or is given twice is an error, and so is any value outside its bounds. Positions are "
      "in scene units (x across, y up, z along), distances along a track in scene units from the "
      "track's start, colours are [r, g, b] from 0 to 1. A file is at most " +
      std::to_string(kMaxFileBytes / (1024 * 1024)) + " MiB; all tracks together are at most " +
      std::to_string(static_cast<int>(kMaxTotalTrackLength)) +
      " units long. The schema `assets/levels/level.schema.json` says the same for a JSON Schema "
      "validator; the game's own reader also checks the names of tracks, the order of the "
      "stations and the catalogue.\n\n## The top level\n\n" +
      root.description + "\n\n" + sectionReference(root);
  out +=
      "\n## Actors\n\nEach entry of `actors` is an object with a `kind` and the fields of that "
      "kind; an unknown kind is an error. Actors along the line are built after the stations, "
      "camera settings once the cameras exist, scenery after the ground; within each, in the "
      "order of the file.\n";
  for (const ActorKind& k : actorKinds()) {
    out += "\n### " + k.name + "\n\n" + k.description + " At most " + std::to_string(k.maxCount) +
           " in a level.\n\n" + fieldRows(k.fields, true);
  }
  return out;
}

std::string levelFormatSchema() {
  return sectionSchema(levelFileSection(),
                       "Commuter Line level file, format " + std::to_string(kLevelFormat));
}

bool writeLevelFormat(const std::string& root, std::string& error) {
  fs::path r(root);
  return writeFormatFile((r / "docs" / "level-format.md").string(), levelFormatMarkdown(), error) &&
         writeFormatFile((r / "assets" / "levels" / "level.schema.json").string(),
                         levelFormatSchema(), error);
}

}  // namespace cl::content
